// Painting one Circle picture from a full population of 20 arcs, on 1 and on 2 threads.
#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <vector>

#include "core/DemoRandom.h"
#include "core/DemoClock.h"
#include "scenes/circle/CirclePicture.h"

namespace {

// Times Circle::PaintArcPicture on a memory buffer, with the thread count as the benchmark
// argument. FullSet resets the global demo clock and random state first, so nothing left there by
// an earlier run reaches the set.
Circle::ArcSet FullSet()
{
    demoClock = DemoClock{};
    demoClock.frequency = 10000000;
    InitBeatClock();
    DemoRandom::state = DemoRandom::Seed;
    Circle::ArcSet set{};
    Circle::GenerateArcSet(set);
    // The minimum trims the last request: at 17 arcs it asks for 3, not 5.
    while (set.arcs.size() < 20)
        Circle::SpawnArcGroup(set, std::min<uint32_t>(5, 20 - static_cast<uint32_t>(set.arcs.size())));
    // A second of motion, without the beat's mutations, so apexes sit between texels.
    set.nextBeatTick = INT64_MAX;
    // Integer division gives 166666 ticks, so 60 steps cover 9999960 of the 10000000 in a second.
    demoClock.frameDelta = demoClock.frequency / 60;
    for (int frame = 0; frame < 60; ++frame)
        Circle::AnimateArcSet(set);
    return set;
}

void PaintArcPicture(benchmark::State& state)
{
    // The limit holds only while this object lives, so it must outlast the timing loop.
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                      static_cast<size_t>(state.range(0)));
    const Circle::ArcSet set = FullSet();
    std::vector<uint32_t> texels(Circle::PictureSize * Circle::PictureSize);
    // The pitch is in bytes, four per texel.
    const gfx::LockedRect picture{static_cast<int>(Circle::PictureSize * 4), texels.data()};
    for (auto _ : state) {
        Circle::PaintArcPicture(set, picture);
        benchmark::DoNotOptimize(texels.data());
        benchmark::ClobberMemory();
    }
    state.counters["arcs"] = static_cast<double>(set.arcs.size());
}

}  // namespace

// Real time is reported because CPU time by default covers only the main thread and would miss the
// workers.
BENCHMARK(PaintArcPicture)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
