#pragma once
// The switchboard between the shell and the scenes: loading, releasing, scene changes, the
// per-frame update and the composition of each frame. The timeline drives it from above.

#include "core/SceneState.h"

void LoadAll();
void ReleaseAll();
void StopCurrentScene();
void UpdateFrame();
void ComposeFrame();
void RenderScene();
