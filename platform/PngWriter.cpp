#include <cerrno>
#include <cstdio>

#include "platform/Window.h"
#include "Common/SystemFiles.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> png;
    return EncodePng(width, height, rgb, png) && WriteEncodedPng(path, png);
}

bool WriteEncodedPng(const std::string& path, const std::vector<uint8_t>& png)
{
    // Written through our own file opening, which takes UTF-8 names on every system.
    std::FILE* file = common::OpenFile(path, "w");
    if (!file)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written)
        errno = writeError;  // the first failure says why
    return closed && written;
}

bool EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, std::vector<uint8_t>& png)
{
    png.clear();
    if (width == 0 || height == 0 || rgb.size() < size_t(width) * height * 3)
        return false;
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<uint8_t>*>(context);
        out.insert(out.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    return stbi_write_png_to_func(append, &png, int(width), int(height), 3, rgb.data(), int(width * 3)) != 0;
}

}  // namespace platform
