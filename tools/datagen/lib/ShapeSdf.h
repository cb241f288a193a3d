#pragma once
// Signed distances to simple shapes, in pixels: negative inside, positive outside. Generators
// paint with them at any size, with outlines of constant width and smooth edges.
#include <algorithm>
#include <cmath>

namespace datagen {

struct Vec2 {
    float x, y;
};

inline Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator*(Vec2 a, float s)
{
    return {a.x * s, a.y * s};
}
inline float Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline float Length(Vec2 a)
{
    return std::sqrt(Dot(a, a));
}

inline float SdCircle(Vec2 p, Vec2 centre, float radius)
{
    return Length(p - centre) - radius;
}

// Axis-aligned box given by its centre and half size.
inline float SdBox(Vec2 p, Vec2 centre, Vec2 half)
{
    const float dx = std::fabs(p.x - centre.x) - half.x;
    const float dy = std::fabs(p.y - centre.y) - half.y;
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f);
}

// A stroke from a to b with round ends.
inline float SdCapsule(Vec2 p, Vec2 a, Vec2 b, float radius)
{
    const Vec2 pa = p - a, ba = b - a;
    const float t = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return Length(pa - ba * t) - radius;
}

// Ellipse, approximately (exact on the axes; good enough for filling and outlining).
inline float SdEllipse(Vec2 p, Vec2 centre, Vec2 radii)
{
    const Vec2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
    const float k = Length(q);
    return (k - 1.0f) * std::min(radii.x, radii.y);
}

// Triangle a, b, c (either winding): exact distance outside, edge distance inside.
inline float SdTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    const Vec2 corners[3] = {a, b, c};
    float best = 1e30f;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, SdCapsule(p, corners[i], corners[(i + 1) % 3], 0.0f));
    const auto side = [](Vec2 p0, Vec2 p1, Vec2 q) {
        return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
    };
    const float s0 = side(a, b, p), s1 = side(b, c, p), s2 = side(c, a, p);
    const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -best : best;
}

}  // namespace datagen
