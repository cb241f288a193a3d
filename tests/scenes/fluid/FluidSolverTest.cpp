#include "scenes/fluid/FluidSolver.h"

#include "core/DemoClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int N = FluidGridSize;
constexpr int64_t Frequency = 10000000;
constexpr int64_t StepTicks = 500000;  // 0.05 s

std::unique_ptr<FluidSolver> NewSolver()
{
    demoClock = DemoClock{};
    demoClock.frequency = Frequency;
    return CreateFluidSolver(StepTicks, 1e-6f, 1e-5f);
}

std::vector<std::vector<float>*> AllFields(FluidSolver& s)
{
    return {&s.dyeScratch, &s.dyeRed,    &s.dyeGreen,      &s.dyeBlue,
            &s.velocityX,  &s.velocityY, &s.velocityXPrev, &s.velocityYPrev};
}

float& At(std::vector<float>& field, int row, int column)
{
    return field[row * N + column];
}

}  // namespace

TEST(FluidSolver, CreatedEmptyAndStaysExactlyZeroWithoutInjection)
{
    auto solver = NewSolver();
    EXPECT_EQ(solver->gridSize, 128);
    EXPECT_FLOAT_EQ(solver->timeStep, 0.05f);
    EXPECT_TRUE(solver->colourToggle);
    for (int step = 0; step < 5; ++step)
        StepFluid(*solver);
    for (std::vector<float>* field : AllFields(*solver)) {
        ASSERT_EQ(field->size(), size_t(N * N));
        for (float value : *field)
            ASSERT_EQ(value, 0.0f);
    }
    DestroyFluidSolver(solver);
    EXPECT_EQ(solver, nullptr);
    DestroyFluidSolver(solver);  // a second destroy is harmless
}

TEST(FluidSolver, AdvectionKeepsAUniformField)
{
    std::vector<float> d(N * N), d0(N * N, 0.75f), u(N * N), v(N * N);
    Advect(d.data(), d0.data(), u.data(), v.data(), 0.05f);
    for (float value : d)
        ASSERT_EQ(value, 0.75f);  // no motion: the sample weights are exactly 0 and 1

    // Any velocity only shuffles equal samples.
    for (int i = 0; i < N * N; ++i) {
        u[i] = std::sin(0.37f * i) * 3.0f;
        v[i] = std::cos(0.11f * i) * 3.0f;
    }
    Advect(d.data(), d0.data(), u.data(), v.data(), 0.05f);
    for (float value : d)
        ASSERT_NEAR(value, 0.75f, 1e-6f);
}

TEST(FluidSolver, RelaxationMovesAUniformFieldTowardItsFixedPoint)
{
    // With c = 1 + 6a a uniform x0 settles at x0 / (1 + 2a), so dye and velocity fade a little.
    for (float a : {0.0f, 7.9e-4f, 0.5f, 2.0f}) {
        SCOPED_TRACE(a);
        std::vector<float> x(N * N, 1.0f), x0(N * N, 1.0f);
        for (int i = 0; i < 60; ++i)
            LinearSolve(x.data(), x0.data(), a, 1.0f + 6.0f * a);
        for (float value : x)
            ASSERT_NEAR(value, 1.0f / (1.0f + 2.0f * a), 1e-5f);
    }
}

TEST(FluidSolver, DiffusionCrossesTheEdgesOfTheTorus)
{
    auto solver = NewSolver();
    At(solver->dyeRed, 0, 0) = 1.0f;
    StepFluid(*solver);
    EXPECT_GT(At(solver->dyeRed, 0, N - 1), 0.0f);
    EXPECT_GT(At(solver->dyeRed, N - 1, 0), 0.0f);
    EXPECT_EQ(At(solver->dyeRed, N / 2, N / 2), 0.0f);
}

TEST(FluidSolver, DyeDriftsAcrossEveryEdge)
{
    // A uniform flow is divergence-free, so it carries a dye patch straight across an edge.
    struct Case {
        float vx, vy;
        int row, column;      // corner of the patch
        int toRow, toColumn;  // a cell the patch must reach, beyond the edge
    };
    const Case cases[] = {
        {-0.3f, 0.0f, 60, 0, 62, N - 6},  // leftward out of column 0
        {0.3f, 0.0f, 60, N - 4, 62, 4},   // rightward out of column 127
        {0.0f, -0.3f, 0, 60, N - 6, 62},  // upward out of row 0
        {0.0f, 0.3f, N - 4, 60, 4, 62},   // downward out of row 127
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << c.vx << ", " << c.vy);
        auto solver = NewSolver();
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                At(solver->dyeGreen, c.row + r, c.column + k) = 1.0f;
        std::fill(solver->velocityX.begin(), solver->velocityX.end(), c.vx);
        std::fill(solver->velocityY.begin(), solver->velocityY.end(), c.vy);
        for (int step = 0; step < 4; ++step)
            StepFluid(*solver);
        EXPECT_GT(At(solver->dyeGreen, c.toRow, c.toColumn), 0.5f);
        EXPECT_LT(At(solver->dyeGreen, c.row + 1, c.column + 1), 0.01f);  // the start has emptied
    }
}

TEST(FluidSolver, FarSamplesAreClampedHalfACellBeyondTheEdge)
{
    // d0 holds the column (or row) index, so a result names the cells it was sampled from.
    const int r = 40, c = 70;
    std::vector<float> byColumn(N * N), byRow(N * N);
    for (int i = 0; i < N * N; ++i) {
        byColumn[i] = float(i % N);
        byRow[i] = float(i / N);
    }
    struct Case {
        float u, v;
        float expectedByColumn, expectedByRow;
    };
    const Case cases[] = {
        {1e4f, 0.0f, 63.5f, float(r)},  // x clamped to -0.5: half of column 127, half of column 0
        {-1e4f, 0.0f, 0.5f, float(r)},  // x clamped to 128.5: half of column 0, half of column 1
        {0.0f, 1e4f, float(c), 63.5f},
        {0.0f, -1e4f, float(c), 0.5f},
        {1.25f / (N * 0.05f), 0.0f, c - 1.25f, float(r)},  // in range: plain interpolation
        {std::nanf(""), std::nanf(""), 63.5f, 63.5f},      // a broken velocity still samples the grid
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << k.u << ", " << k.v);
        std::vector<float> u(N * N), v(N * N), d(N * N);
        u[r * N + c] = k.u;
        v[r * N + c] = k.v;
        Advect(d.data(), byColumn.data(), u.data(), v.data(), 0.05f);
        EXPECT_FLOAT_EQ(d[r * N + c], k.expectedByColumn);
        Advect(d.data(), byRow.data(), u.data(), v.data(), 0.05f);
        EXPECT_FLOAT_EQ(d[r * N + c], k.expectedByRow);
    }
}

TEST(FluidSolver, ProjectionReducesDivergenceAndKeepsAUniformFlow)
{
    auto divergence = [](const std::vector<float>& u, const std::vector<float>& v) {
        double sum = 0.0;
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                sum += std::fabs(u[r * N + (c + 1) % N] - u[r * N + (c + N - 1) % N] + v[(r + 1) % N * N + c] -
                                 v[(r + N - 1) % N * N + c]);
        return sum;
    };
    std::vector<float> u(N * N), v(N * N), p(N * N), div(N * N);
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            // A splat-sized source: flow pointing away from the centre. Four sweeps only take
            // part of its divergence away in one projection.
            const float dx = float(c - N / 2), dy = float(r - N / 2);
            const float falloff = std::exp(-(dx * dx + dy * dy) / 8.0f);
            u[r * N + c] = dx * falloff * 0.05f;
            v[r * N + c] = dy * falloff * 0.05f;
        }
    const double before = divergence(u, v);
    Project(u.data(), v.data(), p.data(), div.data());
    EXPECT_LT(divergence(u, v), before * 0.9);

    std::fill(u.begin(), u.end(), 0.2f);
    std::fill(v.begin(), v.end(), -0.1f);
    Project(u.data(), v.data(), p.data(), div.data());
    for (int i = 0; i < N * N; ++i) {
        ASSERT_EQ(u[i], 0.2f);
        ASSERT_EQ(v[i], -0.1f);
    }
}

TEST(FluidSolver, RelaxationMatchesAPlainRowByRowSweepExactly)
{
    // The solver relaxes rows side by side for speed; the result must stay bit for bit that of
    // the plain sweep: cells left of and above a cell already updated, the others not yet.
    const auto plain = [](std::vector<float>& x, const std::vector<float>& x0, float a, float c) {
        const float k = 1.0f / c;
        const auto at = [&](int r, int col) -> float& { return x[((r + N) % N) * N + (col + N) % N]; };
        for (int sweep = 0; sweep < 4; ++sweep)
            for (int r = 0; r < N; ++r)
                for (int col = 0; col < N; ++col)
                    at(r, col) = ((at(r, col - 1) + at(r, col + 1) + at(r + 1, col) + at(r - 1, col)) * a +
                                  x0[r * N + col]) *
                                 k;
    };
    std::vector<float> x(N * N), x0(N * N);
    uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) - 0.5f;
    };
    for (int i = 0; i < N * N; ++i) {
        x[i] = next();
        x0[i] = next();
    }
    for (float a : {7.9e-4f, 1.0f}) {
        SCOPED_TRACE(a);
        std::vector<float> expected = x, actual = x;
        plain(expected, x0, a, a == 1.0f ? 6.0f : 1.0f + 6.0f * a);
        LinearSolve(actual.data(), x0.data(), a, a == 1.0f ? 6.0f : 1.0f + 6.0f * a);
        for (int i = 0; i < N * N; ++i)
            ASSERT_EQ(actual[i], expected[i]) << "row " << i / N << ", column " << i % N;
    }
}
