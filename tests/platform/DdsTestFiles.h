#pragma once
// Small DDS files built in memory for the reader and loader tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testgfx {

inline void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

// Header only; `fourCC` 0 means 32-bit RGB with the given alpha mask.
inline std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, uint32_t mips, const char* fourCC,
                                      uint32_t alphaMask = 0xFF000000)
{
    std::vector<uint8_t> bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    PutU32(bytes, 4, 124);
    PutU32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | (mips > 1 ? 0x20000 : 0));
    PutU32(bytes, 12, height);
    PutU32(bytes, 16, width);
    PutU32(bytes, 28, mips);
    PutU32(bytes, 76, 32);
    if (fourCC) {
        PutU32(bytes, 80, 0x4);
        std::memcpy(&bytes[84], fourCC, 4);
    } else {
        PutU32(bytes, 80, 0x40 | (alphaMask ? 0x1 : 0));
        PutU32(bytes, 88, 32);
        PutU32(bytes, 92, 0x00FF0000);
        PutU32(bytes, 96, 0x0000FF00);
        PutU32(bytes, 100, 0x000000FF);
        PutU32(bytes, 104, alphaMask);
    }
    PutU32(bytes, 108, 0x1000);
    return bytes;
}

// A8R8G8B8 with a full chain; level n is filled with colour[n % 3].
inline std::vector<uint8_t> ArgbDds(uint32_t width, uint32_t height)
{
    const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    uint32_t mips = 1;
    for (uint32_t s = std::max(width, height); s > 1; s /= 2)
        ++mips;
    std::vector<uint8_t> bytes = DdsHeader(width, height, mips, nullptr);
    for (uint32_t level = 0; level < mips; ++level) {
        const uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        for (uint32_t i = 0; i < w * h; ++i) {
            bytes.resize(bytes.size() + 4);
            PutU32(bytes, bytes.size() - 4, colours[level % 3]);
        }
    }
    return bytes;
}

// DXT1, one level, every block solid red (colour 0 = pure red in 5:6:5, all indices 0).
inline std::vector<uint8_t> RedDxt1(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes = DdsHeader(width, height, 1, "DXT1");
    const uint8_t block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    const size_t header = bytes.size(), blocks = ((width + 3) / 4) * ((height + 3) / 4);
    bytes.resize(header + blocks * sizeof block);
    for (size_t i = 0; i < blocks; ++i)
        std::memcpy(&bytes[header + i * sizeof block], block, sizeof block);
    return bytes;
}

}  // namespace testgfx
