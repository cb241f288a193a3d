#include "demo/Switchboard.h"

SceneKind sceneKind = SceneKind::None;
bool fluidActive = false;

void LoadAll() {}
void ReleaseAll() {}
void StopCurrentScene() {}
void UpdateFrame() {}
void ComposeFrame() {}
void RenderScene() {}
