#pragma once
// The Totem scene: a mirrored band of atlas tiles, built endlessly in segments below the screen,
// scrolling upward with a surge on every beat and re-tinted every half beat.

namespace Totem {

void Load();
void Release();
void Start(float speedFactor, bool bannerFlag);
void Stop();
void Update();
void Render();

}  // namespace Totem
