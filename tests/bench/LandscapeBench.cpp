// Landscape::Update per frame, and how many sprites a 1920 x 1080 screen holds.
#include "core/DemoRandom.h"
#include "core/DemoClock.h"
#include "scenes/landscape/Landscape.h"
#include "scenes/landscape/LandscapeLayers.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void StartAt1080p()
{
    DemoRandom::state = DemoRandom::Seed;
    Landscape::ComputeAtlasCoordinates(1024.0f);
    Landscape::BuildKindEntries();
    Landscape::SetViewSize(1920.0f, 1080.0f);
    Landscape::Stop();
    Landscape::Start(0);
    demoClock.frequency = 60000;
    demoClock.frameDelta = 1000;  // 60 fps
}

void BM_LandscapeUpdate(benchmark::State& state)
{
    StartAt1080p();
    double quads = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        Landscape::Update();
        quads += static_cast<double>(Landscape::QuadCount());
        ++frames;
    }
    state.counters["quads"] = quads / static_cast<double>(frames);
    Landscape::Stop();
}
BENCHMARK(BM_LandscapeUpdate);

// A whole 16-second section at 60 fps: its cost and the most sprites on screen at once.
void BM_LandscapeQuadCountOver16s(benchmark::State& state)
{
    for (auto _ : state) {
        StartAt1080p();
        size_t most = 0;
        for (int frame = 0; frame < 16 * 60; ++frame) {
            Landscape::Update();
            most = std::max(most, Landscape::QuadCount());
        }
        state.counters["mostQuads"] = static_cast<double>(most);
        Landscape::Stop();
    }
}
BENCHMARK(BM_LandscapeQuadCountOver16s)->Unit(benchmark::kMillisecond);

}  // namespace
