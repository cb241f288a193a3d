// Cost of the post-processing chain per captured frame: the real effect against its floor (the
// same passes with pass-through shaders, as `--Benchmark` has it), each after the scene target is
// filled and followed by the read-back that capture does anyway; and the read-back alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/support/ChainStage.h"
#include "tests/support/Pictures.h"

namespace {

enum Variant { ReadBackOnly, Floor, Chain };

// The composition settings the show uses, from the commonest to the dearest final pass.
enum Look { SteadyGlow, BeatGlowAndGrain, DoubleImage, BlurredPicture };

void SetLook(Look look)
{
    composition = CompositionParameters{};
    composition.glowMode = look == BeatGlowAndGrain ? GlowMode::BeatAccent : GlowMode::Steady;
    composition.noiseMode = look == BeatGlowAndGrain ? NoiseMode::BeatPulse
                            : look == DoubleImage    ? NoiseMode::Constant
                                                     : NoiseMode::None;
    if (look == DoubleImage)
        composition.zoom2 = {0.6667f, 0.6667f};
    composition.blurModeFinal = look == BlurredPicture;
}

// Arguments: width, height, variant, look. Capture mode: a hidden window, the scene target filled,
// the chain run onto the back buffer, the back buffer read.
void PostProcessFrame(benchmark::State& state)
{
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    const auto variant = Variant(state.range(2));
    const ChainStage stage(width, height, ZORVEX_BIN_DIR);
    if (!stage.Ready() || (variant == Floor && !LoadPostProcessFloor())) {
        state.SkipWithError("no OpenGL context or no chain data");
        return;
    }
    SetLook(Look(state.range(3)));
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        if (variant == Floor) {
            RunPostProcessFloor();
        } else {
            device->SetRenderTarget(0, SceneSurface());
            device->Clear(gfx::ClearTarget, 0xFF8040C0, 1.0f, 0);
            device->SetRenderTarget(0, device->GetBackBuffer());
            if (variant == Chain)
                RunPostProcess();
        }
        pictures::ReadBackBuffer(*device, rgb);
    }
}
BENCHMARK(PostProcessFrame)
    ->ArgNames({"w", "h", "variant", "look"})
    ->Args({1280, 720, ReadBackOnly, SteadyGlow})
    ->ArgsProduct({{1280}, {720}, {Floor, Chain}, {SteadyGlow, BeatGlowAndGrain, DoubleImage, BlurredPicture}})
    ->Args({1920, 1080, ReadBackOnly, SteadyGlow})
    ->ArgsProduct({{1920}, {1080}, {Floor, Chain}, {SteadyGlow, BeatGlowAndGrain, DoubleImage, BlurredPicture}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
