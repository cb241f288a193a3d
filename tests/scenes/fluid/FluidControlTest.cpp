/*
 * Tests how the fluid scene is started, stopped, stepped by the clock and stirred with splats. The
 * scene works on globals (demoClock, DemoRandom::state, fluidActive, Fluid::State), so the fixture
 * puts them in a known state before Fluid::Start. Expected results come from two helpers:
 * StirredReference copies the solver after a splat, to be stepped by hand with StepFluid and
 * compared with what Fluid::Update did, and PredictSplat reads ahead in the random sequence. A
 * prediction has to be made before the Inject it describes.
 */
#include "scenes/fluid/Fluid.h"
#include "scenes/fluid/FluidState.h"

#include "core/DemoRandom.h"
#include "core/HsvToRgb.h"
#include "core/DemoClock.h"
#include "core/SceneState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int N = FluidGridSize;
constexpr int64_t StepTicks = 500000;  // 0.05 s at 10 MHz

class FluidControl : public testing::Test {
protected:
    void SetUp() override
    {
        demoClock = DemoClock{};
        demoClock.frequency = 10000000;
        InitBeatClock();
        // Not zero, so a time scheduled from now can be told from one counted from the start of
        // the clock.
        demoClock.now = 1234567;
        // The same seed for each test makes the splats repeatable.
        DemoRandom::state = DemoRandom::Seed;
        fluidActive = false;
        Fluid::Resources().stepTicks = StepTicks;  // what Load derives from the frequency
        Fluid::Start();
    }
    void TearDown() override
    {
        fluidActive = false;
        Fluid::Stop();
    }

    // A stirred copy of the live solver, to compare against after some number of steps.
    FluidSolver StirredReference()
    {
        // Inject changes the live solver first, so it and the copy hold the same splat; stepping
        // the copy afterwards leaves the live one alone.
        Fluid::Inject();
        return *Fluid::State().solver;
    }
};

// Compares bit-exact values without a tolerance, since both solvers go through the same
// operations. Scratch and previous-velocity fields are not compared.
bool SameFields(const FluidSolver& a, const FluidSolver& b)
{
    return a.dyeRed == b.dyeRed && a.dyeGreen == b.dyeGreen && a.dyeBlue == b.dyeBlue && a.velocityX == b.velocityX &&
           a.velocityY == b.velocityY;
}

// Replays the draws of one splat without touching the generator.
struct Splat {
    int cx, cy;
    float vx, vy;
    ColourValue colour;
};

// The draws must come in the order Inject makes them: column, row, two velocities, then a hue for
// a coloured splat only. A velocity draw of 0.75 gives 0.75 * 0.6 - 0.3 = 0.15. Restoring the
// saved state lets the following Inject draw the same numbers.
Splat PredictSplat(bool coloured)
{
    const uint32_t saved = DemoRandom::state;
    Splat s;
    s.cx = int(DemoRandom::NextInRange(111, 16));
    s.cy = int(DemoRandom::NextInRange(111, 16));
    s.vx = DemoRandom::NextFloat() * 0.6f - 0.3f;
    s.vy = DemoRandom::NextFloat() * 0.6f - 0.3f;
    s.colour = coloured ? HsvToRgb(DemoRandom::NextFloat(), 1.0f, 1.0f) : ColourValue{0, 0, 0, 1};
    DemoRandom::state = saved;
    return s;
}

}  // namespace

TEST_F(FluidControl, StartCreatesAnEmptySolverAndSchedulesTheFirstBeat)
{
    ASSERT_NE(Fluid::State().solver, nullptr);
    EXPECT_TRUE(fluidActive);
    // Zero lies before the current time, so the first Update finds a step already due.
    EXPECT_EQ(Fluid::State().nextStepTick, 0);
    EXPECT_EQ(demoClock.nextInject, 1234567 + demoClock.injectInterval);
    EXPECT_FLOAT_EQ(Fluid::State().solver->timeStep, 0.05f);
    EXPECT_EQ(Fluid::State().layerColour.x, 1.0f);
    EXPECT_EQ(Fluid::State().layerColour.w, 1.0f);

    fluidActive = false;
    Fluid::Stop();
    EXPECT_EQ(Fluid::State().solver, nullptr);
    Fluid::Stop();  // stopping an empty fluid is harmless
}

TEST_F(FluidControl, FirstUpdateStepsAtOnceAndSchedulesFromNow)
{
    FluidSolver expected = StirredReference();
    StepFluid(expected);
    Fluid::Update();
    EXPECT_TRUE(SameFields(*Fluid::State().solver, expected));
    // Counted from now, not from the old deadline of 0: 1234567 + 500000 = 1734567.
    EXPECT_EQ(Fluid::State().nextStepTick, 1234567 + StepTicks);
}

TEST_F(FluidControl, LaterUpdatesRunAtMostTwoDueSteps)
{
    struct Case {
        int64_t elapsed;  // since the first update
        int steps;
        int64_t nextStep;  // relative to the first update
    };
    // Deadlines normally advance by whole steps from the previous deadline: 750000 ticks in, one
    // step runs and the next is due at 1000000, not at 1250000. Only the long frame restarts the
    // count from now: 2500007 + 500000 = 3000007.
    const Case cases[] = {
        {StepTicks / 2, 0, StepTicks},
        {StepTicks, 1, 2 * StepTicks},
        {StepTicks + StepTicks / 2, 1, 2 * StepTicks},
        {2 * StepTicks, 2, 3 * StepTicks},
        // A long frame: two steps, the backlog dropped and the next step one length from now.
        {5 * StepTicks + 7, 2, 6 * StepTicks + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // The framework calls SetUp once per test, so each case restarts the fixture by hand.
        TearDown();
        SetUp();
        const int64_t start = demoClock.now;
        Fluid::Update();
        // Taken after the first update and before the clock moves, so only the steps due in the
        // second update separate the two solvers.
        FluidSolver expected = StirredReference();
        for (int i = 0; i < c.steps; ++i)
            StepFluid(expected);
        demoClock.now = start + c.elapsed;
        Fluid::Update();
        EXPECT_TRUE(SameFields(*Fluid::State().solver, expected));
        EXPECT_EQ(Fluid::State().nextStepTick, start + c.nextStep);
    }
}

TEST_F(FluidControl, SplatBlendsDyeByDistanceAndOverwritesVelocity)
{
    FluidSolver& s = *Fluid::State().solver;
    // A uniform background that is not zero shows whether a cell was blended, overwritten or left
    // alone.
    for (std::vector<float>* field : {&s.dyeRed, &s.dyeGreen, &s.dyeBlue, &s.velocityX, &s.velocityY})
        std::fill(field->begin(), field->end(), 0.25f);

    const Splat splat = PredictSplat(true);
    Fluid::Inject();
    EXPECT_FALSE(s.colourToggle);
    // Guards the checks below: with a velocity equal to the background, an overwritten cell would
    // look untouched.
    EXPECT_NE(splat.vx, 0.25f);

    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            const int i = r * N + c;
            const int dy = splat.cy - r, dx = splat.cx - c;
            // The box is lopsided: it takes in rows cy - 16 to cy + 15, and columns likewise.
            const bool inBox = dy > -16 && dy <= 16 && dx > -16 && dx <= 16;
            // The weight falls from 1 at the centre to 0 at distance 16. At distance 4 it is 0.75,
            // so the dye becomes 0.75 * colour + 0.25 * 0.25. Velocity is not weighted: a cell
            // with a positive weight takes the splat's full value.
            const float w = 1.0f - std::sqrt(float(dx * dx + dy * dy)) * 0.0625f;
            if (inBox && w > 0.0f) {
                ASSERT_EQ(s.velocityX[i], splat.vx) << r << "," << c;
                ASSERT_EQ(s.velocityY[i], splat.vy) << r << "," << c;
                ASSERT_FLOAT_EQ(s.dyeRed[i], splat.colour.r * w + 0.25f * (1.0f - w));
                ASSERT_FLOAT_EQ(s.dyeBlue[i], splat.colour.b * w + 0.25f * (1.0f - w));
            } else {
                ASSERT_EQ(s.velocityX[i], 0.25f) << r << "," << c;
                ASSERT_EQ(s.dyeGreen[i], 0.25f) << r << "," << c;
            }
        }
    const int centre = splat.cy * N + splat.cx;
    EXPECT_EQ(s.dyeRed[centre], splat.colour.r);
    EXPECT_EQ(s.dyeGreen[centre], splat.colour.g);
    EXPECT_EQ(s.dyeBlue[centre], splat.colour.b);
    EXPECT_EQ(s.dyeRed[(splat.cy - 16) * N + splat.cx], 0.25f);  // distance 16: untouched
    EXPECT_EQ(s.dyeRed[splat.cy * N + splat.cx - 16], 0.25f);
}

TEST_F(FluidControl, SplatsAlternateColouredAndBlackStartingColoured)
{
    FluidSolver& s = *Fluid::State().solver;
    for (int k = 0; k < 4; ++k) {
        const bool coloured = k % 2 == 0;
        SCOPED_TRACE(k);
        const Splat splat = PredictSplat(coloured);
        // A black splat draws no hue: four draws instead of five.
        uint32_t afterDraws = DemoRandom::state;
        // Swapping lends the generator a copy of its state to advance; the second swap puts the
        // real state back and leaves the advanced one in afterDraws.
        std::swap(afterDraws, DemoRandom::state);
        for (int d = 0; d < (coloured ? 5 : 4); ++d)
            DemoRandom::NextDraw();
        std::swap(afterDraws, DemoRandom::state);

        Fluid::Inject();
        EXPECT_EQ(DemoRandom::state, afterDraws);
        EXPECT_EQ(s.colourToggle, !coloured);
        const int centre = splat.cy * N + splat.cx;
        // The centre has weight 1, so nothing of the earlier splats' dye shows through here.
        EXPECT_EQ(s.dyeRed[centre], splat.colour.r);
        EXPECT_EQ(s.dyeGreen[centre], splat.colour.g);
        EXPECT_EQ(s.dyeBlue[centre], splat.colour.b);
        EXPECT_EQ(s.velocityX[centre], splat.vx);
    }
}

TEST_F(FluidControl, SplatCentresStayInsideTheGrid)
{
    // Centres run from 16 to 110, so every touched cell is a real cell without wrapping.
    for (int k = 0; k < 2000; ++k) {
        // The kind of splat does not matter here, as the centre is drawn before the hue. The
        // lowest centre reaches cell 16 - 16 = 0 and the highest 110 + 15 = 125, below the grid
        // size of 128.
        const Splat splat = PredictSplat(false);
        ASSERT_GE(splat.cx, 16);
        ASSERT_LE(splat.cx, 110);
        ASSERT_GE(splat.cy, 16);
        ASSERT_LE(splat.cy, 110);
        Fluid::Inject();
    }
}
