#pragma once
// Geometry and camera of the fluid's two looks: the full-screen layer, and the tunnel seen
// from its mouth by a swaying camera with a camera-facing flare at the far end.
#include "platform/Graphics.h"

#include <array>

struct LayerVertex {  // XYZRHW | TEX1
    float x, y, z, rhw, u, v;
};

struct TunnelVertex {  // XYZ | TEX1
    float x, y, z, u, v;
};

constexpr int TunnelSegments = 32;
constexpr float TunnelRadius = 3.0f;
constexpr float TunnelLength = 50.0f;

// Covers a width x height target exactly; the fluid repeats twice across the width with square cells.
std::array<LayerVertex, 4> BuildLayerQuad(float width, float height);

// A strip of 33 vertex pairs around the tube; the texture wraps 8 times around and 12 times
// along it, scrolls by scrollSpeed per second and sways on the beat by up to `swing`.
std::array<TunnelVertex, 2 * (TunnelSegments + 1)> BuildTunnelMesh(double seconds, float swing, float scrollSpeed);

// Camera at the origin looking down +z, its direction swaying with the given amplitudes and frequencies.
gfx::Matrix TunnelView(double seconds, float amplitudeX, float amplitudeY, float frequencyX, float frequencyY);

// Left-handed perspective: 55 degrees vertically, near 0.5, far at the tunnel's end.
gfx::Matrix TunnelProjection(float aspect);

// A 10 x 10 square at the tunnel's end whose sides follow the camera's right and up axes.
std::array<TunnelVertex, 4> BuildFlareQuad(const gfx::Matrix& view);
