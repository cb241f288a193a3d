#include "scenes/circle/CircleFan.h"

#include <cmath>
#include <numbers>

namespace Circle {

void BuildFanVertices(uint32_t sectorCount, std::vector<FanVertex>& vertices)
{
    // The texture coordinates keep half a texel inside the painted triangle, so that linear
    // filtering never reads a column right of the diagonal.
    constexpr float centreU = 1.0f / 1024.0f;
    constexpr float centreV = 3.0f / 1024.0f;
    constexpr float rimV = 1023.0f / 1024.0f;
    constexpr float span = 255.0f / 256.0f;

    vertices.clear();
    vertices.push_back({0.0f, 0.0f, 0.5f, centreU, centreV});
    vertices.push_back({1.0f, 0.0f, 0.5f, centreU, rimV});
    const uint32_t segments = 2 * sectorCount * SegmentsPerSector;
    const float step = static_cast<float>(2.0 * std::numbers::pi / segments);
    float angle = step;
    for (uint32_t s = 0; s < 2 * sectorCount; ++s) {
        for (uint32_t j = 1; j <= SegmentsPerSector; ++j) {
            const float across = static_cast<float>(j) / SegmentsPerSector * span;
            // Odd sectors run back across the picture: the sectors mirror at every boundary.
            const float u = s % 2 == 0 ? across + 1.0f / 1024.0f : 1021.0f / 1024.0f - across;
            vertices.push_back({std::cos(angle), std::sin(angle), 0.5f, u, rimV});
            angle += step;
        }
    }
}

}  // namespace Circle
