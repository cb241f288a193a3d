#pragma once
// The switchboard between the shell and the scenes: loading, releasing, scene changes, the
// per-frame update and the composition of each frame. The timeline drives it from above.

#include "core/SceneState.h"
#include "demo/Scenes.h"

void LoadAll();
void ReleaseAll();
void StopCurrentScene();
// Stops the current scene, makes `next` current and starts it (the fluid first where it belongs
// to the kind).
void ChangeScene(SceneKind next, const SceneStart& start = {});
void UpdateFrame();
void ComposeFrame();
void RenderScene();
