#include "demo/Timeline.h"

#include "core/DemoClock.h"
#include "core/DemoRandom.h"
#include "demo/Overlay.h"
#include "demo/PostProcess.h"
#include "demo/Switchboard.h"

#include <algorithm>

TimelineState timeline;

namespace {

// The cues the timeline's own rules look at.
constexpr uint32_t FirstCue = 1000;  // the show leaves the credits for the first tunnel
constexpr uint32_t SecondTunnelCue = 9000;
constexpr uint32_t AfterSecondTunnelCue = 10000;
constexpr uint32_t LastCue = 14000;  // the final Totem, fading to the end

// Bypasses ChangeScene on purpose of effect: composition, overlay and fluid are left alone, so the
// constant grain set by cue 10000 lasts through the restarts that follow.
void RestartCircle()
{
    const SceneEntry& circle = SceneEntryFor(SceneKind::Circle);
    circle.stop();
    circle.start({});
}

// Beats and numbers must both rise down the table. A cue fires only if its number is above the
// last one fired, so one placed after a higher number would be skipped when both are due.
struct Cue {
    int64_t beat;
    uint32_t number;
    void (*run)();
};

// Laid out by hand: one cue per line, as the script reads.
// clang-format off
const Cue cues[] = {
    {32, FirstCue, [] { ChangeScene(SceneKind::FluidTunnel); }},
    {48, 2000, [] { composition.noiseMode = NoiseMode::BeatPulse; }},
    {64, 3000, [] { ChangeScene(SceneKind::Circle); }},
    {68, 3010, [] { RestartCircle(); }},
    {72, 3020, [] { RestartCircle(); }},
    {76, 3030, [] { RestartCircle(); }},
    {80, 4000, [] { ChangeScene(SceneKind::Frame, {.variant = 0}); }},
    {88, 4500, [] { ChangeScene(SceneKind::Frame, {.variant = 1}); }},
    {96, 5000, [] { ChangeScene(SceneKind::Landscape, {.variant = 0}); }},
    {104, 5500, [] { ChangeScene(SceneKind::Landscape, {.variant = 1}); }},
    {112, 6000, [] { ChangeScene(SceneKind::Totem, {.speed = 3.0f, .banners = false}); }},
    {128, 7000, [] { ChangeScene(SceneKind::Circle); }},
    {132, 7010, [] { RestartCircle(); }},
    {136, 7020, [] { RestartCircle(); }},
    {140, 7030, [] { RestartCircle(); }},
    {144, 8000, [] { ChangeScene(SceneKind::Frame, {.variant = 2}); }},
    {152, 8500, [] { ChangeScene(SceneKind::Frame, {.variant = 3}); }},
    {160, SecondTunnelCue, [] { ChangeScene(SceneKind::FluidTunnel); }},
    {176, AfterSecondTunnelCue, [] { ChangeScene(SceneKind::Circle); composition.noiseMode = NoiseMode::Constant; }},
    {180, 10010, [] { RestartCircle(); }},
    {184, 10020, [] { RestartCircle(); }},
    {188, 10030, [] { RestartCircle(); }},
    {192, 11000, [] { ChangeScene(SceneKind::Frame, {.variant = 4}); composition.glowMode = GlowMode::BeatAccent; }},
    {200, 11500, [] { ChangeScene(SceneKind::Frame, {.variant = 5}); composition.glowMode = GlowMode::BeatAccent; }},
    {208, 12000, [] { ChangeScene(SceneKind::Landscape, {.variant = 2}); }},
    {216, 12500, [] { ChangeScene(SceneKind::Landscape, {.variant = 3}); composition.blurModeFinal = true; }},
    {224, 13000, [] { ChangeScene(SceneKind::Circle); overlay.overlayStrength = 1.0f; }},
    {228, 13010, [] { RestartCircle(); overlay.overlayStrength = 1.0f; }},
    {232, 13020, [] { RestartCircle(); overlay.overlayStrength = 1.0f; }},
    {236, 13030, [] { RestartCircle(); overlay.overlayStrength = 1.0f; }},
    {240, LastCue, [] { ChangeScene(SceneKind::Totem, {.speed = 2.8f, .banners = true}); }},
};
// clang-format on

void UpdatePhraseZoom()
{
    // Seconds left until the next phrase boundary; exactly on a boundary this is the full phrase
    // length, so the zoom is back at 1.
    const float r = static_cast<float>(static_cast<double>(demoClock.phraseLength -
                                                           demoClock.now % demoClock.phraseLength) /
                                       static_cast<double>(demoClock.frequency));
    float z = 1.0f;
    if (r < 0.3f && timeline.timelineState >= FirstCue && timeline.timelineState < LastCue) {
        // With 0.3 s left d is 0.4 and z about 0.89; as r nears 0, z falls to about 0.33.
        const float d = 1.0f - 2.0f * r;
        z = 1.0f - 0.6667f * d * d;
    }
    composition.zoom1 = {z, z};
    composition.zoom2 = {z, z};
}

}  // namespace

bool UpdateTimeline()
{
    UpdatePhraseZoom();

    for (const Cue& cue : cues)
        if (timeline.timelineState < cue.number && demoClock.now >= cue.beat * demoClock.ticksPerBeat) {
            // After a long frame several cues can be due; they run in table order within this one
            // call. A cue that changes the scene also resets the zoom set above.
            cue.run();
            timeline.timelineState = cue.number;
        }

    // The second tunnel shows a double image instead of the phrase zoom.
    if (timeline.timelineState >= SecondTunnelCue && timeline.timelineState < AfterSecondTunnelCue) {
        // Unequal zooms give unequal matrices, which makes FinalTechnique choose
        // "MultiSampleFinal".
        composition.zoom1 = {1.0f, 1.0f};
        composition.zoom2 = {0.6667f, 0.6667f};
    }

    if (demoClock.now >= demoClock.demoLength) {
        StopCurrentScene();
        return true;
    }
    if (timeline.timelineState == LastCue) {
        // Seconds to the end: the fade stays at 0 until one second is left, reaches 1 at half a
        // second and 2 at the end.
        const float s = static_cast<float>(static_cast<double>(demoClock.demoLength - demoClock.now) /
                                           static_cast<double>(demoClock.frequency));
        overlay.overlayStrength = std::max(0.0f, 2.0f - 2.0f * s);
    }
    return false;
}

namespace {

// The cue that opens section `look` (from 1); look 0 is the opening, before any cue.
const Cue* SectionCue(size_t look)
{
    // Restarts such as 3010 are not multiples of the step and are passed over, so look 3 is cue
    // 3000 and look 4 is cue 4000. Look 0 never matches, because `seen` is already 1 at the first
    // comparison; a look past the last section gives null too.
    size_t seen = 0;
    for (const Cue& cue : cues)
        if (cue.number % CueSectionStep == 0 && ++seen == look)
            return &cue;
    return nullptr;
}

}  // namespace

size_t RehearsalLookCount()
{
    // Starts at 1 to count the opening, which has no cue.
    size_t looks = 1;
    while (SectionCue(looks))
        ++looks;
    return looks;
}

size_t DearestLook()
{
    // Searches by cue number, so the index follows when sections are added before it; 0, the
    // opening, is returned if no such cue exists.
    for (size_t look = 1; const Cue* cue = SectionCue(look); ++look)
        if (cue->number == 12500)
            return look;
    return 0;
}

namespace {

// What a look changes, kept while it is drawn.
struct ShowSnapshot {
    DemoClock clock;
    uint32_t random = 0;
    TimelineState script;
    CompositionParameters looks;
    OverlayState layers;
};
ShowSnapshot snapshot;

}  // namespace

void BeginLook(size_t look)
{
    // Must be taken before anything below changes the state. There is a single snapshot, so looks
    // cannot be nested: each BeginLook needs its EndLook before the next.
    snapshot = {demoClock, DemoRandom::state, timeline, composition, overlay};
    if (const Cue* cue = look > 0 ? SectionCue(look) : nullptr) {
        // The script just before the cue, which then fires alone.
        timeline.timelineState = cue->number - 1;
        // Exactly the cue's due time, so it fires while the cues on later beats do not.
        demoClock.now = cue->beat * demoClock.ticksPerBeat;
    }
    demoClock.nextInject = demoClock.now;  // one injection, not every beat missed since the start
    UpdateTimeline();
}

void DrawLookFrame()
{
    UpdateFrame();
    ComposeFrame();
}

void EndLook()
{
    demoClock = snapshot.clock;
    DemoRandom::state = snapshot.random;
    timeline = snapshot.script;
    composition = snapshot.looks;
    overlay = snapshot.layers;
    // The current scene is not in the snapshot, so the look's scene is stopped here and the
    // opening one started, whatever ran before. This also sets composition to its defaults and the
    // overlay strength to 0; the restored credits row stays.
    ChangeScene(SceneKind::None);
}

void RehearseLook(size_t look)
{
    BeginLook(look);
    DrawLookFrame();
    // The phrase zoom comes only at the end of a phrase, and the final pass reads the scene
    // otherwise then: the chain runs once more zoomed, so that the driver builds that form too.
    if (composition.zoom1.x == composition.zoom2.x && composition.zoom1.y == composition.zoom2.y) {
        composition.zoom1 = composition.zoom2 = {0.5f, 0.5f};
        RunPostProcess();
    }
    EndLook();
}
