#pragma once
#include <string>
#include <vector>

// Every call the switchboard and the timeline make, in order.
extern std::vector<std::string> calls;

namespace gfx {
class Surface;
}
extern gfx::Surface* sceneSurfaceStub;  // what SceneSurface() returns; null at reset
extern bool circleRenderThrows;         // Circle::Render throws after recording itself
extern bool fluidLayerDraws;            // what Fluid::RenderLayer returns; true at reset

void ResetDemoState();  // clock at 10 MHz, beat clock set, nothing running, empty record
