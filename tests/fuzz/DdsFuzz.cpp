// Any bytes as a DDS file: the reader either refuses them with a reason or returns levels whose
// sizes match the format and fit inside the input.
#include "platform/DdsFile.h"
#include "platform/TextureFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    gfx::DdsImage image;
    std::string reason;
    if (!gfx::ReadDds(bytes, image, reason)) {
        if (reason.empty())
            std::abort();
        return 0;
    }
    size_t total = 0;
    for (uint32_t level = 0; level < image.levels.size(); ++level) {
        const uint32_t w = std::max(1u, image.width >> level), h = std::max(1u, image.height >> level);
        if (image.levels[level].size() != gfx::FormatLevelBytes(image.format, w, h))
            std::abort();
        total += image.levels[level].size();
    }
    if (image.levels.empty() || total + 128 > size)
        std::abort();
    return 0;
}
