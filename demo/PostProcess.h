#pragma once
#include <cstdint>

namespace gfx { class Surface; }

struct Float2 {
    float x, y;
};

// Composition parameters: set by the timeline, reset on every scene change.
extern Float2 zoom1;
extern Float2 zoom2;
extern int32_t glowMode;
extern int32_t noiseMode;
extern bool blurModeFinal;

void LoadPostProcess();
void ReleasePostProcess();
void RunPostProcess();
gfx::Surface* SceneSurface();  // the full-size target the scene is composed into
