// The generated atlas against the catalog that cuts it up.
#include "scenes/totem/TotemBuilder.h"

#include "platform/DdsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Totem;

namespace {

// Checks the pixels of the generated totem atlas against the rectangles in tileCatalog. LoadAtlas
// reads the file into an Atlas, the fixture keeps that one copy for the whole suite, and the tests
// walk the catalog over it through Alpha and Shade. Both accessors index the bytes unchecked, so a
// test has to make sure the atlas is not empty before it samples. Tile rectangles are half-open:
// right and bottom lie one past the last pixel.
struct Atlas {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;  // level 0, B G R A
    uint8_t Alpha(int x, int y) const { return bytes[(size_t(y) * width + x) * 4 + 3]; }
    // Reads the green byte alone as the brightness. With a width of 4, pixel (2, 1) starts at byte
    // (1 * 4 + 2) * 4 = 24, so its green is byte 25 and its alpha byte 27.
    uint8_t Shade(int x, int y) const { return bytes[(size_t(y) * width + x) * 4 + 1]; }
};

// Level 0 of the generated atlas, read by the demo's own DDS reader.
Atlas LoadAtlas()
{
    std::ifstream file(std::string(ZORVEX_BIN_DIR) + "/Data/TotemAssets.dds", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    gfx::DdsImage dds;
    std::string reason;
    Atlas atlas;
    EXPECT_TRUE(gfx::ReadDds(data, dds, reason)) << reason;
    // An image without levels or in another pixel format gives an empty Atlas, which the emptiness
    // assertions in the tests then report.
    if (dds.levels.empty() || dds.format != gfx::Format::A8R8G8B8)
        return atlas;
    atlas.width = dds.width;
    atlas.height = dds.height;
    atlas.bytes = dds.levels[0];
    return atlas;
}

class TotemAtlas : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the file is read and decoded a single time.
    static void SetUpTestSuite() { atlas = LoadAtlas(); }
    static Atlas atlas;
};
Atlas TotemAtlas::atlas;

TEST_F(TotemAtlas, IsSquareAndMatchesTheCatalog)
{
    ASSERT_EQ(atlas.width, AtlasSize);
    ASSERT_EQ(atlas.height, AtlasSize);
    ASSERT_FALSE(atlas.bytes.empty());
}

TEST_F(TotemAtlas, EveryTileHasASolidShape)
{
    ASSERT_FALSE(atlas.bytes.empty());
    for (uint32_t i = 0; i < TileCount; ++i) {
        const TotemTile& t = tileCatalog[i];
        int opaque = 0;
        for (int y = t.top; y < t.bottom; ++y)
            for (int x = t.left; x < t.right; ++x)
                opaque += atlas.Alpha(x, y) == 255;
        const int area = (t.right - t.left) * (t.bottom - t.top);
        // The division is integral: a 64 x 64 tile has area 4096, the limit is 819, and at least
        // 820 fully opaque pixels are needed.
        EXPECT_GT(opaque, area / 5) << "tile " << i;
    }
}

TEST_F(TotemAtlas, EdgesAreClearExceptWhereTilesRepeat)
{
    ASSERT_FALSE(atlas.bytes.empty());
    for (uint32_t i = 0; i < TileCount; ++i) {
        const TotemTile& t = tileCatalog[i];
        // Bit 0 marks a tile that repeats sideways and bit 1 one that repeats vertically; each
        // exempts only its own pair of edges, as art has to run across those.
        if (!(t.flags & 1))
            for (int y = t.top; y < t.bottom; ++y) {
                EXPECT_EQ(atlas.Alpha(t.left, y), 0) << "tile " << i << " left edge, row " << y;
                EXPECT_EQ(atlas.Alpha(t.right - 1, y), 0) << "tile " << i << " right edge, row " << y;
            }
        if (!(t.flags & 2))
            for (int x = t.left; x < t.right; ++x) {
                EXPECT_EQ(atlas.Alpha(x, t.top), 0) << "tile " << i << " top edge, column " << x;
                EXPECT_EQ(atlas.Alpha(x, t.bottom - 1), 0) << "tile " << i << " bottom edge, column " << x;
            }
    }
}

TEST_F(TotemAtlas, RepeatedTilesJoinTheirCopiesSeamlessly)
{
    ASSERT_FALSE(atlas.bytes.empty());
    for (uint32_t i = 0; i < FirstBannerTile; ++i) {
        const TotemTile& t = tileCatalog[i];
        if (t.flags & 1) {
            // The right column of one copy meets the left column of the next.
            int different = 0;
            for (int y = t.top; y < t.bottom; ++y) {
                // A row can count twice, once for alpha and once for shade, so a single bad row
                // may use up the whole tolerance of 2.
                different += std::abs(atlas.Alpha(t.left, y) - atlas.Alpha(t.right - 1, y)) > 64;
                different += std::abs(atlas.Shade(t.left, y) - atlas.Shade(t.right - 1, y)) > 64;
            }
            EXPECT_LE(different, 2) << "tile " << i;
        }
        if (!(t.flags & 2))
            continue;
        // The last row of one copy meets the first row of the next.
        int different = 0;
        for (int x = t.left; x < t.right; ++x) {
            different += std::abs(atlas.Alpha(x, t.top) - atlas.Alpha(x, t.bottom - 1)) > 64;
            different += std::abs(atlas.Shade(x, t.top) - atlas.Shade(x, t.bottom - 1)) > 64;
        }
        EXPECT_LE(different, 2) << "tile " << i;
        int opaque = 0;
        for (int x = t.left; x < t.right; ++x)
            opaque += atlas.Alpha(x, t.top) > 0;
        // Two fully transparent edges would match perfectly, so the art must also touch the seam;
        // here any alpha above 0 counts.
        EXPECT_GT(opaque, 0) << "tile " << i << " reaches its top edge";
    }
}

TEST_F(TotemAtlas, BannersCarryBrightLettersOnADarkPlate)
{
    ASSERT_FALSE(atlas.bytes.empty());
    for (uint32_t i = FirstBannerTile; i < TileCount; ++i) {
        const TotemTile& t = tileCatalog[i];
        const int midY = (t.top + t.bottom) / 2;
        int bright = 0, dark = 0;
        // Along the middle row, away from the rim: letters and the plate between them.
        for (int x = t.left + 6; x < t.right - 6; ++x) {
            if (atlas.Alpha(x, midY) != 255)
                continue;
            // Shades from 60 to 200 count as neither, which leaves out the blended pixels between
            // letter and plate.
            bright += atlas.Shade(x, midY) > 200;
            dark += atlas.Shade(x, midY) < 60;
        }
        EXPECT_GT(bright, 2) << "tile " << i;
        EXPECT_GT(dark, 2) << "tile " << i;
    }
}

}  // namespace
