#pragma once
// The Landscape scene: five parallax layers of atlas sprites over a tiled, letterboxed band.
// The layers themselves live in LandscapeLayers; this is the scene's lifecycle and drawing.

namespace Landscape {

// Loading comes in parts, each short enough for one of the browser's frames; Load runs them all
// in order.
constexpr int LoadParts = 4;  // the sky pictures, the sprite atlas, the effect, the layout
void LoadPart(int part);
void Load();
void Release();
void Start(int variant);  // variant 0 .. 3 picks the background
void Stop();
void Update();
void Render();

}  // namespace Landscape
