#include "demo/Switchboard.h"

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "core/StageTimes.h"
#include "demo/Music.h"
#include "demo/Overlay.h"
#include "demo/PostProcess.h"
#include "demo/ScreenPass.h"
#include "platform/Graphics.h"
#include "scenes/fluid/Fluid.h"

#include <iterator>

namespace {

struct Resources {
    void (*load)(int part);
    int parts;
    void (*release)();
};

Resources ResourcesOf(SceneKind kind)
{
    const SceneEntry& scene = SceneEntryFor(kind);
    return {scene.load, scene.loadParts, scene.release};
}

// Loaded in this order and released in the reverse one; the chain and the overlay sit between
// the scenes.
const Resources resources[] = {
    {[](int) { LoadOverlay(); }, 1, ReleaseOverlay},
    ResourcesOf(SceneKind::Circle),
    ResourcesOf(SceneKind::Totem),
    ResourcesOf(SceneKind::Landscape),
    {[](int) { LoadPostProcess(); }, 1, ReleasePostProcess},
    ResourcesOf(SceneKind::FluidTunnel),
    ResourcesOf(SceneKind::Frame),
};

void ClearToBlack()
{
    device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
}

}  // namespace

size_t LoadStepCount()
{
    size_t steps = 2;  // the music, and the opening scene
    for (const Resources& r : resources)
        steps += size_t(r.parts);
    return steps;
}

void RunLoadStep(size_t step)
{
    if (step == 0) {
        StartMusicPaused();
        InitBeatClock();
        return;
    }
    size_t first = 1;  // the step of the resources' first part
    // Walks the table until `step` falls inside an entry's range: step 1 is the overlay, step 2
    // the Circle, step 3 the Totem's part 0.
    for (const Resources& r : resources) {
        if (step < first + size_t(r.parts)) {
            r.load(int(step - first));
            return;
        }
        first += size_t(r.parts);
    }
    // Until the first cue the fluid shows alone.
    ChangeScene(SceneKind::None);
}

void LoadAll()
{
    for (size_t step = 0; step < LoadStepCount(); ++step)
        RunLoadStep(step);
}

void StartShow()
{
    UnpauseMusic();
}

void ReleaseAll()
{
    // The running scene is stopped while its resources still exist.
    StopCurrentScene();
    for (auto r = std::rbegin(resources); r != std::rend(resources); ++r)
        r->release();
    ReleaseMusic();
}

void StopCurrentScene()
{
    // Every scene change passes through here, so a cue that wants a special look must set it after
    // calling ChangeScene.
    composition = CompositionParameters{};
    overlay.overlayStrength = 0.0f;  // the credits keep their row
    if (fluidActive) {
        fluidActive = false;
        Fluid::Stop();
    }
    const SceneEntry& scene = SceneEntryFor(sceneKind);
    if (scene.stop)
        scene.stop();
}

void ChangeScene(SceneKind next, const SceneStart& start)
{
    StopCurrentScene();
    sceneKind = next;
    const SceneEntry& scene = SceneEntryFor(next);
    // For an Over kind the fluid stays off, since StopCurrentScene has just ended any that was
    // running.
    if (scene.fluid != FluidLayer::Over)
        Fluid::Start();
    if (scene.start)
        scene.start(start);
}

void UpdateFrame()
{
    const SceneEntry& scene = SceneEntryFor(sceneKind);
    if (scene.update)
        scene.update();
    if (fluidActive) {
        Fluid::Update();
        // Missed beats are made up, one injection each.
        while (demoClock.now >= demoClock.nextInject) {
            Fluid::Inject();
            // Advances from the due time, not from now, so injections stay on the beat grid: with
            // an interval of 10, due at 100 and now at 125, three are made and the next is due at
            // 130.
            demoClock.nextInject += demoClock.injectInterval;
        }
    }
    UpdateOverlayKeys();
    UpdateMusic();
}

void RenderScene()
{
    const SceneEntry& scene = SceneEntryFor(sceneKind);
    if (scene.fluid == FluidLayer::Background) {
        // A fluid that cannot draw leaves the frame as if it did not run.
        if (!fluidActive || !Fluid::RenderLayer())
            ClearToBlack();
        MarkStage(StageGroup::Scene, "fluid layer");
    }
    if (scene.render)
        scene.render();
    MarkStage(StageGroup::Scene, "draw");
    if (scene.fluid == FluidLayer::Over && fluidActive) {
        Fluid::RenderLayer();
        MarkStage(StageGroup::Scene, "fluid layer");
    }
    DrawOverlay();
    DrawCredits();
    MarkStage(StageGroup::Overlay, "overlay");
}

void ComposeFrame()
{
    {
        // Without the post-processing targets the scene goes straight to the back buffer.
        const RenderTargetScope scope(SceneSurface());
        RenderScene();
    }
    // The scope has closed by now, so the final pass draws into the target that was current before
    // the scene.
    RunPostProcess();
}
