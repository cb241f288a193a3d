#include "demo/PostProcess.h"

Float2 zoom1{1.0f, 1.0f};
Float2 zoom2{1.0f, 1.0f};
int32_t glowMode = 1;
int32_t noiseMode = 0;
bool blurModeFinal = false;

void LoadPostProcess() {}
void ReleasePostProcess() {}
void RunPostProcess() {}
gfx::Surface* SceneSurface() { return nullptr; }
