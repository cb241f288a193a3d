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

int Channel(uint32_t t, int c)
{
    return static_cast<int>((t >> (8 * c)) & 0xFF);
}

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

namespace {

// The band's floor lies under the ground strips: the skies end in black there, so where a
// strip's last row thins out (its smaller mip levels blend in the empty row below it, and not
// every driver filters anisotropically) no line of sky shows through.
TEST(LandscapeData, SkiesEndInABlackFloor)
{
    for (const char* name : {"Bkg_Blue.dds", "Bkg_Green.dds", "Bkg_Orange.dds", "Bkg_Purple.dds"}) {
        const Level0 sky = ReadLevel0(name);
        ASSERT_GT(sky.height, 64u) << name;
        for (uint32_t y = sky.height * 98 / 100; y < sky.height; ++y)
            for (uint32_t x = 0; x < sky.width; ++x)
                ASSERT_LE(Distance(sky.At(x, y), 0xFF000000), 3) << name << " at " << x << "," << y;
    }
}

int Alpha(const Level0& atlas, int x, int y)
{
    return Channel(atlas.At(x, y), 3);
}

// The sky lanterns (kind 6, after the balloon) glow: from the paper body outwards the glow
// fades a little with every pixel down to nothing, with no rim anywhere.
TEST(LandscapeData, LanternGlowFadesOutWithoutARim)
{
    const Level0 atlas = ReadLevel0("LandscapeAssets.dds");
    ASSERT_EQ(atlas.width, uint32_t(Landscape::AtlasSize));
    for (int index : {29, 30}) {
        const Landscape::AtlasEntry& e = Landscape::atlasEntries[index];
        SCOPED_TRACE(index);
        const int y = (e.top + e.bottom) / 2, centre = (e.left + e.right) / 2;
        for (int direction : {-1, 1}) {
            int x = centre;
            while (Alpha(atlas, x, y) > 250)  // across the opaque body
                x += direction;
            x += 2 * direction;  // past its anti-aliased side
            const int edge = direction > 0 ? e.right : e.left - 1;
            EXPECT_GT(Alpha(atlas, x, y), 60) << "a glow beside the body";
            for (; x + direction != edge; x += direction) {
                const int step = Alpha(atlas, x, y) - Alpha(atlas, x + direction, y);
                EXPECT_GE(step, -1) << "at column " << x - e.left;
                EXPECT_LE(step, 16) << "at column " << x - e.left;
            }
        }
    }
}

// The cloud (entry 1) has a ragged base: its lower outline rises and falls again along the
// cloud, and its edge thickens over several pixels rather than at once.
TEST(LandscapeData, CloudHasASoftRaggedOutline)
{
    const Level0 atlas = ReadLevel0("LandscapeAssets.dds");
    ASSERT_EQ(atlas.width, uint32_t(Landscape::AtlasSize));
    const Landscape::AtlasEntry& e = Landscape::atlasEntries[1];
    ASSERT_EQ(e.kind, 7);
    std::vector<int> base;  // per column, the lowest row with a solid part of the cloud
    int peak = 0;
    for (int x = e.left; x < e.right; ++x) {
        int lowest = -1;
        for (int y = e.top; y < e.bottom; ++y) {
            peak = std::max(peak, Alpha(atlas, x, y));
            if (Alpha(atlas, x, y) > 64)
                lowest = y;
        }
        if (lowest >= 0)
            base.push_back(lowest);
    }
    ASSERT_GT(base.size(), size_t(e.right - e.left) / 2);
    // A notch: some column's base lies at least 4 pixels above the base on both sides of it.
    bool notch = false;
    for (size_t i = 0; i < base.size() && !notch; ++i) {
        const int left = *std::max_element(base.begin(), base.begin() + i + 1);
        const int right = *std::max_element(base.begin() + i, base.end());
        notch = left - base[i] >= 4 && right - base[i] >= 4;
    }
    EXPECT_TRUE(notch) << "the base is one smooth arc";
    // Down the middle column, the alpha passes from a tenth to nine tenths of the cloud's
    // densest over at least four rows.
    int soft = 0;
    for (int y = e.top; y < e.bottom; ++y) {
        const int a = Alpha(atlas, (e.left + e.right) / 2, y);
        soft += a > peak / 10 && a < peak * 9 / 10;
    }
    EXPECT_GE(soft, 4);
}

}  // namespace

namespace {

int Brightest(uint32_t texel)
{
    return std::max({Channel(texel, 0), Channel(texel, 1), Channel(texel, 2)});
}

// The round trees' crowns (entries 32 and 36) are lit along their upper edge by the sky and stay
// black inside: down the middle, the first solid pixels are light, those further in are ink.
TEST(LandscapeData, SilhouettesHaveARimOfSkyLight)
{
    const Level0 atlas = ReadLevel0("LandscapeAssets.dds");
    ASSERT_EQ(atlas.width, uint32_t(Landscape::AtlasSize));
    for (int index : {32, 36}) {
        const Landscape::AtlasEntry& e = Landscape::atlasEntries[index];
        SCOPED_TRACE(index);
        ASSERT_EQ(e.kind, 2);
        const int x = (e.left + e.right) / 2;
        int y = e.top;
        while (y < e.bottom && Alpha(atlas, x, y) < 250)
            ++y;
        ASSERT_LT(y + 20, e.bottom);
        EXPECT_GE(Brightest(atlas.At(x, y + 1)), 50);
        EXPECT_LE(Brightest(atlas.At(x, y + 20)), 6);
    }
}

}  // namespace
