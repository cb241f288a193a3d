#pragma once
// The Landscape scene's world: sprite layers, their generation and scrolling.
// No graphics here, so the whole motion can be checked without a device.
//
// World units: x runs right from the screen's left edge (0) to viewWidth; y runs up from the
// band's bottom (0) to its top (1). One unit is unitHeight pixels.
#include "scenes/landscape/LandscapeAtlas.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Landscape {

// The band between the black bars, as fractions of the screen height from its bottom; one world
// unit spans it.
constexpr float bandBottom = 0.1f;
constexpr float bandTop = 0.9f;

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
constexpr float ScatterSpeeds[3] = {0.7f, 1.0f, 1.2f};

// The layers' record. Load gives the entries their texture coordinates, lists the entries of
// each kind and sizes the view; Start fills the strips, Update scrolls and refills the layers,
// Stop empties them.
struct LayerState {
    std::array<AtlasEntry, AtlasEntryCount> entries = atlasEntries;  // with texture coordinates
    std::vector<int> kindEntries[KindCount];                         // entry indices of each kind, ascending
    float unitHeight = 0.0f;                                         // pixels per world unit
    float viewWidth = 0.0f;                                          // the screen's width in world units
    SpriteLayer bottomStrip;
    SpriteLayer topStrip;
    SpriteLayer scatter[3];
    int backgroundIndex = 0;  // the background Render draws
};

LayerState& Layers();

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
