#pragma once
#include <cstdint>

#include "platform/Graphics.h"

struct Float2 {
    float x, y;
};

// Composition parameters: set by the timeline, reset on every scene change.
extern Float2 zoom1;
extern Float2 zoom2;
extern int32_t glowMode;
extern int32_t noiseMode;
extern bool blurModeFinal;

struct NoiseParams {
    float tileWidth, tileHeight;  // pixels
    float red, green, blue, alpha;
};

// What one frame hands to the chain, computed from the clock and the composition parameters.
struct PostProcessInputs {
    NoiseParams noise;
    float glowA, glowB;
    gfx::Matrix m1, m2;
};

void LoadPostProcess();
void ReleasePostProcess();
void RunPostProcess();
gfx::Surface* SceneSurface();

// The chain's floor, for the benchmark: the same targets and passes drawn with pass-through
// shaders after only a clear of the scene target. Load is false when that effect is missing.
bool LoadPostProcessFloor();
void RunPostProcessFloor();  // the full-size target the scene is composed into; null if absent

gfx::Matrix TexTransform(Float2 zoom);
PostProcessInputs ComputePostProcessInputs();
const char* FinalTechnique(bool useBlurModeFinal, const gfx::Matrix& m1, const gfx::Matrix& m2);
