#pragma once
// Sizes of texture levels as LockRect and DDS files lay them out (DXT in 4x4 blocks).
#include <cstddef>
#include <cstdint>

#include "platform/Graphics.h"

namespace gfx {

inline bool IsCompressed(Format format)
{
    return format == Format::DXT1 || format == Format::DXT3 || format == Format::DXT5;
}

// Bytes per row (per row of blocks for DXT).
uint32_t FormatPitch(Format format, uint32_t width);
size_t FormatLevelBytes(Format format, uint32_t width, uint32_t height);

}  // namespace gfx
