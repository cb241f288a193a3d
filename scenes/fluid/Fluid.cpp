/*
 * Runs the fluid's solver and draws its dye, either as a flat quad over the screen or as the
 * lining of a tunnel with a flare at its end. One resources record and one state record serve all
 * the functions here. Load must come before Start, because the solver's time step is derived from
 * the tick count Load computes. Update and Inject then change the solver's fields, and both render
 * functions copy the dye into the texture before drawing. Without a solver, Update, Inject and the
 * upload do nothing.
 */
#include "scenes/fluid/Fluid.h"

#include "core/DemoRandom.h"
#include "core/HsvToRgb.h"
#include "core/Settings.h"
#include "core/DemoClock.h"
#include "core/SceneState.h"
#include "core/Matrix.h"
#include "core/StageTimes.h"
#include "scenes/fluid/FluidGeometry.h"
#include "scenes/fluid/FluidState.h"
#include "scenes/fluid/FluidTexture.h"
#include "platform/EffectPass.h"

#include <cmath>

namespace Fluid {

namespace {

FluidResources resources;
FluidState state;

constexpr int32_t SplatRadius = 16;

// The fluid texture shows the dye as it is now.
void UploadDye()
{
    if (resources.fluidTexture && state.solver)
        UploadFluidTexture(*resources.fluidTexture, *state.solver);
}

}  // namespace

FluidResources& Resources()
{
    return resources;
}

FluidState& State()
{
    return state;
}

void Load()
{
    // The cast drops any fraction of a tick: a clock of 10,000,000 ticks per second gives 500,000
    // ticks per step.
    resources.stepTicks = static_cast<int64_t>(static_cast<long double>(demoClock.frequency) *
                                               static_cast<long double>(0.05f));
    resources.effect = gfx::CreateEffectFromFile(*device, "Data/FluidSim.fo",
                                                 "playing without the fluid and the tunnel");
    resources.flareTexture = gfx::CreateTextureFromFile(*device, "Data/Flare.dds",
                                                        "playing without the tunnel's flare");
    resources.fluidTexture = device->CreateTexture(FluidGridSize, FluidGridSize, 1, gfx::Pool::Dynamic,
                                                   gfx::Format::X8R8G8B8);
}

void Release()
{
    state = {};
    resources.flareTexture.reset();
    resources.effect.reset();
    resources.fluidTexture.reset();
}

void Start()
{
    // A fresh record also zeroes nextStepTick, so the first Update steps at once, and sets the
    // layer colour back to white.
    state = {};
    state.solver = CreateFluidSolver(resources.stepTicks, 1e-6f, 1e-5f);
    demoClock.nextInject = demoClock.now + demoClock.injectInterval;
    fluidActive = true;
}

void Stop()
{
    state = {};
}

void Update()
{
    if (!state.solver)
        return;
    FluidSolver& solver = *state.solver;
    const int64_t now = demoClock.now;
    const int64_t stepTicks = resources.stepTicks;
    if (state.nextStepTick == 0) {
        StepFluid(solver);
        state.nextStepTick = now + stepTicks;
        return;
    }
    // With steps of 50 ticks and the next due at 100, a frame at 120 steps once and leaves 150
    // due, keeping the original rhythm. A frame at 160 steps twice, and the schedule then restarts
    // from the frame's own time, at 210.
    for (int step = 0; step < 2; ++step) {
        if (now < state.nextStepTick)
            return;
        StepFluid(solver);
        state.nextStepTick += stepTicks;
    }
    // A slow frame: the steps it missed are dropped rather than made up.
    state.nextStepTick = now + stepTicks;
}

void Inject()
{
    if (!state.solver)
        return;
    FluidSolver& solver = *state.solver;
    // The order of the draws is fixed: centre column, centre row, velocity x, velocity y, hue.
    const int32_t cx = static_cast<int32_t>(DemoRandom::NextInRange(FluidGridSize - SplatRadius - 1, SplatRadius));
    const int32_t cy = static_cast<int32_t>(DemoRandom::NextInRange(FluidGridSize - SplatRadius - 1, SplatRadius));
    const float vx = DemoRandom::NextFloat() * 0.6f - 0.3f;
    const float vy = DemoRandom::NextFloat() * 0.6f - 0.3f;
    ColourValue colour{0.0f, 0.0f, 0.0f, 1.0f};
    // Only a coloured splat draws a hue, so it takes five random numbers and a black one four. A
    // black splat fades the dye under it towards zero.
    if (solver.colourToggle)
        colour = HsvToRgb(DemoRandom::NextFloat(), 1.0f, 1.0f);
    solver.colourToggle = !solver.colourToggle;

    for (int32_t r = cy - SplatRadius; r < cy + SplatRadius; ++r)
        for (int32_t c = cx - SplatRadius; c < cx + SplatRadius; ++c) {
            const float distance = std::sqrt(static_cast<float>((cy - r) * (cy - r) + (cx - c) * (cx - c)));
            // The factor is 1 / SplatRadius and must change with it. The weight falls from 1 at
            // the centre to 0 at 16 cells: at distance 8 it is 0.5, so a dye of 0.2 under a colour
            // of 1 becomes 0.6. Cells in the square's corners come out negative and are skipped,
            // which leaves a disc.
            const float w = 1.0f - distance * 0.0625f;
            if (w <= 0.0f)
                continue;
            const int32_t i = r * FluidGridSize + c;
            solver.dyeRed[i] = colour.r * w + solver.dyeRed[i] * (1.0f - w);
            solver.dyeGreen[i] = colour.g * w + solver.dyeGreen[i] * (1.0f - w);
            solver.dyeBlue[i] = colour.b * w + solver.dyeBlue[i] * (1.0f - w);
            // Velocity replaces the old value at full strength across the disc, while the dye is
            // blended.
            solver.velocityX[i] = vx;
            solver.velocityY[i] = vy;
        }
}

bool RenderLayer()
{
    UploadDye();
    MarkStage(StageGroup::Scene, "dye upload");
    // Set before the effect check, so blending is off even when this returns false.
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    if (!resources.effect)
        return false;
    gfx::Effect& effect = *resources.effect;
    effect.SetTexture("g_Texture", resources.fluidTexture.get());
    effect.SetVector("g_Color", state.layerColour);
    device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
    effect.SetTechnique("FluidSim");
    const auto quad = BuildLayerQuad(settings.screenWidth, settings.screenHeight);
    {
        const gfx::EffectPass pass(effect);
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(LayerVertex));
        device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    }
    return true;
}

void RenderTunnel(float amplitudeX, float amplitudeY, float scrollSpeed, float swing, float frequencyX,
                  float frequencyY)
{
    // Clearing comes before the effect check, so without an effect the frame is black.
    device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
    UploadDye();
    MarkStage(StageGroup::Scene, "dye upload");
    if (!resources.effect)
        return;
    gfx::Effect& effect = *resources.effect;

    const double seconds = DemoSeconds();
    const auto tunnel = BuildTunnelMesh(seconds, swing, scrollSpeed);
    const gfx::Matrix view = TunnelView(seconds, amplitudeX, amplitudeY, frequencyX, frequencyY);
    const gfx::Matrix viewProjection = Multiply(view, TunnelProjection(settings.screenWidth / settings.screenHeight));
    // Linear fog y + x * depth: 1 at the eye, 0 at the tunnel's far end.
    const gfx::Vector4 fogFactors{-1.0f / TunnelLength, 1.0f, 0.0f, 0.0f};
    const gfx::Vector4 auxParams{4.0f, static_cast<float>(0.5 * BeatPulse()), 0.0f, 0.0f};

    effect.SetTexture("g_Texture", resources.fluidTexture.get());
    effect.SetMatrix("g_WorldViewProj", viewProjection);
    effect.SetVector("g_FogFactors", fogFactors);
    effect.SetVector("g_AuxParams", auxParams);
    effect.SetTechnique("Tunnel");
    {
        const gfx::EffectPass pass(effect);
        device->SetFVF(gfx::VertexFormat::XyzTex1);
        // A strip has two triangles fewer than vertices: 33 pairs make 66 vertices and 64
        // triangles.
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2 * TunnelSegments, tunnel.data(),
                                sizeof(TunnelVertex));
    }
    MarkStage(StageGroup::Scene, "tunnel");

    // Built from the same view as the tunnel, so the square faces this frame's camera. The matrix
    // and vertex format set for the tunnel serve this draw too; only the texture and technique
    // change.
    const auto flare = BuildFlareQuad(view);
    effect.SetTexture("g_Texture", resources.flareTexture.get());
    effect.SetTechnique("Flare");
    {
        const gfx::EffectPass pass(effect);
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, flare.data(), sizeof(TunnelVertex));
    }
}

}  // namespace Fluid
