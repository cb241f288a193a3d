/*
 * Pins the order in which the switchboard loads, updates, draws, stops and releases the parts of
 * the demo. Each scenario resets the shared state, sets the scene kind and the fluid flag, makes
 * one switchboard call or a few, and compares the recorded list with the expected one. Since the
 * lists are compared in full, an extra, missing or swapped call fails the test.
 */
#include "tests/demo/switchboard/RecordingStubs.h"

#include "core/DemoClock.h"
#include "demo/Overlay.h"
#include "demo/PostProcess.h"
#include "demo/Switchboard.h"
#include "demo/Timeline.h"
#include "core/Settings.h"
#include "tests/support/RecordingDevice.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

TEST(Switchboard, LoadAllRunsInOrderAndStartsTheFluid)
{
    ResetDemoState();
    demoClock.ticksPerBeat = 0;  // LoadAll sets the beat clock itself
    LoadAll();
    EXPECT_THAT(calls, ElementsAre("StartMusicPaused", "LoadOverlay", "Circle::Load", "Totem::Load 0", "Totem::Load 1",
                                   "Landscape::Load 0", "Landscape::Load 1", "Landscape::Load 2", "Landscape::Load 3",
                                   "LoadPostProcess", "Fluid::Load", "Frame::Load 0", "Frame::Load 1", "Frame::Load 2",
                                   "Frame::Load 3", "Frame::Load 4", "Frame::Load 5", "Frame::Load 6", "Fluid::Start"));
    // The list above has 19 entries, and Fluid::Start counts as a step too. A part added to the
    // loading without a matching step count fails here.
    EXPECT_EQ(LoadStepCount(), calls.size());  // one step per part
    // At 10 MHz this is about 0.4412 seconds per beat.
    EXPECT_EQ(demoClock.ticksPerBeat, 4411764);
    EXPECT_EQ(sceneKind, SceneKind::None);
    EXPECT_TRUE(fluidActive);
    // The music waits, paused, for the show to begin.
    calls.clear();
    StartShow();
    EXPECT_THAT(calls, ElementsAre("UnpauseMusic"));
}

TEST(Switchboard, ReleaseAllStopsThenReleasesInOrder)
{
    ResetDemoState();
    sceneKind = SceneKind::Totem;
    fluidActive = true;
    ReleaseAll();
    // Both stops come before the first release, so nothing is freed while it is still running. The
    // releases then go in exactly the reverse of the loading order, from Frame back to the music.
    EXPECT_THAT(calls, ElementsAre("Fluid::Stop", "Totem::Stop", "Frame::Release", "Fluid::Release",
                                   "ReleasePostProcess", "Landscape::Release", "Totem::Release", "Circle::Release",
                                   "ReleaseOverlay", "ReleaseMusic"));
}

TEST(Switchboard, StopCurrentSceneResetsCompositionAndIsHarmlessTwice)
{
    ResetDemoState();
    sceneKind = SceneKind::Circle;
    fluidActive = true;
    composition.glowMode = GlowMode::BeatAccent;
    composition.noiseMode = NoiseMode::Constant;
    composition.blurModeFinal = true;
    overlay.overlayStrength = 1.0f;
    composition.zoom1 = {0.5f, 0.5f};
    composition.zoom2 = {0.6f, 0.6f};
    StopCurrentScene();
    StopCurrentScene();
    // The second call stops the circle again because sceneKind is unchanged, but not the fluid,
    // whose flag the first call has already cleared.
    EXPECT_THAT(calls, ElementsAre("Fluid::Stop", "Circle::Stop", "Circle::Stop"));
    EXPECT_FALSE(fluidActive);
    EXPECT_EQ(composition.glowMode, GlowMode::Steady);
    EXPECT_EQ(composition.noiseMode, NoiseMode::None);
    EXPECT_FALSE(composition.blurModeFinal);
    EXPECT_EQ(overlay.overlayStrength, 0.0f);
    EXPECT_EQ(composition.zoom1.x, 1.0f);
    EXPECT_EQ(composition.zoom2.y, 1.0f);
    EXPECT_EQ(sceneKind, SceneKind::Circle);  // the caller sets the next kind
}

TEST(Switchboard, UpdateFrameOrderAndMissedBeatsInjectedInOneFrame)
{
    ResetDemoState();
    timeline.timelineState = 1000;  // no cue due before beat 48
    sceneKind = SceneKind::Landscape;
    fluidActive = true;
    demoClock.nextInject = demoClock.ticksPerBeat;
    demoClock.now = 3 * demoClock.ticksPerBeat;  // three beats due
    UpdateFrame();
    EXPECT_THAT(calls, ElementsAre("Landscape::Update", "Fluid::Update", "Fluid::Inject", "Fluid::Inject",
                                   "Fluid::Inject", "UpdateOverlayKeys", "UpdateMusic"));
    // Injections fall due at beats 1, 2 and 3. The one due exactly now is included, and each moves
    // the due time on by one beat, which leaves beat 4.
    EXPECT_EQ(demoClock.nextInject, 4 * demoClock.ticksPerBeat);
}

TEST(Switchboard, RenderSceneDrawsFluidOverScenesButUnderTheTotem)
{
    struct Case {
        SceneKind kind;
        bool fluid;
        std::vector<std::string> expected;
        bool layerDraws = true;  // false: the fluid runs without its effect
    };
    // The recorded colour is a decimal number, so opaque black reads "Clear 4278190080".
    const std::string black = "Clear " + std::to_string(0xFF000000u);
    // The frame needs one background. Circle, Frame and Landscape draw first and the fluid goes
    // over them, so no clear is expected, even if the layer fails. With Totem or None the fluid
    // itself is the background, and a clear takes its place when it is off or returns false. A
    // clear after a failed layer must still come before Totem::Render, or it would wipe the totem.
    const Case cases[] = {
        {SceneKind::Circle, true, {"Circle::Render", "Fluid::RenderLayer", "DrawOverlay", "DrawCredits"}},
        {SceneKind::Frame, false, {"Frame::Render", "DrawOverlay", "DrawCredits"}},
        {SceneKind::Totem, true, {"Fluid::RenderLayer", "Totem::Render", "DrawOverlay", "DrawCredits"}},
        {SceneKind::Totem, false, {black, "Totem::Render", "DrawOverlay", "DrawCredits"}},
        {SceneKind::Landscape, true, {"Landscape::Render", "Fluid::RenderLayer", "DrawOverlay", "DrawCredits"}},
        {SceneKind::FluidTunnel, true, {"Fluid::RenderTunnel", "DrawOverlay", "DrawCredits"}},
        {SceneKind::None, true, {"Fluid::RenderLayer", "DrawOverlay", "DrawCredits"}},
        {SceneKind::None, false, {black, "DrawOverlay", "DrawCredits"}},
        // Where the fluid is the background and cannot draw, the frame is cleared as without it.
        {SceneKind::None, true, {"Fluid::RenderLayer", black, "DrawOverlay", "DrawCredits"}, false},
        {SceneKind::Totem, true, {"Fluid::RenderLayer", black, "Totem::Render", "DrawOverlay", "DrawCredits"}, false},
        {SceneKind::Circle, true, {"Circle::Render", "Fluid::RenderLayer", "DrawOverlay", "DrawCredits"}, false},
    };
    for (const Case& c : cases) {
        ResetDemoState();
        // Set after the reset, which would otherwise put these three back to their defaults.
        sceneKind = c.kind;
        fluidActive = c.fluid;
        fluidLayerDraws = c.layerDraws;
        RenderScene();
        EXPECT_EQ(calls, c.expected) << static_cast<int>(c.kind);
    }
}

TEST(Switchboard, ComposeFrameRestoresTheTargetBeforePostProcessing)
{
    ResetDemoState();
    sceneKind = SceneKind::Circle;
    ComposeFrame();
    // The reset leaves the scene surface null, so no target is set before the scene is drawn. The
    // target is still set back once, after the credits and before RunPostProcess.
    EXPECT_THAT(calls, ElementsAre("GetRenderTarget", "Circle::Render", "DrawOverlay", "DrawCredits", "SetRenderTarget",
                                   "RunPostProcess"));
}

// With the post-processing targets present the scene is drawn into the scene target, and the
// back buffer is render target 0 again afterwards, also when the scene's render throws.
TEST(Switchboard, ComposeFrameRestoresTheBackBufferAlsoWhenTheSceneThrows)
{
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "returns");
        ResetDemoState();
        // The cast holds because the reset has just installed a RecordingDevice. It has to follow
        // the reset, which destroys the previous device.
        auto& recorder = static_cast<RecordingDevice&>(*device);
        RecordingDevice::StandInSurface sceneTarget;
        sceneSurfaceStub = &sceneTarget;
        sceneKind = SceneKind::Circle;
        circleRenderThrows = throws;
        if (throws) {
            EXPECT_THROW(ComposeFrame(), std::runtime_error);
            // The exception reaches the caller, and overlay, credits and post-processing are
            // skipped. The second SetRenderTarget is therefore made while the exception unwinds.
            EXPECT_THAT(calls, ElementsAre("GetRenderTarget", "SetRenderTarget", "Circle::Render", "SetRenderTarget"));
        } else {
            ComposeFrame();
            EXPECT_THAT(calls, ElementsAre("GetRenderTarget", "SetRenderTarget", "Circle::Render", "DrawOverlay",
                                           "DrawCredits", "SetRenderTarget", "RunPostProcess"));
        }
        // The list shows only that a target was set, not which one, so the surface itself is
        // compared here for both outcomes.
        EXPECT_EQ(recorder.renderTarget, &recorder.backBuffer);
    }
}
