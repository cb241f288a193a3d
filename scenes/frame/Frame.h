#pragma once
// The Frame scene: wire-frame models drawn as glowing edge ribbons with round endings and
// textured faces over a three-stop gradient, in six looks with their own camera paths.

namespace Frame {

// Loading comes in parts, each short enough for one of the browser's frames; Load runs them all
// in order.
constexpr int LoadParts = 7;  // the effect and textures, then one model each
void LoadPart(int part);
void Load();
void Release();
void Start(int variant);  // 0 .. 5 picks a look; any other value leaves the scene inactive
void Stop();
void Render();

}  // namespace Frame
