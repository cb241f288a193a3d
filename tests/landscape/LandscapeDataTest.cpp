// The generated Landscape textures: skies that tile, sprites that stay inside their rectangles.
#include "scenes/landscape/LandscapeAtlas.h"

#include "platform/DdsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Level0 {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> texels;  // 0xAARRGGBB
    uint32_t At(uint32_t x, uint32_t y) const { return texels[size_t(y) * width + x]; }
};

// Level 0 of a generated texture, read by the demo's own DDS reader; empty when it does not read.
Level0 ReadLevel0(const std::string& name)
{
    std::ifstream in(std::string(ZORVEX_BIN_DIR) + "/Data/Landscape/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gfx::DdsImage dds;
    std::string reason;
    Level0 image;
    EXPECT_TRUE(gfx::ReadDds(bytes, dds, reason)) << name << ": " << reason;
    if (dds.levels.empty() || dds.format != gfx::Format::A8R8G8B8)
        return image;
    image.width = dds.width;
    image.height = dds.height;
    image.texels.resize(size_t(dds.width) * dds.height);
    std::memcpy(image.texels.data(), dds.levels[0].data(), std::min(dds.levels[0].size(), image.texels.size() * 4));
    return image;
}

int Channel(uint32_t t, int c) { return static_cast<int>((t >> (8 * c)) & 0xFF); }

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int c = 0; c < 3; ++c)
        d += std::abs(Channel(a, c) - Channel(b, c));
    return d;
}

TEST(LandscapeData, BackgroundsTileSideBySideWithoutASeam)
{
    for (const char* name : {"Bkg_Blue.dds", "Bkg_Green.dds", "Bkg_Orange.dds", "Bkg_Purple.dds"}) {
        const Level0 sky = ReadLevel0(name);
        ASSERT_GT(sky.width, 2u) << name;
        // Across the wrap, neighbouring columns differ no more than neighbours inside the tile do.
        int wrapStep = 0, insideStep = 0;
        for (uint32_t y = 0; y < sky.height; ++y) {
            wrapStep = std::max(wrapStep, Distance(sky.At(sky.width - 1, y), sky.At(0, y)));
            for (uint32_t x = 1; x < sky.width; ++x)
                insideStep = std::max(insideStep, Distance(sky.At(x - 1, y), sky.At(x, y)));
            EXPECT_EQ(Channel(sky.At(0, y), 3), 255) << name;
        }
        EXPECT_LE(wrapStep, insideStep) << name;
    }
}

TEST(LandscapeData, AtlasSpritesStayInsideTheirRectangles)
{
    const Level0 atlas = ReadLevel0("LandscapeAssets.dds");
    ASSERT_EQ(atlas.width, uint32_t(Landscape::AtlasSize));
    ASSERT_EQ(atlas.height, uint32_t(Landscape::AtlasSize));

    std::vector<bool> inside(size_t(atlas.width) * atlas.height, false);
    for (const Landscape::AtlasEntry& e : Landscape::atlasEntries) {
        int opaque = 0;
        for (int y = e.top; y < e.bottom; ++y)
            for (int x = e.left; x < e.right; ++x) {
                inside[size_t(y) * atlas.width + x] = true;
                const uint32_t t = atlas.At(x, y);
                opaque += Channel(t, 3) > 128;
                // Premultiplied: no colour brighter than its coverage.
                for (int c = 0; c < 3; ++c)
                    ASSERT_LE(Channel(t, c), Channel(t, 3)) << "entry at " << e.left << "," << e.top;
            }
        // Not empty; lamp posts are thin.
        EXPECT_GT(opaque, (e.right - e.left) * (e.bottom - e.top) / 30) << "entry at " << e.left << "," << e.top;
        // A clear border against mip bleeding; ground strips only along the top, as their sides
        // and bottom join their neighbours and the band's floor.
        for (int x = e.left; x < e.right; ++x) {
            EXPECT_EQ(Channel(atlas.At(x, e.top), 3), 0) << "entry at " << e.left << "," << e.top;
            if (e.kind != 0) {
                EXPECT_EQ(Channel(atlas.At(x, e.bottom - 1), 3), 0) << "entry at " << e.left << "," << e.top;
            }
        }
        for (int y = e.top; y < e.bottom && e.kind != 0; ++y) {
            EXPECT_EQ(Channel(atlas.At(e.left, y), 3), 0) << "entry at " << e.left << "," << e.top;
            EXPECT_EQ(Channel(atlas.At(e.right - 1, y), 3), 0) << "entry at " << e.left << "," << e.top;
        }
    }
    for (uint32_t y = 0; y < atlas.height; ++y)
        for (uint32_t x = 0; x < atlas.width; ++x)
            if (!inside[size_t(y) * atlas.width + x]) {
                ASSERT_EQ(atlas.At(x, y), 0u) << x << "," << y;
            }
}

// Ground strips tile side by side in any order, flipped or not: every strip is solid along
// both side edges from the same height down.
TEST(LandscapeData, GroundStripsMeetAtTheSameHeight)
{
    const Level0 atlas = ReadLevel0("LandscapeAssets.dds");
    ASSERT_EQ(atlas.width, uint32_t(Landscape::AtlasSize));
    for (const Landscape::AtlasEntry& e : Landscape::atlasEntries) {
        if (e.kind != 0)
            continue;
        const int h = e.bottom - e.top;
        for (int x : {e.left, e.right - 1}) {
            int firstSolid = -1;
            for (int y = e.top; y < e.bottom && firstSolid < 0; ++y)
                if (Channel(atlas.At(x, y), 3) > 128)
                    firstSolid = y - e.top;
            EXPECT_NEAR(firstSolid, 0.45 * h, 1.5) << "strip at " << e.left << "," << e.top;
            EXPECT_EQ(Channel(atlas.At(x, e.bottom - 1), 3), 255);
        }
    }
}

}  // namespace
