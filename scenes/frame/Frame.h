#pragma once
// The Frame scene: wire-frame models drawn as glowing edge ribbons with round endings and
// textured faces over a three-stop gradient, in six looks with their own camera paths.
#include <memory>

#include "platform/Graphics.h"
#include "scenes/frame/FrameLook.h"
#include "scenes/frame/FrameModel.h"

namespace Frame {

constexpr int FrameModelCount = 6;
constexpr int NoVariant = 6;

extern std::unique_ptr<gfx::Effect> frameEffect;
extern std::unique_ptr<gfx::Texture> endingTexture;
extern std::unique_ptr<gfx::Texture> lineTrianglesTexture;
extern std::unique_ptr<gfx::Texture> rubberTexture;
extern FrameModel frameModels[FrameModelCount];
extern float fieldOfView;
extern FrameLook currentLook;
extern gfx::Vector4 backgroundA, backgroundB, backgroundC;  // A s^2 + B s + C, s from -1 (down) to +1 (up)
extern bool frameActive;
extern int currentVariant;

extern const char* const frameModelFiles[FrameModelCount];

void Load();
void Release();
void Start(int variant);
void Stop();
void Render();

void ApplyLook(const FrameLook& look);

}  // namespace Frame
