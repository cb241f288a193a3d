#pragma once
// The picture just drawn, read back at once, and written as a PNG file: what drawing tests look
// at, built from what the capture itself uses.
#include "platform/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// The back buffer as tightly packed RGB8 rows, top row first, once the driver has drawn it.
inline void ReadBackBuffer(gfx::Device& device, std::vector<uint8_t>& rgb)
{
    platform::StartReadBack(device);
    platform::FinishReadBack(device, rgb);
}

// False when it cannot be written, with errno saying why when the system refused it.
inline bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> png;
    return platform::EncodePng(width, height, rgb, png) && platform::WriteEncodedPng(path, png);
}

}  // namespace pictures
