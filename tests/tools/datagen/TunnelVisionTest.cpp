// The overlay's vignette, read by the demo's own DDS reader: a clear picture with a defined dark
// border of one width all round a 16:9 screen.
#include "platform/DdsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Vignette {
    uint32_t size = 0;
    std::vector<uint8_t> bytes;  // level 0, B G R A
    int Alpha(uint32_t x, uint32_t y) const { return bytes[(size_t(y) * size + x) * 4 + 3]; }
};

Vignette LoadVignette()
{
    std::ifstream file(std::string(ZORVEX_BIN_DIR) + "/Data/TunnelVision.dds", std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    gfx::DdsImage dds;
    std::string reason;
    Vignette vignette;
    EXPECT_TRUE(gfx::ReadDds(data, dds, reason)) << reason;
    EXPECT_EQ(dds.format, gfx::Format::A8R8G8B8);
    EXPECT_EQ(dds.width, dds.height);
    if (dds.levels.empty() || dds.format != gfx::Format::A8R8G8B8 || dds.width != dds.height)
        return vignette;
    vignette.size = dds.width;
    vignette.bytes = dds.levels[0];
    return vignette;
}

// Texels from the centre outwards along one axis until the alpha first falls to or below a level.
uint32_t ReachAlong(const Vignette& v, bool horizontal, int level)
{
    const uint32_t half = v.size / 2;
    for (uint32_t i = 0; i < half; ++i)
        if ((horizontal ? v.Alpha(half + i, half) : v.Alpha(half, half + i)) <= level)
            return i;
    return half;
}

}  // namespace

TEST(TunnelVision, ClearPictureInADefinedBorderOfOneWidthOnScreen)
{
    const Vignette v = LoadVignette();
    ASSERT_GT(v.size, 0u);
    const uint32_t last = v.size - 1, half = v.size / 2;
    EXPECT_EQ(v.Alpha(half, half), 255);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {last, 0u}, {0u, last}, {last, last}, {0u, half}, {half, last}})
        EXPECT_EQ(v.Alpha(x, y), 0) << x << ", " << y;
    // Most of the way out the picture still shows at three quarters or more: no fog over it.
    EXPECT_GE(v.Alpha(half + half * 8 / 10, half), 191);
    EXPECT_GE(v.Alpha(half, half + half * 8 / 10), 191);
    // The edge: from three quarters to nothing within a tenth of the half height (texels across
    // the width span 16/9 as much of the screen).
    const double texelsPerHalfHeight = half;
    const uint32_t edgeDown = ReachAlong(v, false, 0) - ReachAlong(v, false, 191);
    EXPECT_LE(edgeDown / texelsPerHalfHeight, 0.1);
    // The border is as wide on screen at the sides as at the top and bottom.
    const double side = (half - ReachAlong(v, true, 127)) / texelsPerHalfHeight * 16.0 / 9.0;
    const double top = (half - ReachAlong(v, false, 127)) / texelsPerHalfHeight;
    EXPECT_NEAR(side, top, 0.02);
}
