#pragma once
// `--Benchmark`: the whole show rendered off-screen on the virtual 60 fps clock, nothing
// written, each frame timed to the end of its drawing; then one table per section of the show
// against the floor (the chain's targets and passes with pass-through shaders and no scene),
// measured in the same run between show frames.
#include <string>

struct BenchmarkOptions {
    bool active = false;
    // The split run: the driver finished after every stage of every frame, so each stage's own
    // time shows; its frames are slower than the ordinary run's, which it replaces.
    bool stages = false;
    std::string jsonPath;  // empty: the table only
};

extern BenchmarkOptions benchmarkOptions;

constexpr unsigned BenchmarkRate = 60;  // frames per second of the virtual clock

void BenchmarkLoadStarted();
// After loading: the floor's effect, allocation counting on. False when the floor cannot run.
bool BenchmarkLoadEnded();
// One show frame through RenderFrame, timed; every few frames a floor frame besides.
void BenchmarkFrame();
// Prints the table (and writes the JSON); false when the JSON could not be written.
bool FinishBenchmark();
