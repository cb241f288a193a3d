/*
 * Expands S3TC blocks into plain B, G, R, A bytes on the CPU. DecodeDxt walks the 4x4 blocks row
 * by row, decodes each into 16 texels, and copies the ones inside the image to their place in the
 * output. The colour half is decoded the same way for the three formats, while DXT3 and DXT5 then
 * overwrite the alpha from their own half of the block.
 */
#include "platform/DxtDecode.h"

#include "platform/TextureFormat.h"

namespace gfx {

namespace {

struct Bgra {
    uint8_t b, g, r, a;
};

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
// 255, and 0 stays 0.
Bgra From565(uint16_t c)
{
    const uint8_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {uint8_t(b << 3 | b >> 2), uint8_t(g << 2 | g >> 4), uint8_t(r << 3 | r >> 2), 255};
}

// Weighted mean, rounded down: 255 and 0 with weights 2 and 1 give 170.
Bgra Mix(Bgra x, Bgra y, int wx, int wy)
{
    const int sum = wx + wy;
    return {uint8_t((x.b * wx + y.b * wy) / sum), uint8_t((x.g * wx + y.g * wy) / sum),
            uint8_t((x.r * wx + y.r * wy) / sum), 255};
}

uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The colour half of a block: two 5:6:5 end points and 2-bit indices, first texel in the low bits.
// DXT1 with c0 <= c1 has three colours and transparent black; DXT3/5 always have four colours.
void DecodeColours(const uint8_t* block, bool allowTransparent, Bgra texels[16])
{
    // The raw 16-bit values are what select the palette mode below, so they must be compared
    // before expansion to 8 bits.
    const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    Bgra palette[4] = {From565(c0), From565(c1), {}, {}};
    if (c0 > c1 || !allowTransparent) {
        palette[2] = Mix(palette[0], palette[1], 2, 1);
        palette[3] = Mix(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1);
        palette[3] = {0, 0, 0, 0};
    }
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                             uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i)
        texels[i] = palette[(indices >> (2 * i)) & 3];
}

// DXT3: 4-bit alpha per texel.
void DecodeExplicitAlpha(const uint8_t* block, Bgra texels[16])
{
    for (int i = 0; i < 16; ++i) {
        // Even texels use the low half of a byte: texel 5 is the high nibble of byte 2.
        // Multiplying by 17 maps 15 to 255.
        const uint8_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
        texels[i].a = uint8_t(nibble * 17);
    }
}

// DXT5: two alpha end points and 3-bit indices; a0 <= a1 has six steps plus 0 and 255.
void DecodeInterpolatedAlpha(const uint8_t* block, Bgra texels[16])
{
    const int a0 = block[0], a1 = block[1];
    uint8_t palette[8] = {uint8_t(a0), uint8_t(a1)};
    // With a0 = 210 and a1 = 0 the steps between are 180, 150, 120, 90, 60, 30; with a0 = 0 and a1
    // = 100 they are 20, 40, 60, 80.
    if (a0 > a1) {
        for (int k = 1; k <= 6; ++k)
            palette[k + 1] = uint8_t(((7 - k) * a0 + k * a1) / 7);
    } else {
        for (int k = 1; k <= 4; ++k)
            palette[k + 1] = uint8_t(((5 - k) * a0 + k * a1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit indices take 48 bits, hence the 64-bit integer.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        texels[i].a = palette[(indices >> (3 * i)) & 7];
}

}  // namespace

std::vector<uint8_t> DecodeDxt(Format format, uint32_t width, uint32_t height, const std::vector<uint8_t>& blocks)
{
    if (!IsCompressed(format) || blocks.size() < FormatLevelBytes(format, width, height))
        return {};
    const size_t blockBytes = format == Format::DXT1 ? 8 : 16;
    // Rounded up, so a width of 5 takes two blocks.
    const uint32_t across = (width + 3) / 4, down = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(width) * height * 4);
    for (uint32_t by = 0; by < down; ++by)
        for (uint32_t bx = 0; bx < across; ++bx) {
            const uint8_t* block = &blocks[(size_t(by) * across + bx) * blockBytes];
            Bgra texels[16];
            if (format == Format::DXT1) {
                DecodeColours(block, true, texels);
            } else {
                // Alpha fills the first 8 bytes and colour the last 8. Colours must be decoded
                // first, because DecodeColours writes the whole texel, including an alpha of 255
                // that the next step replaces.
                DecodeColours(block + 8, false, texels);
                if (format == Format::DXT3)
                    DecodeExplicitAlpha(block, texels);
                else
                    DecodeInterpolatedAlpha(block, texels);
            }
            // Blocks at the right and bottom edges of a level smaller than 4 texels cover less.
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    const Bgra& t = texels[y * 4 + x];
                    uint8_t* p = &out[((size_t(by) * 4 + y) * width + bx * 4 + x) * 4];
                    p[0] = t.b, p[1] = t.g, p[2] = t.r, p[3] = t.a;
                }
        }
    return out;
}

}  // namespace gfx
