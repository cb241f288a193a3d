/*
 * Tests the timeline, which compares the clock with a list of cues and starts scenes, sets effect
 * parameters, zooms before phrase boundaries and ends the show. timelineState holds the number of
 * the last cue fired, and UpdateTimeline goes on from there, so a test can jump into the show by
 * setting it together with the clock. Scene changes go through the real switchboard into the
 * recording stubs. UpdateTimeline returns true once the show is over.
 */
#include "tests/demo/switchboard/RecordingStubs.h"

#include "core/DemoClock.h"
#include "demo/Overlay.h"
#include "demo/PostProcess.h"
#include "demo/Switchboard.h"
#include "demo/Timeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using ::testing::ElementsAre;

namespace {

// Uses the whole-number beat length set by ResetDemoState, so it is valid only after a reset;
// Beat(32) is 32 * 4411764 = 141176448.
int64_t Beat(int64_t beat)
{
    return beat * demoClock.ticksPerBeat;
}
int64_t Seconds(double s)
{
    return static_cast<int64_t>(s * demoClock.frequency);
}

}  // namespace

TEST(Timeline, FirstCueFiresOnTheExactTick)
{
    ResetDemoState();
    // The tick is that of beat 32; one tick earlier the state must still be 0.
    demoClock.now = 141176448 - 1;
    UpdateTimeline();
    EXPECT_EQ(timeline.timelineState, 0u);
    demoClock.now = 141176448;
    UpdateTimeline();
    EXPECT_EQ(timeline.timelineState, 1000u);
    EXPECT_EQ(sceneKind, SceneKind::FluidTunnel);
}

TEST(Timeline, AStalledFrameFiresEveryDueCueInOrder)
{
    ResetDemoState();
    fluidActive = true;  // loading left the fluid running
    // Four cues are due by now: 1000, 2000, 3000 and 3010. They must all fire in this one update,
    // each stopping what the one before it started.
    demoClock.now = Beat(69);
    UpdateTimeline();
    EXPECT_EQ(timeline.timelineState, 3010u);
    EXPECT_THAT(calls, ElementsAre("Fluid::Stop", "Fluid::Start",      // 1000: tunnel
                                   "Fluid::Stop", "Circle::Start",     // 3000 (2000 only sets noise)
                                   "Circle::Stop", "Circle::Start"));  // 3010: restart
    EXPECT_EQ(composition.noiseMode, NoiseMode::None);                 // reset by the stop of cue 3000
}

TEST(Timeline, WholeShowVisitsEveryCueOnceInOrder)
{
    ResetDemoState();
    std::vector<uint32_t> states;
    bool over = false;
    // A step is 166666 ticks, about 26 to a beat, so cues at least a beat apart cannot share a
    // frame and each state is seen. The loop ends before demoLength, so the closing update is
    // never made and over stays false.
    for (demoClock.now = 0; demoClock.now < demoClock.demoLength; demoClock.now += Seconds(1.0 / 60)) {
        over = over || UpdateTimeline();
        if (states.empty() || states.back() != timeline.timelineState)
            states.push_back(timeline.timelineState);
    }
    const std::vector<uint32_t> expected = {0,     1000,  2000,  3000,  3010,  3020,  3030,  4000,  4500,  5000,  5500,
                                            6000,  7000,  7010,  7020,  7030,  8000,  8500,  9000,  10000, 10010, 10020,
                                            10030, 11000, 11500, 12000, 12500, 13000, 13010, 13020, 13030, 14000};
    EXPECT_EQ(states, expected);
    EXPECT_FALSE(over);
    EXPECT_EQ(sceneKind, SceneKind::Totem);
}

TEST(Timeline, CueParametersAndSceneStarts)
{
    struct Case {
        int beat;
        SceneKind kind;
        const char* start;
        int glow, noise;
        bool blur;
        float overlay;
    };
    // The tunnel has no start call of its own to look for, hence the null. Beats 232 and 240 show
    // the overlay strength being set and then reset by the next scene change.
    const Case cases[] = {
        {48, SceneKind::FluidTunnel, nullptr, 1, 2, false, 0.0f},
        {80, SceneKind::Frame, "Frame::Start(0)", 1, 0, false, 0.0f},
        {104, SceneKind::Landscape, "Landscape::Start(1)", 1, 0, false, 0.0f},
        {112, SceneKind::Totem, "Totem::Start(3.0,false)", 1, 0, false, 0.0f},
        {176, SceneKind::Circle, "Circle::Start", 1, 1, false, 0.0f},
        {200, SceneKind::Frame, "Frame::Start(5)", 2, 0, false, 0.0f},
        {216, SceneKind::Landscape, "Landscape::Start(3)", 1, 0, true, 0.0f},
        {232, SceneKind::Circle, "Circle::Start", 1, 0, false, 1.0f},
        {240, SceneKind::Totem, "Totem::Start(2.8,true)", 1, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        ResetDemoState();
        // The state begins at 0, so this one update also runs every earlier cue; the checks see
        // what the last one leaves behind.
        demoClock.now = Beat(c.beat) + 1;
        UpdateTimeline();
        EXPECT_EQ(sceneKind, c.kind) << c.beat;
        if (c.start) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), c.start), calls.end()) << c.beat;
        }
        EXPECT_EQ(composition.glowMode, GlowMode(c.glow)) << c.beat;
        EXPECT_EQ(composition.noiseMode, NoiseMode(c.noise)) << c.beat;
        EXPECT_EQ(composition.blurModeFinal, c.blur) << c.beat;
        EXPECT_EQ(overlay.overlayStrength, c.overlay) << c.beat;
    }
}

TEST(Timeline, PhraseZoomBeforeEveryBoundary)
{
    ResetDemoState();
    timeline.timelineState = 2000;
    const int64_t boundary = Beat(64);
    struct Case {
        double secondsLeft;
        float zoom;
    };
    // The zoom is 1 until about 0.3 seconds before the boundary and then jumps to about 0.89. From
    // there the figures fit 1 - 2/3 * (1 - 2t)^2 with t seconds left: 0.15 gives 1 - 2/3 * 0.49 =
    // 0.6733.
    const Case cases[] = {{0.31, 1.0f}, {0.2999, 0.8933f}, {0.15, 0.6733f}, {0.0001, 0.3336f}};
    for (const Case& c : cases) {
        timeline.timelineState = 2000;
        demoClock.now = boundary - Seconds(c.secondsLeft);
        // Stay before the boundary's cue so only the zoom is looked at.
        UpdateTimeline();
        EXPECT_NEAR(composition.zoom1.x, c.zoom, 1e-3) << c.secondsLeft;
        // Both zooms must be equal to the last bit, so that the final draw sees no difference
        // between them.
        EXPECT_EQ(composition.zoom1.x, composition.zoom2.y);
    }
    // Drops the zoom left by the last case and puts the state back to 0.
    ResetDemoState();
    demoClock.now = Beat(32) - Seconds(0.15);  // before the first cue: no zoom
    UpdateTimeline();
    EXPECT_EQ(composition.zoom1.x, 1.0f);
}

TEST(Timeline, SecondTunnelHoldsTheZoomsApart)
{
    ResetDemoState();
    demoClock.now = Beat(176) - Seconds(0.15);
    timeline.timelineState = 9000;
    UpdateTimeline();
    // Here only the second zoom moves; unequal zooms make FinalTechnique choose "MultiSampleFinal"
    // unless blur is on.
    EXPECT_EQ(composition.zoom1.x, 1.0f);
    EXPECT_FLOAT_EQ(composition.zoom2.x, 0.6667f);
}

TEST(Timeline, LastSecondFadesAndTheEndCloses)
{
    ResetDemoState();
    timeline.timelineState = 14000;
    demoClock.now = demoClock.demoLength - Seconds(1.5);
    UpdateTimeline();
    EXPECT_EQ(overlay.overlayStrength, 0.0f);
    demoClock.now = demoClock.demoLength - Seconds(0.25);
    EXPECT_FALSE(UpdateTimeline());  // the show goes on
    // With 0.25 seconds left, 0.75 of the last second has gone, and the strength is twice that.
    EXPECT_FLOAT_EQ(overlay.overlayStrength, 1.5f);

    // Set by hand because jumping to state 14000 ran no cue; without a scene kind there would be
    // no scene to stop.
    sceneKind = SceneKind::Totem;
    demoClock.now = demoClock.demoLength;
    EXPECT_TRUE(UpdateTimeline());  // the show is over: the caller closes the program
    EXPECT_EQ(calls.back(), "Totem::Stop");
    EXPECT_EQ(overlay.overlayStrength, 0.0f);  // stopped: composition reset
}
