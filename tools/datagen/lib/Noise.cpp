/*
 * Hashes integer lattice points into repeatable values and blends the four around a position into
 * smooth noise.
 */
#include "tools/datagen/lib/Noise.h"

#include <cmath>
#include <cstdint>

namespace datagen {

float Hash(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float ValueNoise(float u, float v, int cells, int seed)
{
    const float x = u * cells, y = v * cells;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // The smoothing curve is flat at 0 and 1, so no creases show along cell borders.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const auto at = [&](int i, int j) {
        // The second modulo handles negatives: with 8 cells, -1 becomes 7 and 8 becomes 0. `cells`
        // must be positive.
        return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace datagen
