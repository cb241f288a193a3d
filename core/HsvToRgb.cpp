#include "core/HsvToRgb.h"

#include <cmath>

void HsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    const float wrapped = static_cast<float>(static_cast<double>(h) - std::floor(static_cast<double>(h)));
    const float x = wrapped * 6.0f;
    const int sector = static_cast<int>(x);
    const float f = x - std::floor(x);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
}

ColourValue HsvToRgb(float h, float s, float v)
{
    ColourValue c{0.0f, 0.0f, 0.0f, 1.0f};
    HsvToRgb(h, s, v, c.r, c.g, c.b);
    return c;
}
