/*
 * Turns shapes into per-pixel coverage and composites them on a premultiplied float canvas.
 * Ellipses, circles and line strokes are reduced to point lists for FillPolygon, which gathers
 * coverage a row at a time and passes it to Canvas::Blend; glows skip the polygon and weigh each
 * pixel directly. Texel then packs the result, for a whole image or for a copy into a larger one.
 * The canvas is the only state carried between calls, so later shapes cover earlier ones. The
 * fills clip to the canvas first, because Blend indexes without a bounds check.
 */
#include "tools/datagen/lib/Raster.h"

#include <algorithm>
#include <cmath>

namespace datagen {

Canvas::Canvas(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h, Pixel{0, 0, 0, 0}) {}

void Canvas::Blend(uint32_t x, uint32_t y, const Colour& colour, float coverage)
{
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    Pixel& p = pixels[size_t(y) * width + x];
    // Stored colour is already scaled by alpha: red 1 at alpha 0.5 and coverage 0.5 over an empty
    // pixel stores r = 0.25, a = 0.25.
    p.r = colour.r * a + p.r * (1.0f - a);
    p.g = colour.g * a + p.g * (1.0f - a);
    p.b = colour.b * a + p.b * (1.0f - a);
    p.a = a + p.a * (1.0f - a);
}

void Canvas::Clear(uint32_t x, uint32_t y)
{
    pixels[size_t(y) * width + x] = Pixel{0, 0, 0, 0};
}

uint32_t Canvas::Texel(uint32_t x, uint32_t y, bool premultiplied) const
{
    const Pixel& p = pixels[size_t(y) * width + x];
    // Straight output divides the alpha back out, so an empty pixel must leave here before the
    // division by zero.
    if (premultiplied || p.a <= 0.0f)
        return PackArgb(p.r, p.g, p.b, p.a);
    return PackArgb(p.r / p.a, p.g / p.a, p.b / p.a, p.a);
}

Image Canvas::ToImage(bool premultiplied) const
{
    Image image(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.At(x, y) = Texel(x, y, premultiplied);
    return image;
}

namespace {

constexpr int SubRows = 4;

// Adds `weight` times the covered part of each pixel between xa and xb.
void AddSpan(std::vector<float>& coverage, float xa, float xb, float weight)
{
    const float w = static_cast<float>(coverage.size());
    xa = std::clamp(xa, 0.0f, w);
    xb = std::clamp(xb, 0.0f, w);
    if (xb <= xa)
        return;
    // After clamping, xb may equal the width, so ib can be one past the last pixel, while ia stays
    // in range because xa < xb. A span from 1.25 to 3.5 at weight 0.25 adds 0.1875, 0.25 and 0.125
    // to pixels 1, 2 and 3.
    const size_t ia = static_cast<size_t>(xa), ib = static_cast<size_t>(xb);
    if (ia == ib) {
        coverage[ia] += (xb - xa) * weight;
        return;
    }
    coverage[ia] += (static_cast<float>(ia + 1) - xa) * weight;
    for (size_t i = ia + 1; i < ib; ++i)
        coverage[i] += weight;
    if (ib < coverage.size())
        coverage[ib] += (xb - static_cast<float>(ib)) * weight;
}

}  // namespace

void FillPolygon(Canvas& canvas, const std::vector<Point>& points, const Colour& colour)
{
    if (points.size() < 3)
        return;
    float minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(static_cast<int>(canvas.Height()), static_cast<int>(std::ceil(maxY)));
    std::vector<float> coverage(canvas.Width());
    std::vector<float> crossings;
    for (int y = y0; y < y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        for (int s = 0; s < SubRows; ++s) {
            // Samples the middle of each sub-row: row 10 is cut at 10.125, 10.375, 10.625 and
            // 10.875.
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / SubRows;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % points.size()];
                // The half-open test counts a vertex lying on sy once, keeping the number of
                // crossings even, and skips horizontal edges, whose division below would be by
                // zero.
                if ((a.y <= sy) != (b.y <= sy))
                    crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                AddSpan(coverage, crossings[i], crossings[i + 1], 1.0f / SubRows);
        }
        // Blending waits until all sub-rows are summed, so a translucent colour is applied once
        // per pixel.
        for (uint32_t x = 0; x < canvas.Width(); ++x)
            if (coverage[x] > 0.0f)
                canvas.Blend(x, static_cast<uint32_t>(y), colour, std::min(coverage[x], 1.0f));
    }
}

void FillEllipse(Canvas& canvas, Point centre, float rx, float ry, const Colour& colour)
{
    // Radii 20 and 10 give 40 segments; the limits take over below 8 and above 64 pixels.
    const int segments = std::clamp(static_cast<int>(std::max(rx, ry) * 2.0f), 16, 128);
    std::vector<Point> points(segments);
    for (int i = 0; i < segments; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        points[i] = {centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)};
    }
    FillPolygon(canvas, points, colour);
}

void FillCircle(Canvas& canvas, Point centre, float radius, const Colour& colour)
{
    FillEllipse(canvas, centre, radius, radius, colour);
}

void FillGlow(Canvas& canvas, Point centre, float rx, float ry, const Colour& colour)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - rx)));
    const int x1 = std::min(static_cast<int>(canvas.Width()), static_cast<int>(std::ceil(centre.x + rx)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - ry)));
    const int y1 = std::min(static_cast<int>(canvas.Height()), static_cast<int>(std::ceil(centre.y + ry)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - centre.x) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - centre.y) / ry;
            const float d2 = dx * dx + dy * dy;
            if (d2 >= 1.0f)
                continue;
            // Bright near the middle, a long faint tail, and a flat approach to zero at the rim.
            const float t = 1.0f - d2;
            // Halfway to the rim d2 is 0.25, so the weight is 0.75 cubed, about 0.42.
            canvas.Blend(static_cast<uint32_t>(x), static_cast<uint32_t>(y), colour, t * t * t);
        }
}

void StrokeLine(Canvas& canvas, Point a, Point b, float width, const Colour& colour)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float r = width * 0.5f;
    // A zero-length line has no direction to normalise; it skips the body and leaves a round dot.
    if (length > 0.0f) {
        const float nx = -dy / length * r, ny = dx / length * r;
        FillPolygon(canvas, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                    colour);
    }
    // Round ends; for opaque colours the overlap with the body does not show.
    FillCircle(canvas, a, r, colour);
    FillCircle(canvas, b, r, colour);
}

void Blit(const Canvas& canvas, Image& image, uint32_t left, uint32_t top, bool premultiplied)
{
    // Overwrites without blending, so transparent canvas pixels replace the image too; whatever
    // passes the right or bottom edge is dropped.
    for (uint32_t y = 0; y < canvas.Height() && top + y < image.height; ++y)
        for (uint32_t x = 0; x < canvas.Width() && left + x < image.width; ++x)
            image.At(left + x, top + y) = canvas.Texel(x, y, premultiplied);
}

}  // namespace datagen
