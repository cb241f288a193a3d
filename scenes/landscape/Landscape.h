#pragma once
// The Landscape scene: five parallax layers of atlas sprites over a tiled, letterboxed band.
// The layers themselves live in LandscapeLayers; this is the scene's lifecycle and drawing.

namespace Landscape {

void Load();
void Release();
void Start(int variant);  // variant 0 .. 3 picks the background
void Stop();
void Update();
void Render();

}  // namespace Landscape
