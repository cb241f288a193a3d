/*
 * Pins down the arc layout code by replaying its random generator: a test saves or sets
 * DemoRandom::state, runs a constructor, then compares the results or counts the draws consumed.
 * Since generator and clock are globals, the fixture resets both before each of its tests, and a
 * test that compares two runs must restore the state between them. The later tests cover beats,
 * motion and sorting, and then check the coverage rule by points and against the per-row column
 * runs.
 */
#include "scenes/circle/CircleArcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <vector>

#include "CircleTestSupport.h"

using namespace Circle;
using CircleTest::DrawsBetween;
using CircleTest::MakeArc;

namespace {

// Compares bits, not values: 0.0f and -0.0f differ, equal NaN patterns match, and any padding in
// Arc would count too.
bool SameBytes(const Arc& a, const Arc& b)
{
    return std::memcmp(&a, &b, sizeof(Arc)) == 0;
}

constexpr int RandomArcDraws = 16;  // style 4, apex 2, speeds 2, edges 4, bends 2, edge speed 1, swing 1

// Replays the draws of a group's start to read its four channel modes.
struct GroupModes {
    ChannelMode edge, bend, shade, style;
};

// Skips 16 + 5 = 21 draws and takes the next four as modes, so it depends on the draw order of
// SpawnArcGroup: a draw added or moved there before the modes must be matched here. The caller's
// state is put back at the end, so peeking costs no draws.
GroupModes PeekModes(uint32_t seed)
{
    const uint32_t saved = DemoRandom::state;
    DemoRandom::state = seed;
    for (int i = 0; i < RandomArcDraws + 5; ++i)  // the first arc, y and x steps, zigzag
        DemoRandom::NextDraw();
    GroupModes modes;
    modes.edge = static_cast<ChannelMode>(DemoRandom::NextBelow(4));
    modes.bend = static_cast<ChannelMode>(DemoRandom::NextBelow(4));
    modes.shade = static_cast<ChannelMode>(DemoRandom::NextBelow(4));
    modes.style = static_cast<ChannelMode>(DemoRandom::NextBelow(4));
    DemoRandom::state = saved;
    return modes;
}

// Only channels in Fresh mode draw again on a pass, so a pass costs between 0 and 4 + 2 + 1 + 4 =
// 11 draws.
int FreshDrawsPerPass(const GroupModes& m)
{
    return (m.edge == ChannelMode::Fresh ? 4 : 0) + (m.bend == ChannelMode::Fresh ? 2 : 0) +
           (m.shade == ChannelMode::Fresh ? 1 : 0) + (m.style == ChannelMode::Fresh ? 4 : 0);
}

class CircleArcs : public ::testing::Test {
protected:
    void SetUp() override
    {
        CircleTest::ResetClock();
        DemoRandom::state = DemoRandom::Seed;
    }
};

}  // namespace

TEST_F(CircleArcs, SameSeedGivesTheSameLayout)
{
    for (const uint32_t seed : {DemoRandom::Seed, 1u, 0x12345678u}) {
        ArcSet first, second;
        DemoRandom::state = seed;
        GenerateArcSet(first);
        const uint32_t after = DemoRandom::state;
        DemoRandom::state = seed;
        GenerateArcSet(second);
        // Equal end states show that both runs also consumed the random stream alike, which equal
        // arcs alone would not prove.
        EXPECT_EQ(DemoRandom::state, after);
        ASSERT_EQ(first.arcs.size(), second.arcs.size());
        ASSERT_GE(first.arcs.size(), 2u);
        ASSERT_LE(first.arcs.size(), 20u);
        for (size_t i = 0; i < first.arcs.size(); ++i)
            EXPECT_TRUE(SameBytes(first.arcs[i], second.arcs[i])) << "arc " << i;
        EXPECT_EQ(std::memcmp(&first.background, &second.background, sizeof(ArcStyle)), 0);
    }
}

TEST_F(CircleArcs, FreshArcsStayInTheirRanges)
{
    for (uint32_t seed = 1; seed < 200; ++seed) {
        // The product wraps modulo 2^32; the factor is odd, so different seeds still give
        // different states.
        DemoRandom::state = seed * 2654435761u;
        ArcSet set;
        GenerateArcSet(set);
        EXPECT_NE(set.background.kind, Vivid);
        EXPECT_EQ(set.nextBeatTick, demoClock.now + demoClock.ticksPerBeat);
        DemoRandom::state = seed * 2654435761u;
        Arc arc;
        RandomArc(arc);
        EXPECT_GE(arc.apexY, 25.6f);
        EXPECT_LT(arc.apexY, 486.4f);
        EXPECT_GE(arc.apexX, 0.0f);
        // The picture is used only where column <= row, so a new apex has to start inside that
        // triangle.
        EXPECT_LE(arc.apexX, arc.apexY);
        EXPECT_LE(arc.lowerEdge, 0.0f);
        EXPECT_GE(arc.upperEdge, 0.0f);
        // The lower edge enters coverage negated, so equal speeds move the two sides of the band
        // apart or together, while opposite speeds slide the band sideways at constant width.
        EXPECT_TRUE(arc.upperEdgeSpeed == arc.lowerEdgeSpeed || arc.upperEdgeSpeed == -arc.lowerEdgeSpeed);
        EXPECT_GE(arc.style.kind, Grey);
        EXPECT_LE(arc.style.kind, Vivid);
    }
}

TEST_F(CircleArcs, ConstructorsMakeTheirDrawsInOrder)
{
    const uint32_t start = DemoRandom::state;
    ArcStyle style;
    RandomStyle(style);
    // Draw counts are part of the contract: one draw more or less would shift every later value
    // taken from the same seed.
    EXPECT_EQ(DrawsBetween(start, DemoRandom::state), 4);

    const uint32_t beforeEdges = DemoRandom::state;
    RandomEdgePair();
    EXPECT_EQ(DrawsBetween(beforeEdges, DemoRandom::state), 4);

    // The first draw decides the kind, the second is the hue.
    DemoRandom::state = start;
    const uint32_t k = DemoRandom::NextBelow(4);
    const float hue = DemoRandom::NextFloat();
    // A draw of 3 is folded into Vivid, so the unknown kind 3 is never produced.
    EXPECT_EQ(style.kind, k == 3 ? Vivid : static_cast<int32_t>(k));
    EXPECT_EQ(style.hue, hue);

    const uint32_t beforeArc = DemoRandom::state;
    Arc arc;
    RandomArc(arc);
    EXPECT_EQ(DrawsBetween(beforeArc, DemoRandom::state), RandomArcDraws);
}

TEST_F(CircleArcs, GroupOfOneMakesNoStepOrModeDraws)
{
    ArcSet empty{};
    SpawnArcGroup(empty, 0);
    EXPECT_TRUE(empty.arcs.empty());
    // An empty group must leave the generator untouched as well as the set.
    EXPECT_EQ(DemoRandom::state, DemoRandom::Seed);

    ArcSet set{};
    const uint32_t start = DemoRandom::state;
    SpawnArcGroup(set, 1);
    ASSERT_EQ(set.arcs.size(), 1u);
    EXPECT_EQ(DrawsBetween(start, DemoRandom::state), RandomArcDraws);
    DemoRandom::state = start;
    Arc alone;
    RandomArc(alone);
    // A group of one is just a RandomArc: steps and modes matter only from the second arc on, so
    // drawing them here would be a visible change.
    EXPECT_TRUE(SameBytes(set.arcs[0], alone));
}

TEST_F(CircleArcs, GroupOfNMakesEveryDrawIncludingItsLastPass)
{
    for (uint32_t seed = 1; seed < 400; ++seed) {
        for (const uint32_t n : {2u, 5u}) {
            const uint32_t start = seed * 0x9E3779B9u;
            const GroupModes modes = PeekModes(start);
            DemoRandom::state = start;
            ArcSet set{};
            SpawnArcGroup(set, n);
            ASSERT_EQ(set.arcs.size(), n);
            // The fixed part adds up to 33 draws whatever the modes are. With all four channels
            // Fresh, n = 2 gives 33 + 11 = 44 and n = 5 gives 33 + 4 * 11 = 77. The last pass
            // draws too, although no further arc uses its values; skipping it would change
            // whatever is generated next.
            const int expected = RandomArcDraws + 5 + 4 + 4 + 2 + 1 + 1 +
                                 static_cast<int>(n - 1) * FreshDrawsPerPass(modes);
            EXPECT_EQ(DrawsBetween(start, DemoRandom::state), expected) << "seed " << seed << " n " << n;
        }
    }
}

TEST_F(CircleArcs, SecondArcDiffersFromTheFirstOnlyInPosition)
{
    for (uint32_t seed = 1; seed < 100; ++seed) {
        DemoRandom::state = seed * 0x9E3779B9u;
        ArcSet set{};
        SpawnArcGroup(set, 3);
        Arc moved = set.arcs[1];
        // Copying the first apex over the second leaves any other difference to show up in the
        // byte comparison.
        moved.apexX = set.arcs[0].apexX;
        moved.apexY = set.arcs[0].apexY;
        EXPECT_TRUE(SameBytes(moved, set.arcs[0])) << "seed " << seed;
        const float inv = 1.0f / 3.0f;
        // Steps scale with the first apex row divided by the group size. For a row of 300 in this
        // group of three, stepA is 100, so the rows differ by 16.7 to 50 and the columns by 33.3
        // to 100. The factors 0.999 and 1.001 absorb the rounding of the subtraction.
        const float stepA = set.arcs[0].apexY * inv;
        const float dy = std::abs(set.arcs[1].apexY - set.arcs[0].apexY);
        const float dx = std::abs(set.arcs[1].apexX - set.arcs[0].apexX);
        EXPECT_GE(dy, stepA / 6.0f * 0.999f);
        EXPECT_LE(dy, stepA / 2.0f * 1.001f);
        EXPECT_GE(dx, stepA / 3.0f * 0.999f);
        EXPECT_LE(dx, stepA * 1.001f);
    }
}

TEST_F(CircleArcs, AlternatingStylesReadFirstFirstBackgroundFirst)
{
    // Looks for the first seed whose group will alternate styles, since the mode cannot be passed
    // in.
    uint32_t seed = 1;
    while (PeekModes(seed * 0x9E3779B9u).style != ChannelMode::Alternate)
        ++seed;
    ArcSet set{};
    // Has to be set before the group is spawned, because the arcs take their alternate style from
    // it.
    set.background = {Muted, 0.25f, 0.001f, 0.0f};
    DemoRandom::state = seed * 0x9E3779B9u;
    SpawnArcGroup(set, 5);
    const ArcStyle first = set.arcs[0].style;
    auto same = [](const ArcStyle& a, const ArcStyle& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The second arc repeats the first in everything but position, so the alternation becomes
    // visible only from the third arc.
    EXPECT_TRUE(same(set.arcs[1].style, first));
    EXPECT_TRUE(same(set.arcs[2].style, set.background));
    EXPECT_TRUE(same(set.arcs[3].style, first));
    EXPECT_TRUE(same(set.arcs[4].style, set.background));
}

TEST_F(CircleArcs, MutationRemovesFromLargeSetsAndGrowsEmptyOnes)
{
    for (const size_t count : {16u, 17u, 20u}) {
        ArcSet set{};
        // Rising apex rows act as labels, so the order check below notices any reordering by the
        // removal.
        for (size_t i = 0; i < count; ++i)
            set.arcs.push_back(MakeArc(0.0f, static_cast<float>(i), 0.0f, 0.0f));
        // From 16 arcs up a beat must remove exactly one. Starting at 17 the sizes go 17, 16, 15
        // and the loop stops, because below 16 the outcome is no longer fixed.
        for (int beat = 0; beat < 3 && set.arcs.size() >= 16; ++beat) {
            const size_t before = set.arcs.size();
            MutateArcSet(set);
            ASSERT_EQ(set.arcs.size(), before - 1);
            // The rest keep their order.
            for (size_t i = 1; i < set.arcs.size(); ++i)
                EXPECT_LT(set.arcs[i - 1].apexY, set.arcs[i].apexY);
        }
    }
    // The generator is not reset between trials, so each one continues with other draws.
    for (int trial = 0; trial < 50; ++trial) {
        ArcSet set{};
        MutateArcSet(set);
        EXPECT_GE(set.arcs.size(), 1u);
        EXPECT_LE(set.arcs.size(), 5u);
    }
}

TEST_F(CircleArcs, PopulationNeverExceedsTwenty)
{
    ArcSet set{};
    GenerateArcSet(set);
    for (int beat = 0; beat < 2000; ++beat) {
        MutateArcSet(set);
        ASSERT_LE(set.arcs.size(), 20u);
    }
}

TEST_F(CircleArcs, EveryBeatBoundaryPassedRunsOneMutation)
{
    struct Case {
        int64_t nowAfterStart;  // in ticks, relative to the first boundary
        int mutations;
    };
    const int64_t beat = demoClock.ticksPerBeat;
    // A boundary counts only once the clock is past it: landing exactly on it runs nothing, and
    // one tick later runs one mutation. At 2 * beat + 1 three boundaries are behind, and at 3 *
    // beat still three, as the fourth is only just reached.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{beat, 1}, Case{2 * beat + 1, 3}, Case{3 * beat, 3}}) {
        ArcSet set{};
        // Twenty arcs keep even three mutations in the range where each removes one (20, 19, 18,
        // 17), so the size counts the mutations.
        for (int i = 0; i < 20; ++i)
            set.arcs.push_back(MakeArc(0.0f, static_cast<float>(i), 0.0f, 0.0f));
        const int64_t boundary = 5 * beat;
        set.nextBeatTick = boundary;
        demoClock.now = boundary + c.nowAfterStart;
        demoClock.frameDelta = 0;
        AnimateArcSet(set);
        EXPECT_EQ(set.arcs.size(), 20u - c.mutations) << c.nowAfterStart;
        // The next boundary advances by whole beats from the old one, not from the current time,
        // so late frames do not make the beat drift.
        EXPECT_EQ(set.nextBeatTick, boundary + c.mutations * beat) << c.nowAfterStart;
    }
}

TEST_F(CircleArcs, AnimationMovesBySpeedWithoutWrapping)
{
    ArcSet set{};
    Arc arc = MakeArc(10.0f, 20.0f, -0.5f, 0.5f, {Vivid, 0.9f, 0.0f, 0.3f});
    arc.apexXSpeed = -25.0f;
    arc.apexYSpeed = -50.0f;
    arc.lowerEdgeSpeed = 0.4f;
    arc.upperEdgeSpeed = -0.4f;
    set.arcs.push_back(arc);
    // With the next boundary this far off, no mutation can remove the arc or add others.
    set.nextBeatTick = 1000 * demoClock.ticksPerBeat;
    // Half a second, so each value moves by half its speed: hue 0.9 + 0.15 = 1.05, column 10 -
    // 12.5 = -2.5, row 20 - 25 = -5. Hue may pass 1 and the apex may leave the picture.
    demoClock.frameDelta = demoClock.frequency / 2;
    AnimateArcSet(set);
    const Arc& moved = set.arcs[0];
    EXPECT_FLOAT_EQ(moved.style.hue, 1.05f);
    EXPECT_FLOAT_EQ(moved.apexX, -2.5f);
    EXPECT_FLOAT_EQ(moved.apexY, -5.0f);
    EXPECT_FLOAT_EQ(moved.lowerEdge, -0.3f);
    EXPECT_FLOAT_EQ(moved.upperEdge, 0.3f);
}

TEST_F(CircleArcs, SortIsStableByRowThenColumn)
{
    // Few distinct positions, so that many arcs tie; the hue tells them apart.
    for (uint32_t trial = 0; trial < 50; ++trial) {
        std::vector<Arc> arcs;
        for (int i = 0; i < 20; ++i) {
            // Only nine positions exist for twenty arcs, so every trial has ties. The two
            // arguments may be evaluated in either order, which is harmless because the expected
            // order is built from the same arcs.
            Arc arc = MakeArc(static_cast<float>(DemoRandom::NextBelow(3)),
                              static_cast<float>(DemoRandom::NextBelow(3)), 0.0f, 0.0f);
            arc.style.hue = static_cast<float>(i);
            arcs.push_back(arc);
        }
        // Copied before SortArcs runs, since that call reorders its argument in place.
        std::vector<Arc> expected = arcs;
        std::stable_sort(expected.begin(), expected.end(), [](const Arc& a, const Arc& b) {
            return a.apexY < b.apexY || (a.apexY == b.apexY && a.apexX < b.apexX);
        });
        SortArcs(arcs);
        for (size_t i = 0; i < arcs.size(); ++i)
            ASSERT_TRUE(SameBytes(arcs[i], expected[i])) << "trial " << trial << " index " << i;
    }
}

TEST(CircleCoverage, BandLiesBesideTheMiddleLine)
{
    // Apex (10, 100), band |v| < 0.25: at row 200 the middle line is at column 60, the band 35..84.
    const Arc arc = MakeArc(10.0f, 100.0f, 0.25f, 0.25f);
    struct Case {
        float x, y;
        bool covered;
    };
    // The band is half-open. At row 200 it reaches 0.25 * 100 = 25 columns either side of 60:
    // column 35 belongs to it, column 85 does not. One row below the apex it is only a quarter
    // column each way, so 10.5 is covered and 11 is not.
    for (const Case c :
         {Case{35, 200, true}, Case{34, 200, false}, Case{84, 200, true}, Case{85, 200, false}, Case{60, 200, true},
          Case{10, 100, false}, Case{60, 99, false}, Case{0, 0, false}, Case{10.5f, 101, true}, Case{11, 101, false}}) {
        EXPECT_EQ(Covers(arc, c.x, c.y), c.covered) << c.x << ", " << c.y;
    }
}

TEST(CircleCoverage, NothingOnOrAboveTheApexRow)
{
    // Infinite and huge bands still stop at the apex row.
    for (const float edge : {1e30f, std::numeric_limits<float>::infinity()}) {
        Arc arc = MakeArc(50.0f, 100.0f, edge, edge);
        arc.lowerBend = arc.upperBend = 1.0f;
        for (int y = 0; y <= 100; ++y)
            for (int x = -600; x <= 600; x += 7)
                ASSERT_FALSE(Covers(arc, static_cast<float>(x), static_cast<float>(y))) << x << ", " << y;
        // Shows that the bands really are open just below the apex, so the checks above do not
        // pass merely because the arc is empty.
        EXPECT_TRUE(Covers(arc, 50.0f, 101.0f));
    }
}

TEST(CircleCoverage, FreshArcIsEmptyWhileItsLowerEdgeIsWider)
{
    // lowerEdge enters negated: the band runs from |lowerEdge| to upperEdge.
    const Arc empty = MakeArc(0.0f, 0.0f, -0.5f, 0.25f);
    // With the widths exchanged the band runs from 0.25 to 0.5 beside the middle line: at row 100
    // that is about columns 75 to 99.
    const Arc open = MakeArc(0.0f, 0.0f, -0.25f, 0.5f);
    int coveredByOpen = 0;
    for (int y = 1; y < 512; ++y)
        for (int x = 0; x <= y; ++x) {
            ASSERT_FALSE(Covers(empty, static_cast<float>(x), static_cast<float>(y)));
            coveredByOpen += Covers(open, static_cast<float>(x), static_cast<float>(y));
        }
    // Guards against a Covers that rejects everything, which would satisfy the empty arc's check
    // too.
    EXPECT_GT(coveredByOpen, 0);
}

TEST(CircleCoverage, CoveredColumnsAreExactlyTheCoveredTexels)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Arc> arcs = {
        MakeArc(10.0f, 100.0f, 0.25f, 0.25f),
        MakeArc(-300.0f, -50.5f, 2.0f, 3.0f),  // apex left of and above the picture
        MakeArc(900.0f, 10.0f, -0.1f, 40.0f),  // far right
        MakeArc(0.5f, 0.5f, inf, inf),         // infinitely wide
        MakeArc(200.0f, 511.0f, 1.0f, 1.0f),   // apex on the last row
        MakeArc(inf, 20.0f, 1.0f, 1.0f),
        MakeArc(5.0f, -inf, 1.0f, 1.0f),
        MakeArc(5.0f, 3.0f, std::nanf(""), 1.0f),
    };
    arcs[0].lowerBend = -0.003f;  // the band closes further down
    arcs[0].upperBend = 0.0005f;
    // This test does not use the fixture, so it fixes the generator itself to stay repeatable.
    DemoRandom::state = 99;
    for (int i = 0; i < 60; ++i) {
        Arc arc;
        RandomArc(arc);
        // Shifts the apex by up to 50 columns and 5 rows, to fractional places and partly beyond
        // the range of fresh arcs.
        arc.apexX += DemoRandom::NextFloat() * 100.0f - 50.0f;
        arc.apexY += DemoRandom::NextFloat() * 10.0f - 5.0f;
        arcs.push_back(arc);
    }
    for (size_t i = 0; i < arcs.size(); ++i) {
        for (uint32_t y = 0; y < PictureSize; ++y) {
            const ColumnRun run = CoveredColumns(arcs[i], y);
            // Row y has columns 0 to y, so the exclusive end may be at most y + 1.
            ASSERT_LE(run.end, y + 1);
            for (uint32_t x = 0; x <= y; ++x) {
                // A run with first >= end contains no column, which is how an uncovered row
                // passes. Comparing for equality catches columns missing from the run as well as
                // extra ones.
                const bool inRun = run.first <= x && x < run.end;
                ASSERT_EQ(inRun, Covers(arcs[i], static_cast<float>(x), static_cast<float>(y)))
                    << "arc " << i << " at " << x << ", " << y;
            }
        }
    }
}
