#include "scenes/fluid/FluidSolver.h"

#include "core/DemoClock.h"

#include <cmath>

namespace {

constexpr int32_t N = FluidGridSize;

// The grid is a torus; indices never stray more than one grid away from it.
constexpr int32_t Wrap(int32_t k)
{
    return (k + N) & (N - 1);
}
static_assert((N & (N - 1)) == 0, "wrapping by mask needs a power of two");

// floor() for clamped sample positions (above -1): exact, as x + 1 is exact in double, and
// without the branch or library call that std::floor costs on plain x86-64.
inline int32_t Floor(float v)
{
    return static_cast<int32_t>(static_cast<double>(v) + 1.0) - 1;
}

}  // namespace

std::unique_ptr<FluidSolver> CreateFluidSolver(int64_t stepTicks, float densityDiffusion, float viscosity)
{
    auto solver = std::make_unique<FluidSolver>();
    solver->timeStep = static_cast<float>(static_cast<double>(stepTicks) / static_cast<double>(demoClock.frequency));
    solver->densityDiffusion = densityDiffusion;
    solver->viscosity = viscosity;
    for (std::vector<float>* field :
         {&solver->dyeScratch, &solver->dyeRed, &solver->dyeGreen, &solver->dyeBlue, &solver->velocityX,
          &solver->velocityY, &solver->velocityXPrev, &solver->velocityYPrev})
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
    const auto relax = [&](int32_t r, int32_t col) {
        float* row = x + r * N;
        row[col] = ((row[Wrap(col - 1)] + row[Wrap(col + 1)] + x[Wrap(r + 1) * N + col] + x[Wrap(r - 1) * N + col]) *
                        a +
                    x0[r * N + col]) *
                   k;
    };
    // Each cell waits on its left neighbour, so one row is a single chain of dependent adds.
    // Rows are therefore relaxed in groups, each row one column behind the row above it: a
    // cell still sees the row above already updated and the row below not yet, exactly as in
    // a plain row-by-row sweep, while the rows of a group run side by side. Along such a
    // diagonal the cells of a group lie N - 1 floats apart.
    constexpr int32_t Group = 16;
    constexpr int32_t Diagonal = N - 1;
    static_assert(N % Group == 0, "rows come in whole groups");
    for (int sweep = 0; sweep < 4; ++sweep)
        for (int32_t first = 0; first < N; first += Group) {
            int32_t above[Group], below[Group];  // neighbour rows as offsets, wrapped
            for (int32_t g = 0; g < Group; ++g) {
                above[g] = (Wrap(first + g - 1) - (first + g)) * N;
                below[g] = (Wrap(first + g + 1) - (first + g)) * N;
            }
            for (int32_t front = 0; front < N + Group - 1; ++front) {
                if (front > Group && front < N - 1) {
                    // No column of the group is at the left or right edge.
                    float* p = x + first * N + front;
                    const float* q = x0 + first * N + front;
#pragma GCC unroll 16
                    for (int32_t g = 0; g < Group; ++g) {
                        float* cell = p + g * Diagonal;
                        *cell = ((cell[-1] + cell[1] + cell[below[g]] + cell[above[g]]) * a + q[g * Diagonal]) * k;
                    }
                } else {
                    for (int32_t g = 0; g < Group; ++g)
                        if (front - g >= 0 && front - g < N)
                            relax(first + g, front - g);
                }
            }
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
            // At most half a cell beyond an edge before wrapping; written so that a NaN
            // velocity lands on the lower bound rather than on an undefined index.
            x = x > lowest ? x : lowest;
            x = x < highest ? x : highest;
            y = y > lowest ? y : lowest;
            y = y < highest ? y : highest;
            const int32_t xFloor = Floor(x), yFloor = Floor(y);
            const float fx = x - static_cast<float>(xFloor), fy = y - static_cast<float>(yFloor);
            const int32_t x0 = Wrap(xFloor), x1 = Wrap(xFloor + 1);
            const int32_t y0 = Wrap(yFloor), y1 = Wrap(yFloor + 1);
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
