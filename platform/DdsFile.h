#pragma once
// A reader for the DDS files the demo ships: 32-bit A8R8G8B8 / X8R8G8B8 and DXT1/3/5,
// 2-D, with or without a mip chain. Cube maps, volumes, DX10 headers and other formats are refused.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace gfx {

struct DdsImage {
    Format format = Format::A8R8G8B8;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::vector<uint8_t>> levels;  // level 0 first, rows top first, as LockRect shows them
};

// False, with the reason, when `bytes` is not a DDS file of the kinds above.
bool ReadDds(const std::vector<uint8_t>& bytes, DdsImage& image, std::string& reason);

}  // namespace gfx
