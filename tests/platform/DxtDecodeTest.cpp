#include <gtest/gtest.h>

#include "platform/DxtDecode.h"

namespace {

using gfx::DecodeDxt;
using gfx::Format;

// The B, G, R, A bytes of texel `i` of a decoded picture `width` texels wide.
std::vector<int> Texel(const std::vector<uint8_t>& bgra, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t at = (size_t(y) * width + x) * 4;
    return {bgra[at], bgra[at + 1], bgra[at + 2], bgra[at + 3]};
}

// Colour block: end points c0, c1 (5:6:5, little-endian), then indices of the first row
// (texels 0..3 in the low bits), the other rows index 0.
std::vector<uint8_t> ColourBlock(uint16_t c0, uint16_t c1, uint8_t firstRow)
{
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), firstRow, 0, 0, 0};
}

constexpr uint16_t Red = 0xF800, Blue = 0x001F;
constexpr uint8_t Indices0123 = 0 | 1 << 2 | 2 << 4 | 3 << 6;

TEST(DxtDecode, Dxt1FourColoursAndThreeWithTransparency)
{
    // c0 > c1: four colours, the inner two at thirds.
    auto four = DecodeDxt(Format::DXT1, 4, 4, ColourBlock(Red, Blue, Indices0123));
    ASSERT_EQ(four.size(), 4u * 4 * 4);
    EXPECT_EQ(Texel(four, 4, 0, 0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(Texel(four, 4, 1, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(four, 4, 2, 0), (std::vector<int>{85, 0, 170, 255}));
    EXPECT_EQ(Texel(four, 4, 3, 0), (std::vector<int>{170, 0, 85, 255}));
    EXPECT_EQ(Texel(four, 4, 3, 3), (std::vector<int>{0, 0, 255, 255}));

    // c0 <= c1: the midpoint and transparent black.
    auto three = DecodeDxt(Format::DXT1, 4, 4, ColourBlock(Blue, Red, Indices0123));
    EXPECT_EQ(Texel(three, 4, 2, 0), (std::vector<int>{127, 0, 127, 255}));
    EXPECT_EQ(Texel(three, 4, 3, 0), (std::vector<int>{0, 0, 0, 0}));
}

TEST(DxtDecode, Dxt3AndDxt5Alpha)
{
    // DXT3: 4 bits per texel, low nibble first; the colour block never has transparency.
    std::vector<uint8_t> dxt3 = {0x8F, 0x00, 0, 0, 0, 0, 0, 0};
    const auto colour = ColourBlock(Blue, Red, Indices0123);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    auto three = DecodeDxt(Format::DXT3, 4, 4, dxt3);
    EXPECT_EQ(Texel(three, 4, 0, 0)[3], 255);
    EXPECT_EQ(Texel(three, 4, 1, 0)[3], 136);
    EXPECT_EQ(Texel(three, 4, 2, 0)[3], 0);
    EXPECT_EQ(Texel(three, 4, 3, 0), (std::vector<int>{85, 0, 170, 0}));  // four-colour mode

    // DXT5: a0 > a1 gives eight steps; a0 <= a1 six plus 0 and 255. Indices 0, 1, 2, 7 in row 0.
    const uint64_t indices = 0 | 1 << 3 | 2 << 6 | 7 << 9;
    for (const auto& [a0, a1, third, fourth] : {std::tuple{255, 0, 218, 36}, std::tuple{0, 255, 51, 255}}) {
        std::vector<uint8_t> dxt5 = {uint8_t(a0), uint8_t(a1)};
        for (int i = 0; i < 6; ++i)
            dxt5.push_back(uint8_t(indices >> (8 * i)));
        dxt5.insert(dxt5.end(), colour.begin(), colour.end());
        auto five = DecodeDxt(Format::DXT5, 4, 4, dxt5);
        EXPECT_EQ(Texel(five, 4, 0, 0)[3], a0);
        EXPECT_EQ(Texel(five, 4, 1, 0)[3], a1);
        EXPECT_EQ(Texel(five, 4, 2, 0)[3], third);
        EXPECT_EQ(Texel(five, 4, 3, 0)[3], fourth);
    }
}

TEST(DxtDecode, SmallLevelsAndShortData)
{
    // A 2 x 1 mip level is one block of which only the top-left texels exist.
    auto small = DecodeDxt(Format::DXT1, 2, 1, ColourBlock(Red, Blue, Indices0123));
    ASSERT_EQ(small.size(), 2u * 1 * 4);
    EXPECT_EQ(Texel(small, 2, 1, 0), (std::vector<int>{255, 0, 0, 255}));

    // 8 x 4 needs two blocks: one is too short.
    EXPECT_TRUE(DecodeDxt(Format::DXT1, 8, 4, ColourBlock(Red, Blue, 0)).empty());
    EXPECT_TRUE(DecodeDxt(Format::A8R8G8B8, 4, 4, std::vector<uint8_t>(64)).empty());
}

}  // namespace
