#pragma once
// The fluid's records, for the fluid's own files and its tests: what Load made, and the
// run-time state from Start to Stop.
#include <cstdint>
#include <memory>

#include "platform/Graphics.h"
#include "scenes/fluid/FluidSolver.h"

namespace Fluid {

// What Load made, until Release.
struct FluidResources {
    std::unique_ptr<gfx::Effect> effect;  // techniques "FluidSim", "Tunnel" and "Flare"
    std::unique_ptr<gfx::Texture> flareTexture;
    std::unique_ptr<gfx::Texture> fluidTexture;  // the dye, refilled whenever the fluid is drawn
    int64_t stepTicks = 0;                       // ticks per solver step (0.05 s)
};

// From Start to Stop; Stop puts a fresh record in place, which destroys the solver.
struct FluidState {
    std::unique_ptr<FluidSolver> solver;
    int64_t nextStepTick = 0;  // demo tick of the next step; 0 steps at the next update
    gfx::Vector4 layerColour{1.0f, 1.0f, 1.0f, 1.0f};
};

FluidResources& Resources();
FluidState& State();

}  // namespace Fluid
