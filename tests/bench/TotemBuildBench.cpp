// Time to build one Totem segment, and the draw calls a Totem frame costs (two per sprite, one
// for the band's background), counted over frames of both Totem sections at 1920 x 1080, 60 fps.
#include "core/DemoRandom.h"
#include "core/Settings.h"
#include "core/DemoClock.h"
#include "scenes/totem/Totem.h"
#include "scenes/totem/TotemState.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void Setup1080()
{
    settings.screenWidth = 1920.0f;
    settings.screenHeight = 1080.0f;
    demoClock = DemoClock{};
    demoClock.frequency = 1'000'000'000;
    InitBeatClock();
    Totem::Load();
}

void BuildSegment(benchmark::State& state)
{
    Setup1080();
    DemoRandom::state = DemoRandom::Seed;
    std::deque<Totem::TotemSegment> queue;
    size_t sprites = 0, segments = 0;
    for (auto _ : state) {
        const size_t before = queue.size();
        Totem::BuildSegment(queue);
        segments += queue.size() - before;
        for (size_t i = before; i < queue.size(); ++i)
            sprites += queue[i].sprites.size();
        // Drop from the top as the scene does, so the queue stays screen-sized.
        while (queue.size() > 6)
            queue.pop_front();
    }
    state.counters["segmentsPerBuild"] = double(segments) / double(state.iterations());
    state.counters["spritesPerSegment"] = double(sprites) / double(segments);
}
BENCHMARK(BuildSegment);

void TotemFrameDrawCalls(benchmark::State& state)
{
    Setup1080();
    const bool finale = state.range(0) != 0;
    const int64_t frame = demoClock.frequency / 60;
    double total = 0;
    size_t frames = 0, most = 0;
    for (auto _ : state) {
        Totem::Start(finale ? 2.8f : 3.0f, finale);
        demoClock.now = 0;
        for (int i = 0; i < 60 * 16; ++i) {  // 16 seconds of the section
            demoClock.now += frame;
            demoClock.frameDelta = frame;
            Totem::Update();
            size_t calls = 1;
            for (const Totem::TotemSegment& s : Totem::State().segmentQueue)
                calls += 2 * s.sprites.size();
            total += double(calls);
            most = std::max(most, calls);
            ++frames;
        }
        Totem::Stop();
    }
    state.counters["drawCallsPerFrame"] = total / double(frames);
    state.counters["drawCallsMost"] = double(most);
}
BENCHMARK(TotemFrameDrawCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
