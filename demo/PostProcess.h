#pragma once
#include <cstdint>

#include "platform/Graphics.h"

struct Float2 {
    float x, y;
};

// The bright pass's parameters; any other value gives no glow.
enum class GlowMode : int32_t {
    None = 0,
    Steady = 1,      // a steady glow
    BeatAccent = 2,  // the same with an accent on every beat
};

// The colour of the noise grain; any other value gives none.
enum class NoiseMode : int32_t {
    None = 0,
    Constant = 1,   // a faint constant grain
    BeatPulse = 2,  // grain following the beat pulse
};

// Composition parameters: set by the timeline, reset on every scene change by assigning a fresh
// record.
struct CompositionParameters {
    Float2 zoom1{1.0f, 1.0f};  // scale of the final pass's first texture transform
    Float2 zoom2{1.0f, 1.0f};  // and of its second
    GlowMode glowMode = GlowMode::Steady;
    NoiseMode noiseMode = NoiseMode::None;
    bool blurModeFinal = false;  // final pass with the "BlurModeFinal" technique
};

extern CompositionParameters composition;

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
gfx::Surface* SceneSurface();  // the full-size target the scene is composed into; null if absent

// The chain's floor, for the benchmark: the same targets and passes drawn with pass-through
// shaders after only a clear of the scene target. Load is false when that effect is missing.
bool LoadPostProcessFloor();
void RunPostProcessFloor();

gfx::Matrix TexTransform(Float2 zoom);
PostProcessInputs ComputePostProcessInputs();
const char* FinalTechnique(bool useBlurModeFinal, const gfx::Matrix& m1, const gfx::Matrix& m2);
