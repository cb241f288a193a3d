/*
 * Computes the vertices and matrices of the full-screen layer and of the tunnel on the CPU. Every
 * result depends on the arguments and on constants alone, so nothing is carried from one frame to
 * the next. The flare quad needs the matrix from TunnelView, because its sides are read out of it.
 */
#include "scenes/fluid/FluidGeometry.h"

#include "core/DemoClock.h"
#include "core/Matrix.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi_v<float>;  // 2 pi as a float, used in double arithmetic

}  // namespace

std::array<LayerVertex, 4> BuildLayerQuad(float width, float height)
{
    // Both coordinates are divided by half the width, so cells stay square: 1280 x 720 gives u = 2
    // and v = 720 / 640 = 1.125.
    const float u = width / (width * 0.5f);
    const float v = height / (width * 0.5f);
    // Pre-transformed vertices put pixel centres on whole numbers, so the half-pixel shift lines
    // the quad up with the pixels' edges.
    return {{{-0.5f, -0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
             {width - 0.5f, -0.5f, 0.5f, 1.0f, u, 0.0f},
             {-0.5f, height - 0.5f, 0.5f, 1.0f, 0.0f, v},
             {width - 0.5f, height - 0.5f, 0.5f, 1.0f, u, v}}};
}

std::array<TunnelVertex, 2 * (TunnelSegments + 1)> BuildTunnelMesh(double seconds, float swing, float scrollSpeed)
{
    const float sway = static_cast<float>(swing * std::sin(TwoPi * BeatSeconds * seconds));
    const float scroll = static_cast<float>(scrollSpeed * seconds);
    const float angleStep = 2 * std::numbers::pi_v<float> / TunnelSegments;
    std::array<TunnelVertex, 2 * (TunnelSegments + 1)> mesh;
    float angle = 0.0f;
    float u = sway;
    // The loop includes k = TunnelSegments: the last pair closes the ring at the first pair's
    // place, but with u larger by 32 x 0.25 = 8. Reusing the first pair would run the texture
    // backwards across the last segment.
    for (int k = 0; k <= TunnelSegments; ++k) {
        const float x = TunnelRadius * std::cos(angle);
        const float y = TunnelRadius * std::sin(angle);
        mesh[2 * k] = {x, y, 0.0f, u, scroll};
        mesh[2 * k + 1] = {x, y, TunnelLength, u, scroll + 12.0f};
        angle += angleStep;
        u += 0.25f;
    }
    return mesh;
}

gfx::Matrix TunnelView(double seconds, float amplitudeX, float amplitudeY, float frequencyX, float frequencyY)
{
    // Half the sum of two sines stays within -1 .. 1, so the amplitudes bound the sway.
    const double x = 0.5 * (std::sin(TwoPi * frequencyX * seconds) + std::sin(0.5 * frequencyX * seconds));
    // The second terms carry no 2 pi; 0.3333 is a float, as TwoPi is.
    const double y = 0.5 * (std::sin(TwoPi * frequencyY * seconds) + std::sin(double{0.3333f} * frequencyY * seconds));
    // The fixed z of 1 keeps the direction from being zero or parallel to the up vector.
    const Vec3 direction{static_cast<float>(amplitudeX * x), static_cast<float>(amplitudeY * y), 1.0f};
    return LookToViewMatrix({0.0f, 0.0f, 0.0f}, direction, {0.0f, 1.0f, 0.0f});
}

gfx::Matrix TunnelProjection(float aspect)
{
    const float halfAngle = static_cast<float>(55 * std::numbers::pi / 360);  // half of 55 degrees
    const float nearPlane = 0.5f;
    const float ys = std::cos(halfAngle) / std::sin(halfAngle);
    const float xs = ys / aspect;
    // With q = 50 / 49.5, depth is 0 at z = 0.5 and 1 at z = 50.
    const float q = TunnelLength / (TunnelLength - nearPlane);
    return {
        {{xs, 0.0f, 0.0f, 0.0f}, {0.0f, ys, 0.0f, 0.0f}, {0.0f, 0.0f, q, 1.0f}, {0.0f, 0.0f, -nearPlane * q, 0.0f}}};
}

std::array<TunnelVertex, 4> BuildFlareQuad(const gfx::Matrix& view)
{
    const Vec3 centre{0.0f, 0.0f, TunnelLength};
    // The view matrix holds the camera's axes in its columns; 5 is half a side.
    const Vec3 right = Vec3{view.m[0][0], view.m[1][0], view.m[2][0]} * 5.0f;
    const Vec3 up = Vec3{view.m[0][1], view.m[1][1], view.m[2][1]} * 5.0f;
    const Vec3 corners[4] = {centre - right - up, centre + right - up, centre - right + up, centre + right + up};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::array<TunnelVertex, 4> quad;
    for (int i = 0; i < 4; ++i)
        quad[i] = {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1]};
    return quad;
}
