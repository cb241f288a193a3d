#pragma once

// Colour record of four floats: red, green, blue, alpha.
struct ColourValue {
    float r, g, b, a;
};

// Hue wraps into [0, 1); results are not clamped.
void HsvToRgb(float h, float s, float v, float& r, float& g, float& b);
ColourValue HsvToRgb(float h, float s, float v);  // alpha 1
