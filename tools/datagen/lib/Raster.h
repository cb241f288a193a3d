#pragma once
// Anti-aliased vector drawing for generated textures: filled polygons, ellipses, thick lines,
// composited "over" on a premultiplied float canvas.
#include "tools/datagen/lib/DdsWriter.h"

#include <cstdint>
#include <vector>

namespace datagen {

struct Point {
    float x, y;  // pixels, y down; pixel (i, j) covers [i, i + 1) x [j, j + 1)
};

struct Colour {
    float r, g, b, a;  // straight alpha
};

class Canvas {
public:
    Canvas(uint32_t width, uint32_t height);
    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    // Paints `colour` over pixel (x, y), `coverage` of it (0 .. 1).
    void Blend(uint32_t x, uint32_t y, const Colour& colour, float coverage);
    void Clear(uint32_t x, uint32_t y);  // back to transparent
    // Texels as 0xAARRGGBB, premultiplied or straight alpha.
    uint32_t Texel(uint32_t x, uint32_t y, bool premultiplied) const;
    Image ToImage(bool premultiplied) const;

private:
    struct Pixel {
        float r, g, b, a;  // premultiplied
    };
    uint32_t width, height;
    std::vector<Pixel> pixels;
};

// Even-odd fill, 4 sub-rows per pixel and exact coverage along each sub-row.
void FillPolygon(Canvas& canvas, const std::vector<Point>& points, const Colour& colour);
void FillEllipse(Canvas& canvas, Point centre, float rx, float ry, const Colour& colour);
void FillCircle(Canvas& canvas, Point centre, float radius, const Colour& colour);
// A glow: `colour` with its full alpha at the centre, fading smoothly to nothing at the
// ellipse's rim (no edge anywhere).
void FillGlow(Canvas& canvas, Point centre, float rx, float ry, const Colour& colour);
// A line `width` wide with round ends.
void StrokeLine(Canvas& canvas, Point a, Point b, float width, const Colour& colour);
// Copies the canvas into `image` with its top-left corner at (left, top).
void Blit(const Canvas& canvas, Image& image, uint32_t left, uint32_t top, bool premultiplied);

}  // namespace datagen
