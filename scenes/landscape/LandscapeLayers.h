#pragma once
// The Landscape scene's world: sprite layers, their generation and scrolling.
// No graphics here, so the whole motion can be checked without a device.
//
// World units: x runs right from the screen's left edge (0) to viewWidth; y runs up from the
// band's bottom (0) to its top (1). One unit is unitHeight pixels.
#include "scenes/landscape/LandscapeAtlas.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Landscape {

// Entry indices of each kind, ascending: 0 ground strips, 1 hanging strips, 2 trees,
// 3 rocks and houses, 4 small plants, 5 tall thin things, 6 floaters, 7 small high floaters.
extern std::vector<int> kindEntries[KindCount];

struct SpriteVertex {
    float x, y, z, u, v;
};

// Vertices bottom-left, bottom-right, top-left, top-right.
struct SpriteQuad {
    SpriteVertex vertices[4];
};
static_assert(sizeof(SpriteQuad) == 80);

struct SpriteLayer {
    std::deque<SpriteQuad> quads;  // appended at the back, dropped from the front
    float frontier = 0.0f;         // x up to which the layer has been filled
};

constexpr float BottomStripSpeed = 1.5f;
constexpr float TopStripSpeed = 0.2f;
constexpr float ScatterSpeeds[3] = {0.699999988079071f, 1.0f, 1.2000000476837158f};

extern SpriteLayer bottomStrip;
extern SpriteLayer topStrip;
extern SpriteLayer scatter[3];

extern float unitHeight;
extern float viewWidth;
extern int backgroundIndex;

// Texture coordinates of every entry for a square atlas of the given width, half a texel inside.
void ComputeAtlasCoordinates(float atlasWidth);
void BuildKindEntries();
void SetViewSize(float screenWidth, float screenHeight);

void FillBottomStrip();
void FillTopStrip();
void FillScatter(int i);
void ScrollLayer(SpriteLayer& layer, float dx);

size_t QuadCount();  // sprites held by all five layers

}  // namespace Landscape
