#pragma once
// The Totem scene: a mirrored band of atlas tiles, built endlessly in segments below the screen,
// scrolling upward with a surge on every beat and re-tinted every half beat.
#include "scenes/totem/TotemBuilder.h"

#include <cstdint>
#include <deque>

namespace Totem {

void Load();
void Release();
void Start(float speedFactor, bool bannerFlag);
void Stop();
void Update();
void Render();

// Gives new flips and colours to about a quarter of the segment's tiles; banners stay as they are.
void RecolourSegment(TotemSegment& segment);

// Run-time state, from Start to Stop.
extern std::deque<TotemSegment> segmentQueue;  // front = topmost segment
extern double scroll;                          // pixels scrolled since Start
extern float baseSpeed, pulseSpeed;            // pixels per second
extern uint32_t backgroundColour;              // A8R8G8B8
extern int64_t nextRecolourTick;
extern int64_t halfBeatTicks;

}  // namespace Totem
