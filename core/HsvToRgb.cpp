/*
 * Converts hue, saturation and value to red, green and blue by choosing one of six sectors of the
 * colour circle; one whole turn of hue is 1.
 */
#include "core/HsvToRgb.h"

#include <cmath>

void HsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    float wrapped = static_cast<float>(static_cast<double>(h) - std::floor(static_cast<double>(h)));
    // A hue just below a whole number wraps to 1 - tiny, which rounds to 1.0f: that is red again.
    if (wrapped >= 1.0f)
        wrapped = 0.0f;
    const float x = wrapped * 6.0f;
    // With h = 0.25 and s = v = 1, x is 1.5: sector 1, f = 0.5, and the colour is (0.5, 1, 0).
    const int sector = static_cast<int>(x);
    const float f = x - std::floor(x);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    switch (sector) {
    case 0:
        r = v;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    // Sector 5, from magenta back to red.
    default:
        r = v;
        g = p;
        b = q;
        break;
    }
}

ColourValue HsvToRgb(float h, float s, float v)
{
    ColourValue c{0.0f, 0.0f, 0.0f, 1.0f};
    HsvToRgb(h, s, v, c.r, c.g, c.b);
    return c;
}
