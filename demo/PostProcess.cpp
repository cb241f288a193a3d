/*
 * Turns the drawn scene into the shown picture: its bright parts go to a quarter-size glow
 * texture, are blurred across and down, and join the scene and the noise in a last pass. The scene
 * has to be drawn to SceneSurface first; when that is null, RunPostProcess draws nothing.
 * ComputePostProcessInputs derives the numbers from the demo clock and `composition`, and RunChain
 * carries them through the passes. The benchmark's floor sends the same passes through another
 * effect.
 */
#include "demo/PostProcess.h"

#include "core/DemoRandom.h"
#include "core/Settings.h"
#include "core/DemoClock.h"
#include "core/StageTimes.h"
#include "demo/ScreenPass.h"

#include <cmath>
#include <cstring>

CompositionParameters composition;

namespace {

std::unique_ptr<gfx::Effect> postEffect;
std::unique_ptr<gfx::Effect> floorEffect;
std::unique_ptr<gfx::Texture> noiseTexture;
std::unique_ptr<gfx::Texture> sceneTexture;
std::unique_ptr<gfx::Texture> glowTexture;
std::unique_ptr<gfx::Texture> scratchTexture;
gfx::Surface* sceneSurface = nullptr;
gfx::Surface* glowSurface = nullptr;
gfx::Surface* scratchSurface = nullptr;
int32_t quarterWidth = 0;
int32_t quarterHeight = 0;
float texelWidth = 0.0f;
float texelHeight = 0.0f;

// Every pass draws with `effect`: the chain's own, or the pass-through one of the floor.
void BrightPass(gfx::Effect& effect, float level, float glowA, float glowB)
{
    const RenderTargetScope scope(glowSurface);
    effect.SetTexture("g_Texture", sceneTexture.get());
    effect.SetVector("g_BrightParams", {level, glowA, glowB, 0.0f});
    DrawScreenPass(effect, "Bright", quarterWidth, quarterHeight);
}

// For the blurred final look the blur carries the picture's luma in alpha beside the glow; the
// other looks do not pay for it.
void BlurPass(gfx::Effect& effect, gfx::Surface* target, float dx, float dy, gfx::Texture* source, bool carryLuma)
{
    const RenderTargetScope scope(target);
    effect.SetTexture("g_Texture", source);
    effect.SetFloat("g_CarryLuma", carryLuma ? 1.0f : 0.0f);
    // dx and dy count texels of the quarter-size textures: at a width of 480, dx = 1 becomes
    // 1/480, about 0.0021.
    effect.SetVector("g_TexOffset", {static_cast<float>(double(dx) * texelWidth),
                                     static_cast<float>(double(dy) * texelHeight), 0.0f, 0.0f});
    DrawScreenPass(effect, "Blur", quarterWidth, quarterHeight);
}

void FinalPass(gfx::Effect& effect, const NoiseParams& noise, bool useBlurModeFinal, const gfx::Matrix& m1,
               const gfx::Matrix& m2, float r1, float r2)
{
    // How often the noise tile repeats over the screen: at 1920 x 1080 the tile is about 720
    // pixels square, which gives about 2.67 across and 1.5 down. r1 and r2 travel in the same
    // vector.
    effect.SetVector("g_NoiseTexFactor_Bias",
                     {static_cast<float>(double(settings.screenWidth) / noise.tileWidth),
                      static_cast<float>(double(settings.screenHeight) / noise.tileHeight), r1, r2});
    effect.SetVector("g_NoiseColor", {noise.red, noise.green, noise.blue, noise.alpha});
    const char* technique = FinalTechnique(useBlurModeFinal, m1, m2);
    effect.SetTexture("g_Texture", sceneTexture.get());
    effect.SetTexture("g_BlurTexture", glowTexture.get());
    effect.SetTexture("g_NoiseTexture", noiseTexture.get());
    effect.SetMatrix("g_TexTransform", m1);
    if (std::strcmp(technique, "MultiSampleFinal") == 0)
        effect.SetMatrix("g_TexTransform2", m2);
    DrawScreenPass(effect, technique, settings.screenWidth, settings.screenHeight);
}

// The blur goes from glow to scratch and back, so no pass reads the texture it draws to, and the
// final pass finds the result in the glow texture. Each mark follows its pass because it books the
// time since the mark before.
void RunChain(gfx::Effect& effect, const PostProcessInputs& in, bool useBlurModeFinal, float r1, float r2)
{
    BrightPass(effect, 1.0f, in.glowA, in.glowB);
    MarkStage(StageGroup::Chain, "bright");
    BlurPass(effect, scratchSurface, 1.0f, 0.0f, glowTexture.get(), useBlurModeFinal);
    MarkStage(StageGroup::Chain, "blur h");
    BlurPass(effect, glowSurface, 0.0f, 1.0f, scratchTexture.get(), useBlurModeFinal);
    MarkStage(StageGroup::Chain, "blur v");
    FinalPass(effect, in.noise, useBlurModeFinal, in.m1, in.m2, r1, r2);
    MarkStage(StageGroup::Chain, "final");
}

bool SameMatrix(const gfx::Matrix& a, const gfx::Matrix& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

// The tolerance grows with z; near 1 it is about 0.0002, so 1.0001 counts as one and 1.001 does
// not.
bool NearOne(float z)
{
    return std::fabs(z - 1.0f) <= (std::fabs(z) + 1.0f) * 0.0001f;
}

}  // namespace

// Scales about the middle of the texture: zoom 0.9 puts 0.05 in the last row, so coordinate 0
// becomes 0.05, 1 becomes 0.95 and 0.5 stays. Zooms near 1 give the exact identity, which
// FinalTechnique looks for by plain equality.
gfx::Matrix TexTransform(Float2 zoom)
{
    if (NearOne(zoom.x) && NearOne(zoom.y))
        return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    return {{{zoom.x, 0, 0, 0}, {0, zoom.y, 0, 0}, {0, 0, 1, 0}, {0.5f - 0.5f * zoom.x, 0.5f - 0.5f * zoom.y, 0, 1}}};
}

const char* FinalTechnique(bool useBlurModeFinal, const gfx::Matrix& m1, const gfx::Matrix& m2)
{
    // Without a zoom the scene is read at whole texels, which a fetch does for less than a filter.
    const bool whole = SameMatrix(m1, TexTransform({1.0f, 1.0f}));
    // Blur mode is asked first, so m2 has no say in it.
    if (useBlurModeFinal)
        return whole ? "BlurModeFinal" : "ZoomedBlurModeFinal";
    if (!SameMatrix(m1, m2))
        return "MultiSampleFinal";
    return whole ? "Final" : "ZoomedFinal";
}

PostProcessInputs ComputePostProcessInputs()
{
    // One second in, beat is 2.2667 and its fraction 0.2667, so pulse is exp(-0.8), about 0.45; it
    // falls to about 0.05 just before the next beat and then jumps back to 1.
    const double beat = static_cast<double>(demoClock.now) / static_cast<double>(demoClock.frequency) * 2.2666667;
    const float pulse = static_cast<float>(std::exp((beat - std::floor(beat)) * -3.0));
    PostProcessInputs in;
    const float tile = static_cast<float>(double(settings.screenHeight) * 0.6667);
    const NoiseMode noise = composition.noiseMode;
    const float colour = noise == NoiseMode::Constant ? 0.1f : noise == NoiseMode::BeatPulse ? pulse : 0.0f;
    in.noise = {tile, tile, colour, colour, colour, colour};
    const GlowMode glow = composition.glowMode;
    in.glowA = glow == GlowMode::Steady || glow == GlowMode::BeatAccent ? 1.5f : 0.0f;
    in.glowB = glow == GlowMode::BeatAccent ? 2.0f * pulse : 0.0f;
    in.m1 = TexTransform(composition.zoom1);
    in.m2 = TexTransform(composition.zoom2);
    return in;
}

void LoadPostProcess()
{
    postEffect = gfx::CreateEffectFromFile(*device, "Data/Postprocess.fo", "playing without the glow and the grain");
    noiseTexture = gfx::CreateTextureFromFile(*device, "Data/Noise.dds", "playing without the grain");
    const PresentParameters& p = settings.presentParameters;
    // Whole division: 1366 gives 341. The sizes come from the presentation block, which must be
    // filled in by now, and stay fixed until the next load.
    quarterWidth = static_cast<int32_t>(p.BackBufferWidth) / 4;
    quarterHeight = static_cast<int32_t>(p.BackBufferHeight) / 4;
    texelWidth = static_cast<float>(1.0 / quarterWidth);
    texelHeight = static_cast<float>(1.0 / quarterHeight);
    glowTexture = device->CreateTexture(quarterWidth, quarterHeight, 1, gfx::Pool::RenderTarget, gfx::Format::A8R8G8B8);
    scratchTexture = device->CreateTexture(quarterWidth, quarterHeight, 1, gfx::Pool::RenderTarget,
                                           gfx::Format::A8R8G8B8);
    sceneTexture = device->CreateTexture(p.BackBufferWidth, p.BackBufferHeight, 1, gfx::Pool::RenderTarget,
                                         gfx::Format::A8R8G8B8);
    glowSurface = glowTexture ? glowTexture->GetSurfaceLevel(0) : nullptr;
    scratchSurface = scratchTexture ? scratchTexture->GetSurfaceLevel(0) : nullptr;
    sceneSurface = sceneTexture ? sceneTexture->GetSurfaceLevel(0) : nullptr;
}

void ReleasePostProcess()
{
    // The surface pointers are cleared before the textures they came from go, so none is left
    // dangling.
    floorEffect.reset();
    sceneSurface = nullptr;
    scratchSurface = nullptr;
    glowSurface = nullptr;
    sceneTexture.reset();
    scratchTexture.reset();
    glowTexture.reset();
    noiseTexture.reset();
    postEffect.reset();
}

gfx::Surface* SceneSurface()
{
    // Without the chain's effect the scene is drawn straight onto the back buffer.
    return postEffect && glowSurface && scratchSurface ? sceneSurface : nullptr;
}

void RunPostProcess()
{
    const PostProcessInputs in = ComputePostProcessInputs();
    if (!SceneSurface()) {
        // Keep the generator's sequence as if the chain had run.
        DemoRandom::NextFloat();
        DemoRandom::NextFloat();
        return;
    }
    // Two statements, not two arguments: the order in which arguments are evaluated is not fixed,
    // and r1 must get the first draw.
    const float r1 = DemoRandom::NextFloat();
    const float r2 = DemoRandom::NextFloat();
    RunChain(*postEffect, in, composition.blurModeFinal, r1, r2);
}

// Call after LoadPostProcess: SceneSurface also asks for the chain's own effect and surfaces,
// though the floor draws with another effect.
bool LoadPostProcessFloor()
{
    floorEffect = gfx::CreateEffectFromFile(*device, "Data/PassThrough.fo", "the benchmark cannot run without it");
    return floorEffect && SceneSurface();
}

// Call after LoadPostProcessFloor has returned true. The blur-mode look is left off here whatever
// `composition` says.
void RunPostProcessFloor()
{
    {
        // The inner block ends this scope before the chain starts, because the bright pass reads
        // the texture cleared here.
        const RenderTargetScope scope(sceneSurface);
        device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
    }
    MarkStage(StageGroup::Scene, "clear");
    // No random draws: the show's sequence must not notice the floor.
    RunChain(*floorEffect, ComputePostProcessInputs(), false, 0.0f, 0.0f);
}
