/*
 * Turns the bytes of a DDS file into one byte vector per mip level. ReadDds checks the fixed
 * header first, has PixelFormat map the pixel format block to a Format, and then copies the
 * levels, which lie one after another behind the header. The order matters, because later reads
 * and size calculations rely on the earlier checks. A refusal returns false and puts the cause in
 * `reason`.
 */
#include "platform/DdsFile.h"

#include <cstring>

#include "platform/TextureFormat.h"

namespace gfx {

namespace {

constexpr uint32_t DdsMagic = 0x20534444;  // "DDS "
constexpr uint32_t HeaderSize = 124, PixelFormatSize = 32;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t MaxSize = 16384;

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Does no bounds check of its own: ReadDds first demands the full 128 bytes of magic and header,
// and every offset passed here lies inside them. memcpy keeps the read valid at any alignment.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;  // DDS is little-endian, like every machine we build for
}

bool PixelFormat(const std::vector<uint8_t>& bytes, Format& format, std::string& reason)
{
    const size_t pf = 4 + 72;  // pixel format block inside the header
    const uint32_t flags = ReadU32(bytes, pf + 4);
    if (ReadU32(bytes, pf) != PixelFormatSize) {
        reason = "bad pixel format size";
        return false;
    }
    if (flags & DDPF_FOURCC) {
        switch (ReadU32(bytes, pf + 8)) {
        case FourCC('D', 'X', 'T', '1'): format = Format::DXT1; return true;
        case FourCC('D', 'X', 'T', '3'): format = Format::DXT3; return true;
        case FourCC('D', 'X', 'T', '5'): format = Format::DXT5; return true;
        default: reason = "unsupported compressed format"; return false;
        }
    }
    // Alpha needs both the flag and a mask on the top byte; a 32-bit file with only one of them is
    // still read, as X8R8G8B8.
    const bool alpha = (flags & DDPF_ALPHAPIXELS) && ReadU32(bytes, pf + 28) == 0xFF000000;
    if ((flags & DDPF_RGB) && ReadU32(bytes, pf + 12) == 32 && ReadU32(bytes, pf + 16) == 0x00FF0000 &&
        ReadU32(bytes, pf + 20) == 0x0000FF00 && ReadU32(bytes, pf + 24) == 0x000000FF) {
        format = alpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
        return true;
    }
    reason = "unsupported pixel format (only 32-bit ARGB/XRGB and DXT1/3/5 are read)";
    return false;
}

}  // namespace

bool ReadDds(const std::vector<uint8_t>& bytes, DdsImage& image, std::string& reason)
{
    if (bytes.size() < 4 + HeaderSize || ReadU32(bytes, 0) != DdsMagic) {
        reason = "not a DDS file";
        return false;
    }
    if (ReadU32(bytes, 4) != HeaderSize) {
        reason = "bad header size";
        return false;
    }
    const uint32_t flags = ReadU32(bytes, 8);
    const uint32_t height = ReadU32(bytes, 12);
    const uint32_t width = ReadU32(bytes, 16);
    const uint32_t caps2 = ReadU32(bytes, 4 + 108);
    if (width == 0 || height == 0 || width > MaxSize || height > MaxSize) {
        reason = "bad size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (caps2 & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) {
        reason = "cube maps and volume textures are not supported";
        return false;
    }
    Format format;
    if (!PixelFormat(bytes, format, reason))
        return false;

    // Counts the halvings of the larger side down to 1, plus the top level: 256x64 gives 8 + 1 =
    // 9.
    uint32_t fullChain = 1;
    for (uint32_t size = width > height ? width : height; size > 1; size /= 2)
        ++fullChain;
    uint32_t levels = (flags & DDSD_MIPMAPCOUNT) ? ReadU32(bytes, 28) : 1;
    if (levels == 0)
        levels = 1;
    // Sides of at most 16384 allow 15 levels, so this limit also keeps the shifts by `level` below
    // far under 32 bits.
    if (levels > fullChain) {
        reason = "mip count " + std::to_string(levels) + " exceeds the chain of " + std::to_string(width) + "x" +
                 std::to_string(height);
        return false;
    }

    image.format = format;
    image.width = width;
    image.height = height;
    image.levels.assign(levels, {});
    size_t offset = 4 + HeaderSize;
    for (uint32_t level = 0; level < levels; ++level) {
        // The shorter side runs out first and is held at 1: level 2 of an 8x2 image is 2x1.
        const uint32_t w = width >> level ? width >> level : 1;
        const uint32_t h = height >> level ? height >> level : 1;
        const size_t size = FormatLevelBytes(format, w, h);
        // The header check and the levels already copied keep `offset` within the data, so the
        // subtraction cannot wrap. Bytes after the last level are ignored.
        if (bytes.size() - offset < size) {
            reason = "truncated (level " + std::to_string(level) + " is incomplete)";
            // Format, width and height stay set after this failure; only the levels are dropped.
            image.levels.clear();
            return false;
        }
        image.levels[level].assign(bytes.begin() + offset, bytes.begin() + offset + size);
        offset += size;
    }
    return true;
}

}  // namespace gfx
