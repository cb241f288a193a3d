#pragma once
// The Landscape scene: five parallax layers of atlas sprites over a tiled, letterboxed band.
// The layers themselves live in LandscapeLayers; this is the scene's lifecycle and drawing.
#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

namespace Landscape {

void Load();
void Release();
void Start(int variant);
void Stop();
void Update();
void Render();

// Six indices per quad (two triangles over its four vertices), shared by every sprite draw.
extern std::vector<uint16_t> quadIndices;
void EnsureQuadIndices(size_t n);

// Quads one 16-bit indexed draw can address.
constexpr size_t MaxQuadsPerDraw = 65536 / 4;

// World units to clip space: x 0 .. viewWidth across the screen, y 0 .. 1 across the band
// between 10 % and 90 % of the height, depth 0.5.
gfx::Matrix BandMatrix(float viewWidth, float screenWidth, float screenHeight);

}  // namespace Landscape
