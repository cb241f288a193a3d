// Writes the Frame scene's textures: the round ending sprite and the two face textures.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/GeneratorMain.h"
#include "tools/datagen/lib/Noise.h"

namespace {

using datagen::Hash;
using datagen::ValueNoise;

// The ending sprite: a disc whose edge is anti-aliased over about two texels, shaded towards its
// rim by the same profile the edge ribbons use across their width.
datagen::Image EndingSprite()
{
    const uint32_t size = 64;
    datagen::Image image(size, size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float coverage = std::clamp((1.0f - r) * size / 4.0f, 0.0f, 1.0f);
            const float brightness = 0.7f + 0.3f * std::max(0.0f, 1.0f - r * r);
            image.At(x, y) = datagen::PackArgb(brightness, brightness, brightness, coverage);
        }
    return image;
}

// Pale pink rubber: soft blotches, a fine grain and a few darker pores. Its tint deepens the hue
// of the face colour it is drawn with.
datagen::Image Rubber()
{
    const uint32_t size = 256;
    datagen::Image image(size, size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float blotch = 0.5f * ValueNoise(u, v, 4, 1) + 0.3f * ValueNoise(u, v, 8, 2) +
                                 0.2f * ValueNoise(u, v, 16, 3);
            const float grain = ValueNoise(u, v, 128, 4);
            const float pore = ValueNoise(u, v, 64, 5) > 0.9f ? 0.25f : 0.0f;
            const float g = std::clamp(0.62f + 0.3f * blotch + 0.1f * grain - pore, 0.0f, 1.0f);
            image.At(x, y) = datagen::PackArgb(g, g * 0.78f, g * 0.92f, 1.0f);
        }
    return image;
}

// Line triangles: a tileable grid of right triangles drawn as bright lines, some cells filled.
datagen::Image LineTriangles()
{
    const uint32_t size = 256, cell = 32;
    datagen::Image image(size, size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float fx = float(x % cell) + 0.5f, fy = float(y % cell) + 0.5f;
            const float toLine = std::min({fx, cell - fx, fy, cell - fy, std::abs(fx - fy) / std::sqrt(2.0f)});
            const float line = std::clamp(1.6f - toLine, 0.0f, 1.0f);
            const int cx = int(x / cell), cy = int(y / cell), upper = fx > fy ? 1 : 0;
            const float fill = Hash(cx, cy * 2 + upper, 7) > 0.7f ? 0.75f : 0.4f;
            const float g = fill + (1.0f - fill) * line;
            image.At(x, y) = datagen::PackArgb(g, g, g, 1.0f);
        }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    return datagen::GeneratorMain(argc, argv, "GenFrameTextures", [](const std::string& data) {
        datagen::WriteDds(data + "/Ending.dds", EndingSprite());
        datagen::WriteDds(data + "/LineTriangles.dds", LineTriangles());
        datagen::WriteDds(data + "/Rubber.dds", Rubber());
    });
}
