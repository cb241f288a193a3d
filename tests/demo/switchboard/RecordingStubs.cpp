/*
 * Replaces the music, overlay, post-processing and scene functions with stubs that append their
 * name, and sometimes an argument, to one shared list. The recording device is given the same
 * list, so module calls and device calls appear in a single order that tests can compare as a
 * whole. A few globals steer what the stubs return or throw. ResetDemoState must run before each
 * scenario, because the list and the globals outlive a test.
 */
#include "tests/demo/switchboard/RecordingStubs.h"

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "demo/Music.h"
#include "demo/Overlay.h"
#include "demo/PostProcess.h"
#include "demo/Switchboard.h"
#include "demo/Timeline.h"
#include "platform/Graphics.h"
#include "scenes/circle/Circle.h"
#include "scenes/fluid/Fluid.h"
#include "scenes/frame/Frame.h"
#include "scenes/landscape/Landscape.h"
#include "scenes/totem/Totem.h"

#include "tests/support/RecordingDevice.h"

#include <memory>
#include <stdexcept>

std::vector<std::string> calls;

// Laid out by hand: one stub per line.
// clang-format off
namespace {
void Record(const std::string& call) { calls.push_back(call); }
}

CompositionParameters composition;
OverlayState overlay;

bool StartMusicPaused() { Record("StartMusicPaused"); return true; }
void UnpauseMusic() { Record("UnpauseMusic"); }
void UpdateMusic() { Record("UpdateMusic"); }
void ReleaseMusic() { Record("ReleaseMusic"); }
void LoadOverlay() { Record("LoadOverlay"); }
void ReleaseOverlay() { Record("ReleaseOverlay"); }
void DrawOverlay() { Record("DrawOverlay"); }
void DrawCredits() { Record("DrawCredits"); }
void UpdateOverlayKeys() { Record("UpdateOverlayKeys"); }
void LoadPostProcess() { Record("LoadPostProcess"); }
void ReleasePostProcess() { Record("ReleasePostProcess"); }
void RunPostProcess() { Record("RunPostProcess"); }
gfx::Surface* sceneSurfaceStub = nullptr;
// Not recorded, so asking for the surface never shows up in an expected list.
gfx::Surface* SceneSurface() { return sceneSurfaceStub; }
bool circleRenderThrows = false;
bool fluidLayerDraws = true;

namespace Circle {
void Load() { Record("Circle::Load"); }
void Release() { Record("Circle::Release"); }
void Start() { Record("Circle::Start"); }
void Stop() { Record("Circle::Stop"); }
void Update() { Record("Circle::Update"); }
void Render()
{
    Record("Circle::Render");
    if (circleRenderThrows)
        throw std::runtime_error("Circle::Render failed");
}
}  // namespace Circle
namespace Landscape {
void LoadPart(int part) { Record("Landscape::Load " + std::to_string(part)); }
void Release() { Record("Landscape::Release"); }
void Start(int v) { Record("Landscape::Start(" + std::to_string(v) + ")"); }
void Stop() { Record("Landscape::Stop"); }
void Update() { Record("Landscape::Update"); }
void Render() { Record("Landscape::Render"); }
}  // namespace Landscape
namespace Frame {
void LoadPart(int part) { Record("Frame::Load " + std::to_string(part)); }
void Release() { Record("Frame::Release"); }
void Start(int v) { Record("Frame::Start(" + std::to_string(v) + ")"); }
void Stop() { Record("Frame::Stop"); }
void Render() { Record("Frame::Render"); }
}  // namespace Frame
namespace Totem {
void LoadPart(int part) { Record("Totem::Load " + std::to_string(part)); }
void Release() { Record("Totem::Release"); }
void Start(float speed, bool banners)
{
    // Keeps the first three characters of the six-decimal text, which cuts rather than rounds:
    // 1.25 gives "1.250000" and is recorded as 1.2.
    Record("Totem::Start(" + std::to_string(speed).substr(0, 3) + (banners ? ",true)" : ",false)"));
}
void Stop() { Record("Totem::Stop"); }
void Update() { Record("Totem::Update"); }
void Render() { Record("Totem::Render"); }
}  // namespace Totem
namespace Fluid {
void Load() { Record("Fluid::Load"); }
void Release() { Record("Fluid::Release"); }
void Start()
{
    Record("Fluid::Start");
    // Unlike most stubs this one changes state: the fluid counts as running, and its first
    // injection is due one interval from now.
    fluidActive = true;
    demoClock.nextInject = demoClock.now + demoClock.injectInterval;
}
// Leaves fluidActive alone, so a test that finds it false after a stop has shown that the
// switchboard cleared it.
void Stop() { Record("Fluid::Stop"); }
void Update() { Record("Fluid::Update"); }
void Inject() { Record("Fluid::Inject"); }
bool RenderLayer()
{
    Record("Fluid::RenderLayer");
    return fluidLayerDraws;
}
void RenderTunnel(float, float, float, float, float, float) { Record("Fluid::RenderTunnel"); }
}  // namespace Fluid

void ResetDemoState()
{
    // The new clock has no frequency of its own to keep, so it is set before InitBeatClock, and
    // every reset gives the same beat length.
    demoClock = DemoClock{};
    demoClock.frequency = 10000000;
    InitBeatClock();
    timeline = TimelineState{};
    sceneKind = SceneKind::None;
    fluidActive = false;
    composition = CompositionParameters{};
    overlay = OverlayState{};
    device = std::make_unique<RecordingDevice>(calls);
    sceneSurfaceStub = nullptr;
    circleRenderThrows = false;
    fluidLayerDraws = true;
    // Cleared last, so nothing recorded while the state or the device was being replaced leaks
    // into the test.
    calls.clear();
}
// clang-format on
