#pragma once
// The switchboard between the shell and the scenes: loading, releasing, scene changes, the
// per-frame update and the composition of each frame. The timeline drives it from above.

#include <cstddef>

#include "core/SceneState.h"
#include "demo/Scenes.h"

// Loading in steps, so that a host which must keep its page responsive can run them across
// frames: the music (paused), each kind's resources and the chain in a fixed order, then the
// opening scene. LoadAll runs every step at once.
size_t LoadStepCount();
void RunLoadStep(size_t step);
void LoadAll();
// The show begins: the music plays (it was opened paused).
void StartShow();
void ReleaseAll();
void StopCurrentScene();
// Stops the current scene, makes `next` current and starts it (the fluid first where it belongs
// to the kind).
void ChangeScene(SceneKind next, const SceneStart& start = {});
void UpdateFrame();
void ComposeFrame();
void RenderScene();
