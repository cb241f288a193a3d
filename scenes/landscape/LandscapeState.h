#pragma once
// The Landscape scene's drawing record, for the scene's own files and its tests: what Load made
// and what drawing keeps from frame to frame. The layers keep their own record (LandscapeLayers.h).
#include "platform/Graphics.h"
#include "scenes/landscape/LandscapeLayers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Landscape {

constexpr int BackgroundCount = 4;  // one per variant

// What Load made, until Release.
struct LandscapeResources {
    std::unique_ptr<gfx::Texture> backgrounds[BackgroundCount];
    std::unique_ptr<gfx::Texture> atlas;
    std::unique_ptr<gfx::Effect> effect;
    // The sky never moves, and its anisotropic filtering is the dearest fill of the scene: each
    // background is drawn once into a target of its own (while the show rehearses its looks) and
    // copied into every frame, so no look's first frame pays for it.
    std::unique_ptr<gfx::Texture> skyTextures[BackgroundCount];
    bool skyDrawn[BackgroundCount] = {};
    // Half a texel keeps the band's top and bottom rows from reading the next tile's edge.
    float backgroundInset = 0.0f;
    // Six indices per quad (two triangles over its four vertices), shared by every sprite draw.
    std::vector<uint16_t> quadIndices;
    // The sprites of all layers in drawing order; kept from frame to frame, so drawing
    // allocates nothing once it has grown.
    std::vector<SpriteQuad> drawList;
};

LandscapeResources& Resources();

void EnsureQuadIndices(size_t n);

// Quads one 16-bit indexed draw can address.
constexpr size_t MaxQuadsPerDraw = 65536 / 4;

// World units to clip space: x 0 .. viewWidth across the screen, y 0 .. 1 across the band
// between 10 % and 90 % of the height, depth 0.5.
gfx::Matrix BandMatrix(float viewWidth, float screenWidth, float screenHeight);

}  // namespace Landscape
