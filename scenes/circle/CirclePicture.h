#pragma once
#include <cfloat>
#include <cstdint>

#include <tbb/blocked_range.h>

#include "platform/Graphics.h"
#include "scenes/circle/CircleArcs.h"

// Painting the arc picture on the CPU: every texel of row y, columns 0..y, takes the colour of
// the latest arc in the set that covers it, or the background's.
namespace Circle {

// The last colour computed, so that runs of texels with one style and parameter (the
// background along a row, most of all) skip the colour conversion. It never changes a result.
struct StyleMemo {
    int32_t kind = -1;
    float hue = 0.0f;
    float shadeGradient = 0.0f;
    float t = FLT_MAX;
    uint32_t texel = 0;
};

// A8R8G8B8 texel of the style at colour parameter t; alpha is always 0.
uint32_t StyleColour(const ArcStyle& style, float t, StyleMemo& memo);

// The body of the parallel loop over picture rows: it only reads the set and writes the rows
// it is given, each with its own memo.
struct ColourRows {
    const ArcSet* set;
    const gfx::LockedRect* picture;  // address of texel (0, 0) and pitch in bytes

    void operator()(const tbb::blocked_range<unsigned>& rows) const;
};

// Paints all PictureSize rows in parallel and returns when they are done.
void PaintArcPicture(const ArcSet& set, const gfx::LockedRect& picture);

// Locks level 0 of the texture (discarding it), paints it and unlocks it.
void PaintArcTexture(const ArcSet& set, gfx::Texture& texture);

}  // namespace Circle
