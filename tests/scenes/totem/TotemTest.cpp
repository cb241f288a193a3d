#include "scenes/totem/Totem.h"
#include "scenes/totem/TotemState.h"
#include "tests/scenes/totem/MirroredCopies.h"

#include "core/DemoRandom.h"
#include "core/Settings.h"
#include "core/DemoClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Totem;

namespace {

// The records the scene keeps.
TotemState& state = State();
TotemLayout& layout = Layout();
TotemResources& resources = Resources();

constexpr int64_t Frequency = 1'000'000'000;

// A 1920 x 1080 frame and a nanosecond counter; no device, so nothing is drawn.
class TotemScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.screenWidth = 1920.0f;
        settings.screenHeight = 1080.0f;
        settings.presentParameters.BackBufferWidth = 1920;
        settings.presentParameters.BackBufferHeight = 1080;
        demoClock = DemoClock{};
        demoClock.frequency = Frequency;
        InitBeatClock();
        DemoRandom::state = DemoRandom::Seed;
        Load();
    }
    void TearDown() override
    {
        Stop();
        Release();
    }

    // One frame ending at `now`, `delta` ticks long.
    static void Frame(int64_t now, int64_t delta)
    {
        demoClock.now = now;
        demoClock.frameDelta = delta;
        Update();
    }
};

bool SameSprite(const TotemSprite& a, const TotemSprite& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(TotemScene, StartFillsTheScreenFromRowZero)
{
    EXPECT_EQ(layout.cellSize, 67.5f);
    EXPECT_EQ(layout.columnLeft, 576.0f);
    EXPECT_EQ(layout.mirrorAxis, 67.5f * 7 + 576.0f);
    Start(3.0f, false);
    EXPECT_EQ(state.baseSpeed, 202.5f);
    EXPECT_EQ(state.pulseSpeed, 607.5f);
    EXPECT_EQ(state.scroll, 0.0);
    ASSERT_GE(state.segmentQueue.size(), 2u) << "a segment has at most 13 of the screen's 16 rows";
    EXPECT_EQ(state.segmentQueue.front().startRow, 0u);
    for (size_t i = 1; i < state.segmentQueue.size(); ++i)
        EXPECT_EQ(state.segmentQueue[i].startRow, state.segmentQueue[i - 1].endRow);
    EXPECT_GE(state.segmentQueue.back().endRow, 16u);
    // The last build began above the bottom edge: nothing more than needed was built.
    const std::deque<TotemSegment>& queue = state.segmentQueue;
    const bool lastIsCopy = IsMirroredCopy(queue, queue.size() - 1);
    const size_t lastBuild = queue.size() - (lastIsCopy ? 2 : 1);
    EXPECT_LT(queue[lastBuild].startRow, 16u);
    size_t copies = 0;
    for (size_t i = 0; i + 1 < queue.size(); ++i)
        copies += IsMirroredCopy(queue, i) ? 1 : 0;
    EXPECT_EQ(layout.buildCount, queue.size() - (lastIsCopy ? 1 : 0) - copies);

    // A dark, opaque background.
    EXPECT_EQ(state.backgroundColour >> 24, 0xFFu);
    for (int shift : {0, 8, 16})
        EXPECT_LE((state.backgroundColour >> shift) & 0xFF, 51u);
}

TEST_F(TotemScene, StopEmptiesTheQueueAndStartBeginsAgain)
{
    Start(2.8f, true);
    Frame(Frequency, Frequency / 60);
    EXPECT_GT(state.scroll, 0.0);
    Stop();
    EXPECT_TRUE(state.segmentQueue.empty());
    Stop();  // harmless on an empty scene
    Start(2.8f, true);
    EXPECT_EQ(state.scroll, 0.0);
    EXPECT_EQ(state.segmentQueue.front().startRow, 0u);
    EXPECT_EQ(state.baseSpeed, static_cast<float>(67.5f * 2.8f));
}

TEST_F(TotemScene, ScrollSurgesOnTheBeat)
{
    Start(3.0f, false);
    struct Case {
        double beat;   // where the frame ends
        double speed;  // pixels per second
    };
    const Case cases[] = {
        {0.0, 810.0},  // on the beat: base + full pulse
        {0.5, 202.5 + 607.5 * std::exp(-1.5)},
        {0.999, 202.5 + 607.5 * std::exp(-3 * 0.999)},  // just before the next: about 232
    };
    const int64_t delta = Frequency / 1000;
    for (const Case& c : cases) {
        const double before = state.scroll;
        const int64_t now = static_cast<int64_t>(c.beat / 2.2666667 * Frequency);
        state.nextRecolourTick = now + 1;  // keep the generator out of it
        Frame(now, delta);
        EXPECT_NEAR((state.scroll - before) / (double(delta) / Frequency), c.speed, 0.05) << "beat " << c.beat;
    }
}

TEST_F(TotemScene, SegmentsDropOnlyOnceWhollyAboveTheTop)
{
    Start(3.0f, false);
    state.nextRecolourTick = 1'000'000 * Frequency;
    const TotemSegment front = state.segmentQueue.front();
    const double bottom = front.endRow * double(layout.cellSize);

    state.scroll = bottom;  // its last row ends exactly at the top edge: still there
    Frame(0, 0);
    EXPECT_EQ(state.segmentQueue.front().startRow, front.startRow);

    state.scroll = bottom + 0.25;
    Frame(0, 0);
    EXPECT_EQ(state.segmentQueue.front().startRow, front.endRow);
    // The fill kept the band below the bottom edge.
    EXPECT_GE(state.segmentQueue.back().endRow * double(layout.cellSize) - state.scroll, settings.screenHeight);
}

TEST_F(TotemScene, LongScrollKeepsTheBandCoveringTheScreen)
{
    Start(3.0f, false);
    const int64_t delta = Frequency / 60;
    for (int frame = 1; frame <= 60 * 20; ++frame) {
        Frame(frame * delta, delta);
        const double top = state.segmentQueue.front().startRow * double(layout.cellSize) - state.scroll;
        ASSERT_LE(top, 0.0);
        ASSERT_GE(state.segmentQueue.front().endRow * double(layout.cellSize) - state.scroll, 0.0);
        ASSERT_GE(state.segmentQueue.back().endRow * double(layout.cellSize) - state.scroll, settings.screenHeight);
    }
    for (size_t i = 1; i < state.segmentQueue.size(); ++i)
        EXPECT_EQ(state.segmentQueue[i].startRow, state.segmentQueue[i - 1].endRow);
}

TEST_F(TotemScene, RetintEveryHalfBeatLeavesBannersAndPlacesAlone)
{
    Start(2.8f, true);
    layout.buildCount = 2;  // the next build carries the first banner
    BuildSegment(state.segmentQueue);
    const std::deque<TotemSegment> original = state.segmentQueue;
    ASSERT_EQ(resources.halfBeatTicks, static_cast<int64_t>(0.22058824f * Frequency));
    EXPECT_EQ(state.nextRecolourTick, resources.halfBeatTicks);

    // Due strictly after the half beat.
    const uint32_t generator = DemoRandom::state;
    Frame(resources.halfBeatTicks, 0);
    EXPECT_EQ(DemoRandom::state, generator);

    // A long frame makes up every missed half beat.
    Frame(4 * resources.halfBeatTicks + 1, 0);
    EXPECT_EQ(state.nextRecolourTick, 5 * resources.halfBeatTicks);

    size_t total = 0, changed = 0;
    for (size_t i = 0; i < original.size(); ++i)
        for (size_t j = 0; j < original[i].sprites.size(); ++j) {
            const TotemSprite& was = original[i].sprites[j];
            const TotemSprite& is = state.segmentQueue[i].sprites[j];
            if (was.tile >= FirstBannerTile) {
                EXPECT_TRUE(SameSprite(was, is)) << "banners keep their look";
                continue;
            }
            EXPECT_EQ(is.tile, was.tile);
            EXPECT_EQ(is.cellX, was.cellX);
            EXPECT_EQ(is.cellY, was.cellY);
            EXPECT_EQ(is.rotation, was.rotation);
            EXPECT_EQ(is.scale, was.scale);
            ++total;
            changed += SameSprite(was, is) ? 0 : 1;
        }
    // Four passes at one chance in four each: about two tiles in three change.
    EXPECT_GT(changed, total / 3);
    EXPECT_LT(changed, total * 9 / 10);
}

// The sprite lies inside its own cells, in its segment's pixels, read upside down when `mirrored`.
void ExpectSpriteInItsCells(const TotemSprite& s, uint32_t rows, bool mirrored)
{
    int w = tileCatalog[s.tile].cellsWide * (s.scale == 2.0f ? 2 : 1);
    int h = tileCatalog[s.tile].cellsHigh * (s.scale == 2.0f ? 2 : 1);
    if (s.rotation % 2)
        std::swap(w, h);
    const int top = mirrored ? int(rows) - s.cellY - h : s.cellY;
    // A mirrored vertex y is H - y, so the copy's pixel edges run one pixel lower.
    const float shift = mirrored ? 1.0f : 0.0f;
    for (const TotemVertex& v : s.quad) {
        EXPECT_GE(v.y, top * layout.cellSize - 0.5f + shift - 1e-3f);
        EXPECT_LE(v.y, (top + h) * layout.cellSize - 0.5f + shift + 1e-3f);
        EXPECT_GE(v.x, s.cellX * layout.cellSize - 0.5f - 1e-3f);
        EXPECT_LE(v.x, (s.cellX + w) * layout.cellSize - 0.5f + 1e-3f);
    }
}

// A re-tinted sprite of a mirrored copy is rebuilt from its cells: at its source's place, the
// right way up, with new flips and colours; the others stay mirrored.
TEST_F(TotemScene, RetintedSpritesOfAMirroredCopyReturnToTheirCells)
{
    DemoRandom::state = 5;
    std::deque<TotemSegment> queue;
    while (!IsMirroredCopy(queue, queue.size() - 1))
        BuildSegment(queue);
    TotemSegment& copy = queue.back();
    const uint32_t rows = copy.endRow - copy.startRow;
    const std::vector<TotemSprite> before = copy.sprites;
    RecolourSegment(copy);
    int retinted = 0;
    for (size_t i = 0; i < copy.sprites.size(); ++i) {
        const TotemSprite& s = copy.sprites[i];
        const bool kept = SameSprite(s, before[i]);
        retinted += kept ? 0 : 1;
        if (kept) {
            ExpectSpriteInItsCells(s, rows, true);
            continue;
        }
        ExpectSpriteInItsCells(s, rows, false);
        const TotemSprite rebuilt = MakeTileSprite(s.cellX, s.cellY, s.scale, s.tile, false, false, s.rotation,
                                                   s.colour0, s.colour1);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(s.quad[v].x, rebuilt.quad[v].x);
            EXPECT_EQ(s.quad[v].y, rebuilt.quad[v].y);
        }
    }
    EXPECT_GT(retinted, 0);
}

}  // namespace
