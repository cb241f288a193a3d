#pragma once
// The switchboard between the shell, the timeline and the scenes: loading, releasing, scene
// changes, the per-frame update and the composition of each frame.

enum class SceneKind { Circle = 0, Frame = 1, Totem = 2, Landscape = 3, FluidTunnel = 4, None = 5 };

extern SceneKind sceneKind;
extern bool fluidActive;  // set by Fluid::Start, cleared only by StopCurrentScene

void LoadAll();
void ReleaseAll();
void StopCurrentScene();
void UpdateFrame();
void ComposeFrame();
void RenderScene();
