#include <cerrno>
#include <cstdio>

#include "platform/Window.h"
#include "Common/SystemFiles.h"

#include <cstdlib>
#include <new>
#include <unordered_set>

namespace {

// stb's encoder uses what it allocates without looking: an allocation that fails throws out of
// it instead, and the blocks it held are freed then. The set lives in EncodePng, one per thread at
// work (a thread_local with a destructor of its own crashes MinGW's threads as they end).
thread_local std::unordered_set<void*>* pngBlocks = nullptr;

void* Hold(void* block)
{
    try {
        pngBlocks->insert(block);
    } catch (...) {
        std::free(block);
        throw;
    }
    return block;
}

void* PngAllocate(size_t size)
{
    void* block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    return Hold(block);
}

void* PngReallocate(void* old, size_t size)
{
    void* block = std::realloc(old, size);
    if (!block)
        throw std::bad_alloc();  // the old block is still held
    if (block == old)
        return block;
    pngBlocks->erase(old);
    return Hold(block);
}

void PngFree(void* block)
{
    if (!block)
        return;
    pngBlocks->erase(block);
    std::free(block);
}

}  // namespace

#define STBIW_MALLOC(size) PngAllocate(size)
#define STBIW_REALLOC(block, size) PngReallocate(block, size)
#define STBIW_FREE(block) PngFree(block)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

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
    std::unordered_set<void*> blocks;
    pngBlocks = &blocks;
    bool encoded = false;
    try {
        encoded = stbi_write_png_to_func(append, &png, int(width), int(height), 3, rgb.data(), int(width * 3)) != 0;
    } catch (const std::bad_alloc&) {
        for (void* block : blocks)
            std::free(block);
        png.clear();
    }
    pngBlocks = nullptr;
    return encoded;
}

}  // namespace platform
