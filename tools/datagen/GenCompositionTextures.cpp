// The textures of the composition: the film grain of the final pass ("Noise.dds") and the
// vignette of the overlay ("TunnelVision.dds").
#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/GeneratorMain.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Grain: white noise, softened by a 3 x 3 kernel that wraps at the edges so it tiles.
datagen::Image MakeNoise()
{
    constexpr uint32_t size = 256;
    std::vector<float> raw(size * size);
    uint32_t state = 0x5EED1234u;
    for (float& v : raw) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 8) / 16777216.0f;
    }
    datagen::Image image(size, size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            float sum = 0.0f, weight = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const float w = (dx == 0 && dy == 0) ? 4.0f : (dx == 0 || dy == 0) ? 1.0f : 0.5f;
                    sum += w * raw[((y + size + dy) % size) * size + (x + size + dx) % size];
                    weight += w;
                }
            // Stretch back to the full range the softening took away.
            const float v = std::clamp(0.5f + (sum / weight - 0.5f) * 1.8f, 0.0f, 1.0f);
            image.At(x, y) = datagen::PackArgb(v, v, v, 1.0f);
        }
    return image;
}

// Vignette: opaque in the middle of the picture and less so towards its rim, with a defined edge
// a little inside the frame and rounded corners, going transparent over a tenth of the screen
// height. The square texture is stretched
// over a 16:9 picture, so the shape is laid out in the picture's own proportions: the dark border
// is as wide at the sides as at the top and bottom, and the corners are round on screen.
datagen::Image MakeTunnelVision()
{
    constexpr uint32_t size = 512;
    constexpr float aspect = 16.0f / 9.0f;
    constexpr float inset = 0.03f, corner = 0.5f, edge = 0.08f;  // in half screen heights
    datagen::Image image(size, size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float su = (x + 0.5f) / size * 2.0f - 1.0f, sv = (y + 0.5f) / size * 2.0f - 1.0f;
            const float u = std::fabs(su) * aspect, v = std::fabs(sv);
            // Signed distance to the rounded rectangle, negative inside.
            const float qx = u - (aspect - inset - corner), qy = v - (1.0f - inset - corner);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float distance = outside + std::min(std::max(qx, qy), 0.0f) - corner;
            const float t = std::clamp(distance / edge + 1.0f, 0.0f, 1.0f);
            // Inside, a gentle fall from the middle to 0.75 at the middle of each side (an
            // ellipse of the picture's shape, so without creases); then the edge itself.
            const float middle = 1.0f - 0.25f * std::min(1.0f, std::hypot(su, sv));
            const float alpha = middle * (1.0f - t * t * (3.0f - 2.0f * t));
            image.At(x, y) = datagen::PackArgb(0.0f, 0.0f, 0.0f, alpha);
        }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    return datagen::GeneratorMain(argc, argv, "GenCompositionTextures", [](const std::string& data) {
        datagen::WriteDds(data + "/Noise.dds", MakeNoise(), false);
        datagen::WriteDds(data + "/TunnelVision.dds", MakeTunnelVision());
    });
}
