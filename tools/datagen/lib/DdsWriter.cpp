/*
 * Turns a picture in memory into an uncompressed 32-bit DDS file. WriteDds first builds the mip
 * levels, halving the latest one again and again, then fills the header, creates the target folder
 * and writes to a temporary file. That file takes the final name only after the writes and the
 * close have succeeded; otherwise it is removed and an exception is thrown.
 */
#include "tools/datagen/lib/DdsWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace datagen {

namespace {

constexpr uint32_t DdsMagic = 0x20534444;  // "DDS "
constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8, DDSD_PIXELFORMAT = 0x1000,
                   DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_RGB = 0x40;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;

Image HalfSize(const Image& src)
{
    // Sizes round down but stay at least 1, so a 5-wide level becomes 2 wide and its last column
    // is not read. Clamping the read position below matters only when a side is already 1.
    Image dst(std::max(1u, src.width / 2), std::max(1u, src.height / 2));
    for (uint32_t y = 0; y < dst.height; ++y)
        for (uint32_t x = 0; x < dst.width; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const uint32_t t = src.At(std::min(src.width - 1, x * 2 + dx),
                                              std::min(src.height - 1, y * 2 + dy));
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (t >> (c * 8)) & 0xFF;
                }
            uint32_t out = 0;
            // Each channel is averaged on its own, alpha included; adding 2 rounds to nearest, so
            // a sum of 10 gives 3.
            for (int c = 0; c < 4; ++c)
                out |= ((sum[c] + 2) / 4) << (c * 8);
            dst.At(x, y) = out;
        }
    return dst;
}

}  // namespace

uint32_t PackArgb(float r, float g, float b, float a)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

void MakeParentFolders(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
}

void WriteDds(const std::string& path, const Image& image, bool mipmaps)
{
    std::vector<Image> levels{image};
    // Ends at 1 x 1, so 1024 x 1024 gives 11 levels.
    while (mipmaps && (levels.back().width > 1 || levels.back().height > 1))
        levels.push_back(HalfSize(levels.back()));

    uint32_t header[31] = {};
    header[0] = 124;
    header[1] = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT |
                (levels.size() > 1 ? DDSD_MIPMAPCOUNT : 0);
    header[2] = image.height;
    header[3] = image.width;
    header[4] = image.width * 4;
    header[6] = static_cast<uint32_t>(levels.size());
    // Pixel format at dword 18: size, flags, fourCC, bit count, R, G, B, A masks.
    header[18] = 32;
    header[19] = DDPF_RGB | DDPF_ALPHAPIXELS;
    header[21] = 32;
    header[22] = 0x00FF0000;
    header[23] = 0x0000FF00;
    header[24] = 0x000000FF;
    header[25] = 0xFF000000;
    header[26] = DDSCAPS_TEXTURE | (levels.size() > 1 ? DDSCAPS_COMPLEX | DDSCAPS_MIPMAP : 0);

    MakeParentFolders(path);
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    bool ok = std::fwrite(&DdsMagic, 4, 1, f) == 1 && std::fwrite(header, sizeof header, 1, f) == 1;
    for (const Image& level : levels)  // little-endian 0xAARRGGBB is B, G, R, A in memory
        ok = ok && std::fwrite(level.texels.data(), 4, level.texels.size(), f) == level.texels.size();
    // fclose stands first so that it runs even after a failed write. Its result counts too,
    // because buffered data may only fail to reach the disk here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace datagen
