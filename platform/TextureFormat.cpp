/*
 * Works out the bytes of a texture level as row pitch times rows, both counted in blocks for DXT.
 */
#include "platform/TextureFormat.h"

namespace gfx {

uint32_t FormatPitch(Format format, uint32_t width)
{
    if (!IsCompressed(format))
        return width * 4;
    // 5 texels of DXT1 span 2 blocks: 16 bytes.
    return (width + 3) / 4 * (format == Format::DXT1 ? 8 : 16);
}

size_t FormatLevelBytes(Format format, uint32_t width, uint32_t height)
{
    const size_t rows = IsCompressed(format) ? (height + 3) / 4 : height;
    return size_t(FormatPitch(format, width)) * rows;
}

}  // namespace gfx
