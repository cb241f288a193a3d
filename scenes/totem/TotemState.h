#pragma once
// The Totem scene's records, for the scene's own files and its tests: what Load made, and the
// run-time state from Start to Stop. The builder keeps its own record (TotemBuilder.h).
#include "platform/Graphics.h"
#include "scenes/totem/TotemBuilder.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace Totem {

// What Load made, until Release.
struct TotemResources {
    std::unique_ptr<gfx::Texture> totemAtlas;
    std::unique_ptr<gfx::Effect> totemEffect;
    int64_t halfBeatTicks = 0;  // half a beat in counter ticks
};

// From Start to Stop; Stop puts a fresh record in place, which frees the band.
struct TotemState {
    std::deque<TotemSegment> segmentQueue;  // front = topmost segment
    double scroll = 0.0;                    // pixels scrolled since Start
    float baseSpeed = 0.0f;                 // pixels per second
    float pulseSpeed = 0.0f;                // pixels per second, at its height on the beat
    uint32_t backgroundColour = 0;          // A8R8G8B8
    int64_t nextRecolourTick = 0;
};

TotemResources& Resources();
TotemState& State();

// Gives new flips and colours to about a quarter of the segment's tiles; banners stay as they are.
void RecolourSegment(TotemSegment& segment);

}  // namespace Totem
