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

// The least distance of the model's end points and face corners to a camera path, given as the
// distance of a point to it.
template <typename Distance>
float NearestToPath(const FrameModel& model, Distance fromPath)
{
    float nearest = INFINITY;
    for (const WireVertex& v : model.endingVertices)
        nearest = std::min(nearest, fromPath(v.x, v.y, v.z));
    for (const FaceVertex& v : model.faceVertices)
        nearest = std::min(nearest, fromPath(v.x, v.y, v.z));
    return nearest;
}

// Every four vertices make one quad, drawn as the two triangles {0, 1, 2} and {2, 1, 3} of
// its own four vertices and no other.
void ExpectClosedQuads(const std::vector<WireVertex>& vertices, const std::vector<uint16_t>& indices)
{
    ASSERT_EQ(vertices.size() % 4, 0u);
    ASSERT_EQ(indices.size(), vertices.size() / 4 * 6);
    for (size_t quad = 0; quad < vertices.size() / 4; ++quad) {
        const size_t first = 4 * quad;
        const uint16_t* i = &indices[6 * quad];
        const size_t expected[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(i[k], expected[k]) << "quad " << quad;
    }
}

}  // namespace

TEST(FrameModelFiles, EveryModelHasItsSkeletonAndFaces)
{
    struct Case {
        const char* file;
        std::vector<std::string> objects;
    };
    const Case cases[] = {
        {"Tube.obj", {"Lattice_edges", "Panels"}},
        {"CeilLines.obj", {"Grid_edges", "Coffers_edges", "Pendants_edges", "CofferFaces"}},
        {"Tower.obj",
         {"Truss_edges", "Helix_edges", "Spire_edges", "Floors", "Cladding", "Satellites_edges", "SatelliteCladding"}},
        {"Needles.obj", {"Needles_edges", "Ground_edges", "Skins"}},
        {"Flower.obj", {"Petals_edges", "Stamens_edges", "Pistil_edges", "Stem_edges", "PetalFaces", "Heart"}},
        {"Framework.obj", {"Sphere_edges", "Core_edges", "Struts_edges", "Glass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = ModelPath(c.file);
        EXPECT_EQ(ObjectNames(path), c.objects);
        const ObjLoadState state = ReadObjFile(common::Utf8ToUtf16(path));
        FrameModel model;
        ASSERT_TRUE(BuildFrameModel(state, model));
        // Edges, their endings and faces, all there.
        EXPECT_GT(model.edgeVertices.size(), 0u);
        EXPECT_GT(model.endingVertices.size(), 0u);
        EXPECT_GT(model.faceVertices.size(), 0u);
        EXPECT_EQ(model.faceVertices.size() % 3, 0u);
        ExpectClosedQuads(model.edgeVertices, model.edgeIndices);
        ExpectClosedQuads(model.endingVertices, model.endingIndices);
        // An ending sits on each distinct end point, so there are at most two per edge.
        EXPECT_LE(model.endingVertices.size(), 2 * model.edgeVertices.size());
        // A ribbon's four corners lie on its two end points along one unit direction; an
        // ending's four corners share its end point and span the square's four corners.
        for (size_t q = 0; q < model.edgeVertices.size(); q += 4) {
            const WireVertex* v = &model.edgeVertices[q];
            EXPECT_NEAR(std::sqrt(v->p0 * v->p0 + v->p1 * v->p1 + v->p2 * v->p2), 1.0f, 1e-4f) << "edge " << q / 4;
            EXPECT_FALSE(v[0].x == v[3].x && v[0].y == v[3].y && v[0].z == v[3].z) << "edge " << q / 4;
        }
        for (size_t q = 0; q < model.endingVertices.size(); q += 4) {
            const WireVertex* v = &model.endingVertices[q];
            unsigned corners = 0;
            for (int k = 0; k < 4; ++k) {
                EXPECT_TRUE(v[k].x == v[0].x && v[k].y == v[0].y && v[k].z == v[0].z) << "ending " << q / 4;
                EXPECT_EQ(std::fabs(v[k].p0), 1.0f);
                EXPECT_EQ(std::fabs(v[k].p1), 1.0f);
                corners |= 1u << ((v[k].p0 > 0) + 2 * (v[k].p1 > 0));
            }
            EXPECT_EQ(corners, 0xFu) << "ending " << q / 4;
        }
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
    // The tower stands on the origin, about 8 high plus its spire, among rings of lower ones
    // that reach out past the camera, which turns round the axis (in the model's frame) at
    // height 6 and 6.3 to 10.2 from it: they fill its picture and keep more than a unit from it.
    FrameModel towerModel;
    ASSERT_TRUE(BuildFrameModel(ReadObjFile(common::Utf8ToUtf16(ModelPath("Tower.obj"))), towerModel));
    const Bounds tower = EndingBounds(towerModel);
    EXPECT_EQ(tower.minY, 0.0f);
    EXPECT_LT(tower.maxY, 10.0f);
    EXPECT_GT(tower.maxRadius, 10.2f);
    const float nearestToTowerCamera = NearestToPath(towerModel, [](float x, float y, float z) {
        const float r = std::hypot(x, z);
        return std::hypot(std::max({0.0f, 6.32f - r, r - 10.2f}), y - 6.0f);
    });
    EXPECT_GT(nearestToTowerCamera, 1.0f);
    // The needles rise to about 10 and stay inside the camera's nearest circle of radius 9.
    const Bounds needles = load("Needles.obj");
    EXPECT_GT(needles.maxY, 9.0f);
    EXPECT_LT(needles.maxY, 11.0f);
    EXPECT_LT(needles.maxRadius, 8.0f);
    // The flower's camera circles the axis at radius 1.5 and heights 0.5 to 2.5: the bloom
    // reaches out and up past that path on every side and keeps every point more than the near
    // plane (0.5) away from it.
    FrameModel flowerModel;
    ASSERT_TRUE(BuildFrameModel(ReadObjFile(common::Utf8ToUtf16(ModelPath("Flower.obj"))), flowerModel));
    const Bounds flower = EndingBounds(flowerModel);
    EXPECT_GT(flower.maxRadius, 4.0f);
    EXPECT_GT(flower.maxY, 3.0f);
    const auto fromPath = [](float x, float y, float z) {
        return std::hypot(std::hypot(x, z) - 1.5f, y - std::clamp(y, 0.5f, 2.5f));
    };
    EXPECT_GT(NearestToPath(flowerModel, fromPath), 0.7f);
    // The framework fills the picture of its camera, which circles it at radius 2.5 and heights
    // 0.5 to 2.5, and stays beyond the near plane (0.5) of it.
    FrameModel frameworkModel;
    ASSERT_TRUE(BuildFrameModel(ReadObjFile(common::Utf8ToUtf16(ModelPath("Framework.obj"))), frameworkModel));
    const Bounds framework = EndingBounds(frameworkModel);
    EXPECT_NEAR(framework.maxRadius, 1.9f, 0.01f);
    EXPECT_NEAR(framework.maxY - framework.minY, 3.8f, 0.2f);
    const float nearestToFrameworkCamera = NearestToPath(frameworkModel, [](float x, float y, float z) {
        return std::hypot(std::hypot(x, z) - 2.5f, y - std::clamp(y, 0.5f, 2.5f));
    });
    EXPECT_GT(nearestToFrameworkCamera, 0.6f);
}
