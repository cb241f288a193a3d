#pragma once
// The Frame scene's records, for the scene's own files and its tests: what Load made, and the
// run-time state from Start to Stop.
#include <memory>

#include "platform/Graphics.h"
#include "scenes/frame/FrameLook.h"
#include "scenes/frame/FrameModel.h"

namespace Frame {

constexpr int FrameModelCount = 6;
constexpr int NoVariant = 6;  // no look started

// By model index; each model also has its own camera path.
inline constexpr const char* frameModelFiles[FrameModelCount] = {
    "Data/Frame/Tube.obj",    "Data/Frame/CeilLines.obj", "Data/Frame/Tower.obj",
    "Data/Frame/Needles.obj", "Data/Frame/Flower.obj",    "Data/Frame/Framework.obj",
};

// What Load made, until Release.
struct FrameResources {
    std::unique_ptr<gfx::Effect> frameEffect;
    std::unique_ptr<gfx::Texture> endingTexture;
    std::unique_ptr<gfx::Texture> lineTrianglesTexture;
    std::unique_ptr<gfx::Texture> rubberTexture;
    FrameModel frameModels[FrameModelCount];
};

// From Start to Stop; Stop puts a fresh record in place.
struct FrameState {
    FrameLook currentLook{};
    gfx::Vector4 backgroundA{}, backgroundB{}, backgroundC{};  // A s^2 + B s + C, s from -1 (down) to +1 (up)
    bool frameActive = false;                                  // Render draws only when set
    int currentVariant = NoVariant;
};

FrameResources& Resources();
FrameState& State();

// Makes `look` current and the scene active.
void ApplyLook(const FrameLook& look);

}  // namespace Frame
