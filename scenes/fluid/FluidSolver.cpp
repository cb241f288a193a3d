#include "scenes/fluid/FluidSolver.h"

#include "demo/DemoClock.h"

#include <cmath>

namespace {

constexpr int32_t N = FluidGridSize;

// The grid is a torus; indices never stray more than one grid away from it.
constexpr int32_t Wrap(int32_t k) { return (k + N) & (N - 1); }
static_assert((N & (N - 1)) == 0, "wrapping by mask needs a power of two");

}  // namespace

std::unique_ptr<FluidSolver> CreateFluidSolver(int64_t stepTicks, float densityDiffusion, float viscosity)
{
    auto solver = std::make_unique<FluidSolver>();
    solver->timeStep = static_cast<float>(static_cast<double>(stepTicks) / static_cast<double>(demoClock.frequency));
    solver->densityDiffusion = densityDiffusion;
    solver->viscosity = viscosity;
    for (std::vector<float>* field : {&solver->dyeScratch, &solver->dyeRed, &solver->dyeGreen, &solver->dyeBlue,
                                      &solver->velocityX, &solver->velocityY, &solver->velocityXPrev,
                                      &solver->velocityYPrev})
        field->assign(FluidCellCount, 0.0f);
    return solver;
}

void DestroyFluidSolver(std::unique_ptr<FluidSolver>& solver)
{
    solver.reset();
}

void LinearSolve(float* x, const float* x0, float a, float c)
{
    const float k = 1.0f / c;
    for (int sweep = 0; sweep < 4; ++sweep)
        for (int32_t r = 0; r < N; ++r) {
            float* row = x + r * N;
            const float* below = x + Wrap(r + 1) * N;
            const float* above = x + Wrap(r - 1) * N;
            const float* source = x0 + r * N;
            for (int32_t col = 0; col < N; ++col)
                row[col] = ((row[Wrap(col - 1)] + row[Wrap(col + 1)] + below[col] + above[col]) * a + source[col]) * k;
        }
}

void Project(float* u, float* v, float* p, float* div)
{
    for (int32_t r = 0; r < N; ++r)
        for (int32_t c = 0; c < N; ++c) {
            const int32_t i = r * N + c;
            div[i] = -0.5f *
                     (u[r * N + Wrap(c + 1)] - u[r * N + Wrap(c - 1)] + v[Wrap(r + 1) * N + c] -
                      v[Wrap(r - 1) * N + c]) /
                     static_cast<float>(N);
            p[i] = 0.0f;
        }
    LinearSolve(p, div, 1.0f, 6.0f);
    const float half = 0.5f * static_cast<float>(N);
    for (int32_t r = 0; r < N; ++r)
        for (int32_t c = 0; c < N; ++c) {
            const int32_t i = r * N + c;
            u[i] -= half * (p[r * N + Wrap(c + 1)] - p[r * N + Wrap(c - 1)]);
            v[i] -= half * (p[Wrap(r + 1) * N + c] - p[Wrap(r - 1) * N + c]);
        }
}

void Advect(float* d, const float* d0, const float* u, const float* v, float timeStep)
{
    const float s = static_cast<float>(N) * timeStep;
    const float lowest = -0.5f, highest = static_cast<float>(N) + 0.5f;
    for (int32_t r = 0; r < N; ++r)
        for (int32_t c = 0; c < N; ++c) {
            const int32_t i = r * N + c;
            float x = static_cast<float>(c) - s * u[i];
            float y = static_cast<float>(r) - s * v[i];
            // Written so that a NaN velocity lands on the lower bound instead of an index.
            x = x > lowest ? (x < highest ? x : highest) : lowest;
            y = y > lowest ? (y < highest ? y : highest) : lowest;
            const float fx0 = std::floor(x), fy0 = std::floor(y);
            const float fx = x - fx0, fy = y - fy0;
            const int32_t x0 = Wrap(static_cast<int32_t>(fx0)), x1 = Wrap(static_cast<int32_t>(fx0) + 1);
            const int32_t y0 = Wrap(static_cast<int32_t>(fy0)), y1 = Wrap(static_cast<int32_t>(fy0) + 1);
            d[i] = (d0[y1 * N + x0] * fy + d0[y0 * N + x0] * (1.0f - fy)) * (1.0f - fx) +
                   (d0[y1 * N + x1] * fy + d0[y0 * N + x1] * (1.0f - fy)) * fx;
        }
}

void StepFluid(FluidSolver& solver)
{
    const float inner = static_cast<float>(solver.gridSize - 2);
    const float dt = solver.timeStep;

    const float aV = dt * solver.viscosity * (inner * inner);
    const float cV = 1.0f + 6.0f * aV;
    LinearSolve(solver.velocityXPrev.data(), solver.velocityX.data(), aV, cV);
    LinearSolve(solver.velocityYPrev.data(), solver.velocityY.data(), aV, cV);
    Project(solver.velocityXPrev.data(), solver.velocityYPrev.data(), solver.velocityX.data(), solver.velocityY.data());
    Advect(solver.velocityX.data(), solver.velocityXPrev.data(), solver.velocityXPrev.data(),
           solver.velocityYPrev.data(), dt);
    Advect(solver.velocityY.data(), solver.velocityYPrev.data(), solver.velocityXPrev.data(),
           solver.velocityYPrev.data(), dt);
    Project(solver.velocityX.data(), solver.velocityY.data(), solver.velocityXPrev.data(), solver.velocityYPrev.data());

    const float aD = dt * solver.densityDiffusion * (inner * inner);
    const float cD = 1.0f + 6.0f * aD;
    for (std::vector<float>* channel : {&solver.dyeRed, &solver.dyeGreen, &solver.dyeBlue}) {
        LinearSolve(solver.dyeScratch.data(), channel->data(), aD, cD);
        Advect(channel->data(), solver.dyeScratch.data(), solver.velocityX.data(), solver.velocityY.data(), dt);
    }
}
