#pragma once
// The Totem scene: a mirrored band of atlas tiles, built endlessly in segments below the screen,
// scrolling upward with a surge on every beat and re-tinted every half beat.

namespace Totem {

// Loading comes in parts, each short enough for one of the browser's frames; Load runs them all
// in order.
constexpr int LoadParts = 2;  // the tile atlas, then the effect and the tables
void LoadPart(int part);
void Load();
void Release();
void Start(float speedFactor, bool bannerFlag);
void Stop();
void Update();
void Render();

}  // namespace Totem
