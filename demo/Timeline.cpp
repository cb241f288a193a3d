#include "demo/Timeline.h"

#include "core/DemoClock.h"
#include "demo/Overlay.h"
#include "demo/PostProcess.h"
#include "demo/Switchboard.h"
#include "scenes/circle/Circle.h"
#include "scenes/fluid/Fluid.h"
#include "scenes/frame/Frame.h"
#include "scenes/landscape/Landscape.h"
#include "scenes/totem/Totem.h"

#include <algorithm>
#include <iterator>

uint32_t timelineState = 0;

namespace {

void StartFluidTunnel()
{
    StopCurrentScene();
    sceneKind = SceneKind::FluidTunnel;
    Fluid::Start();
}

void StartCircle()
{
    StopCurrentScene();
    sceneKind = SceneKind::Circle;
    Circle::Start();
}

void RestartCircle()
{
    Circle::Stop();
    Circle::Start();
}

void StartFrame(int variant)
{
    StopCurrentScene();
    Frame::Start(variant);
    sceneKind = SceneKind::Frame;
}

void StartLandscape(int variant)
{
    StopCurrentScene();
    Landscape::Start(variant);
    sceneKind = SceneKind::Landscape;
}

void StartTotem(float speed, bool banners)
{
    StopCurrentScene();
    Fluid::Start();
    Totem::Start(speed, banners);
    sceneKind = SceneKind::Totem;
}

struct Cue {
    int64_t beat;
    uint32_t number;
    void (*run)();
};

const Cue cues[] = {
    {32, 1000, [] { StartFluidTunnel(); }},
    {48, 2000, [] { noiseMode = 2; }},
    {64, 3000, [] { StartCircle(); }},
    {68, 3010, [] { RestartCircle(); }},
    {72, 3020, [] { RestartCircle(); }},
    {76, 3030, [] { RestartCircle(); }},
    {80, 4000, [] { StartFrame(0); }},
    {88, 4500, [] { StartFrame(1); }},
    {96, 5000, [] { StartLandscape(0); }},
    {104, 5500, [] { StartLandscape(1); }},
    {112, 6000, [] { StartTotem(3.0f, false); }},
    {128, 7000, [] { StartCircle(); }},
    {132, 7010, [] { RestartCircle(); }},
    {136, 7020, [] { RestartCircle(); }},
    {140, 7030, [] { RestartCircle(); }},
    {144, 8000, [] { StartFrame(2); }},
    {152, 8500, [] { StartFrame(3); }},
    {160, 9000, [] { StartFluidTunnel(); }},
    {176, 10000, [] { StartCircle(); noiseMode = 1; }},
    {180, 10010, [] { RestartCircle(); }},
    {184, 10020, [] { RestartCircle(); }},
    {188, 10030, [] { RestartCircle(); }},
    {192, 11000, [] { StartFrame(4); glowMode = 2; }},
    {200, 11500, [] { StartFrame(5); glowMode = 2; }},
    {208, 12000, [] { StartLandscape(2); }},
    {216, 12500, [] { StartLandscape(3); blurModeFinal = true; }},
    {224, 13000, [] { StartCircle(); overlayStrength = 1.0f; }},
    {228, 13010, [] { RestartCircle(); overlayStrength = 1.0f; }},
    {232, 13020, [] { RestartCircle(); overlayStrength = 1.0f; }},
    {236, 13030, [] { RestartCircle(); overlayStrength = 1.0f; }},
    {240, 14000, [] { StartTotem(2.8f, true); }},
};

void UpdatePhraseZoom()
{
    const float r = static_cast<float>(static_cast<double>(demoClock.phraseLength - demoClock.now % demoClock.phraseLength) /
                                       static_cast<double>(demoClock.frequency));
    float z = 1.0f;
    if (r < 0.3f && timelineState >= 1000 && timelineState <= 13999) {
        const float d = 1.0f - 2.0f * r;
        z = 1.0f - 0.6667f * d * d;
    }
    zoom1 = {z, z};
    zoom2 = {z, z};
}

}  // namespace

bool UpdateTimeline()
{
    UpdatePhraseZoom();

    for (const Cue& cue : cues)
        if (timelineState < cue.number && demoClock.now >= cue.beat * demoClock.ticksPerBeat) {
            cue.run();
            timelineState = cue.number;
        }

    // The second tunnel shows a double image instead of the phrase zoom.
    if (timelineState >= 9000 && timelineState < 10000) {
        zoom1 = {1.0f, 1.0f};
        zoom2 = {0.6667f, 0.6667f};
    }

    if (demoClock.now >= demoClock.demoLength) {
        StopCurrentScene();
        return true;
    }
    if (timelineState == 14000) {
        const float s = static_cast<float>(static_cast<double>(demoClock.demoLength - demoClock.now) /
                                           static_cast<double>(demoClock.frequency));
        overlayStrength = std::max(0.0f, 2.0f - 2.0f * s);
    }
    return false;
}
