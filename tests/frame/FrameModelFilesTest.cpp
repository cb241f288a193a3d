#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Common/TextCodePage.h"
#include "scenes/frame/FrameModel.h"

namespace {

std::string ModelPath(const char* name)
{
    return std::string(ZORVEX_BIN_DIR) + "/Data/Frame/" + name;
}

std::vector<std::string> ObjectNames(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);)
        if (line.rfind("o ", 0) == 0)
            names.push_back(line.substr(2));
    return names;
}

struct Bounds {
    float minX = INFINITY, minY = INFINITY, minZ = INFINITY;
    float maxX = -INFINITY, maxY = -INFINITY, maxZ = -INFINITY;
    float maxRadius = 0.0f;  // from the vertical axis
};

Bounds EndingBounds(const FrameModel& model)
{
    Bounds b;
    for (const WireVertex& v : model.endingVertices) {
        b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
        b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
        b.minZ = std::min(b.minZ, v.z), b.maxZ = std::max(b.maxZ, v.z);
        b.maxRadius = std::max(b.maxRadius, std::hypot(v.x, v.z));
    }
    return b;
}

}  // namespace

TEST(FrameModelFiles, EveryModelHasItsSkeletonAndFaces)
{
    struct Case {
        const char* file;
        std::vector<std::string> objects;
        size_t edges, endings, faceTriangles;
    };
    const Case cases[] = {
        {"Tube.obj", {"Lattice_edges", "Panels"}, 1200, 400, 200},
        {"CeilLines.obj", {"Grid_edges", "Coffers_edges", "Pendants_edges", "CofferFaces"}, 2701, 1438, 632},
        {"Tower.obj", {"Truss_edges", "Helix_edges", "Spire_edges", "Floors", "Cladding"}, 390, 178, 54},
        {"Needles.obj", {"Needles_edges", "Ground_edges", "Skins"}, 814, 494, 102},
        {"Flower.obj", {"Petals_edges", "Stamens_edges", "Stem_edges", "PetalFaces"}, 645, 393, 512},
        {"Framework.obj", {"Sphere_edges", "Core_edges", "Struts_edges", "Glass"}, 270 + 30 + 12, 92 + 12, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = ModelPath(c.file);
        EXPECT_EQ(ObjectNames(path), c.objects);
        const ObjLoadState state = ReadObjFile(common::Utf8ToUtf16(path));
        FrameModel model;
        ASSERT_TRUE(BuildFrameModel(state, model));
                EXPECT_EQ(model.edgeVertices.size(), 4 * c.edges);
        EXPECT_EQ(model.endingVertices.size(), 4 * c.endings);
        EXPECT_EQ(model.faceVertices.size(), 3 * c.faceTriangles);
        // Well inside what 16-bit indices can number.
        EXPECT_LT(model.edgeVertices.size(), 4 * MaxFrameModelQuads / 2);
        EXPECT_LT(model.endingVertices.size(), 4 * MaxFrameModelQuads / 2);
    }
}

TEST(FrameModelFiles, ModelsAreShapedForTheirCameras)
{
    const auto load = [](const char* name) {
        FrameModel model;
        EXPECT_TRUE(BuildFrameModel(ReadObjFile(common::Utf8ToUtf16(ModelPath(name))), model));
        return EndingBounds(model);
    };
    // The Tube camera rides a circle of radius 6 at heights within 1.5 of 0: inside the ring.
    const Bounds tube = load("Tube.obj");
    EXPECT_NEAR(tube.maxRadius, 8.2f, 0.01f);
    EXPECT_NEAR(tube.maxY, 2.1f, 0.15f);  // well above the camera's highest point, 1.5
    // The ceiling is above the camera at height -3.
    const Bounds ceiling = load("CeilLines.obj");
    EXPECT_GT(ceiling.minY, -2.0f);
    // The tower stands on the origin, about 8 high plus its spire.
    const Bounds tower = load("Tower.obj");
    EXPECT_EQ(tower.minY, 0.0f);
    EXPECT_LT(tower.maxY, 10.0f);
    EXPECT_LT(tower.maxRadius, 2.5f);
    // The needles rise to about 10 and stay inside the camera's nearest circle of radius 9.
    const Bounds needles = load("Needles.obj");
    EXPECT_GT(needles.maxY, 9.0f);
    EXPECT_LT(needles.maxY, 11.0f);
    EXPECT_LT(needles.maxRadius, 8.0f);
    // The flower is about one unit across, the framework about two.
    const Bounds flower = load("Flower.obj");
    EXPECT_NEAR(flower.maxRadius, 0.5f, 0.05f);
    const Bounds framework = load("Framework.obj");
    EXPECT_NEAR(framework.maxRadius, 1.0f, 0.01f);
    EXPECT_NEAR(framework.maxY - framework.minY, 2.0f, 0.2f);
}
