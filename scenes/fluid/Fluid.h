#pragma once
// The fluid: a solver stirred once per beat, shown as a full-screen layer over (or under) the
// current scene, or lining the tunnel of the FluidTunnel scene. `fluidActive` (core/SceneState.h)
// says whether it runs; the solver exists exactly while it does.

namespace Fluid {

void Load();
void Release();
void Start();
void Stop();
void Update();  // fixed steps, at most two per frame, backlog dropped
void Inject();  // one splat of dye and velocity; coloured and black in turn
// False when it has nothing to draw with (no effect): the frame under it is left as it was.
bool RenderLayer();
void RenderTunnel(float amplitudeX, float amplitudeY, float scrollSpeed, float swing, float frequencyX,
                  float frequencyY);

}  // namespace Fluid
