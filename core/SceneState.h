#pragma once
// Which scene runs and whether the fluid runs beside it: set by the switchboard and the timeline,
// and by the fluid itself when it starts, so that it is shared below both.

enum class SceneKind { Circle = 0, Frame = 1, Totem = 2, Landscape = 3, FluidTunnel = 4, None = 5 };

extern SceneKind sceneKind;
extern bool fluidActive;  // set by Fluid::Start, cleared only by StopCurrentScene
