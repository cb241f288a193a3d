// Time of one solver step with a stirred field (the demo runs up to two per frame).
#include "scenes/fluid/FluidSolver.h"

#include "core/DemoClock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Times a whole fluid step, then linear solve, advection and projection on their own, over arrays
// of FluidCellCount floats. Sine and cosine fills give the same input on each run, and filling
// stays outside the measured time.
static void StepFluidStirred(benchmark::State& state)
{
    demoClock.frequency = 10000000;
    auto solver = CreateFluidSolver(500000, 1e-6f, 1e-5f);
    for (int i = 0; i < FluidCellCount; ++i) {
        solver->dyeRed[i] = 0.5f + 0.5f * std::sin(0.01f * i);
        solver->dyeGreen[i] = 0.5f + 0.5f * std::cos(0.013f * i);
        solver->dyeBlue[i] = 0.5f;
        solver->velocityX[i] = 0.3f * std::sin(0.002f * i);
        solver->velocityY[i] = 0.3f * std::cos(0.003f * i);
    }
    // The solver is not reset between iterations, so each step starts from the field the previous
    // one left.
    for (auto _ : state) {
        StepFluid(*solver);
        benchmark::DoNotOptimize(solver->dyeRed.data());
    }
}
BENCHMARK(StepFluidStirred)->Unit(benchmark::kMicrosecond);

// The passes a step is made of: 7 relaxations (28 sweeps), 5 advections, 2 projections (each
// with one relaxation of its own).
static void LinearSolveOnce(benchmark::State& state)
{
    std::vector<float> x(FluidCellCount), x0(FluidCellCount);
    for (int i = 0; i < FluidCellCount; ++i)
        x0[i] = 0.5f + 0.5f * std::sin(0.01f * i);
    for (auto _ : state) {
        // The last argument is 1 + 6 × 0.0079 = 1.0474, so it must change together with the third.
        // x starts at zero and is not cleared between calls.
        LinearSolve(x.data(), x0.data(), 7.9e-3f, 1.0f + 6.0f * 7.9e-3f);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(LinearSolveOnce)->Unit(benchmark::kMicrosecond);

static void AdvectOnce(benchmark::State& state)
{
    std::vector<float> d(FluidCellCount), d0(FluidCellCount), u(FluidCellCount), v(FluidCellCount);
    for (int i = 0; i < FluidCellCount; ++i) {
        d0[i] = 0.5f + 0.5f * std::sin(0.01f * i);
        u[i] = 0.3f * std::sin(0.002f * i);
        v[i] = 0.3f * std::cos(0.003f * i);
    }
    // The arrays are filled once before the loop, so the sines add nothing to the result.
    for (auto _ : state) {
        Advect(d.data(), d0.data(), u.data(), v.data(), 0.05f);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(AdvectOnce)->Unit(benchmark::kMicrosecond);

static void ProjectOnce(benchmark::State& state)
{
    std::vector<float> u(FluidCellCount), v(FluidCellCount), p(FluidCellCount), div(FluidCellCount);
    for (auto _ : state) {
        // Projection works on u and v in place, so they are refilled before each call; otherwise
        // later iterations would measure an already projected field. The pause keeps the refill
        // out of the time, while p and div carry over from the previous call.
        state.PauseTiming();
        for (int i = 0; i < FluidCellCount; ++i) {
            u[i] = 0.3f * std::sin(0.002f * i);
            v[i] = 0.3f * std::cos(0.003f * i);
        }
        state.ResumeTiming();
        Project(u.data(), v.data(), p.data(), div.data());
        benchmark::DoNotOptimize(u.data());
    }
}
BENCHMARK(ProjectOnce)->Unit(benchmark::kMicrosecond);
