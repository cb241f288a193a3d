#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// 32-bit picture, top row first, texels as 0xAARRGGBB.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> texels;

    Image() = default;
    Image(uint32_t w, uint32_t h, uint32_t fill = 0) : width(w), height(h), texels(size_t(w) * h, fill) {}
    uint32_t& At(uint32_t x, uint32_t y) { return texels[size_t(y) * width + x]; }
    uint32_t At(uint32_t x, uint32_t y) const { return texels[size_t(y) * width + x]; }
};

uint32_t PackArgb(float r, float g, float b, float a);  // components 0..1, clamped

// Writes an uncompressed A8R8G8B8 DDS (bytes B, G, R, A) with a full mip chain when `mipmaps`.
// Throws std::runtime_error when the file cannot be written.
void WriteDds(const std::string& path, const Image& image, bool mipmaps = true);

// Creates the folders leading to `path`.
void MakeParentFolders(const std::string& path);

}  // namespace datagen
