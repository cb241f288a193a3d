#include "scenes/landscape/LandscapeLayers.h"

#include "core/DemoRandom.h"
#include "core/DemoClock.h"
#include "scenes/landscape/Landscape.h"
#include "tests/support/RandomDraws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Landscape;

namespace {

// The layers' record, as the scene keeps it.
LayerState& layers = Layers();

class LandscapeLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        DemoRandom::state = DemoRandom::Seed;
        ComputeAtlasCoordinates(1024.0f);
        BuildKindEntries();
        SetViewSize(1280.0f, 720.0f);
        Stop();
    }
    void TearDown() override { Stop(); }
};

float Left(const SpriteQuad& q)
{
    return q.vertices[0].x;
}
float Right(const SpriteQuad& q)
{
    return q.vertices[1].x;
}
float Bottom(const SpriteQuad& q)
{
    return q.vertices[0].y;
}
float Top(const SpriteQuad& q)
{
    return q.vertices[2].y;
}

// The atlas entry a quad shows, whichever way it is flipped; -1 if none.
int EntryOf(const SpriteQuad& q)
{
    const float u0 = std::fmin(q.vertices[0].u, q.vertices[1].u);
    const float v0 = std::fmin(q.vertices[0].v, q.vertices[2].v);
    for (int i = 0; i < AtlasEntryCount; ++i)
        if (layers.entries[i].uLeft == u0 && layers.entries[i].vTop == v0)
            return i;
    return -1;
}

TEST_F(LandscapeLayers, KindEntriesListEachKindInAscendingOrder)
{
    const std::vector<int> expected[KindCount] = {
        {3, 4, 5, 6, 7},
        {39, 40},
        {31, 32, 35, 36, 37},
        {0, 9, 34},
        {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        {20, 21, 22, 23, 24, 25, 26, 27, 28, 33, 38},
        {8, 29, 30},
        {1, 2},
    };
    BuildKindEntries();  // a second build must not append again
    for (int k = 0; k < KindCount; ++k)
        EXPECT_EQ(layers.kindEntries[k], expected[k]) << "kind " << k;
}

TEST_F(LandscapeLayers, AtlasCoordinatesSitHalfATexelInside)
{
    const AtlasEntry& e = layers.entries[0];  // 1, 1, 300, 200
    EXPECT_FLOAT_EQ(e.uLeft, 1.5f / 1024.0f);
    EXPECT_FLOAT_EQ(e.vTop, 1.5f / 1024.0f);
    EXPECT_FLOAT_EQ(e.uRight, 299.5f / 1024.0f);
    EXPECT_FLOAT_EQ(e.vBottom, 199.5f / 1024.0f);
}

TEST_F(LandscapeLayers, ViewSizeFollowsTheScreen)
{
    EXPECT_EQ(layers.unitHeight, 576.0f) << "720 x 0.799999974668026, rounded once";
    EXPECT_NEAR(layers.viewWidth, 1280.0 / 576.0, 1e-6);
}

TEST_F(LandscapeLayers, StartFillsBothStripsAndLeavesScatterEmpty)
{
    Start(2);
    EXPECT_EQ(layers.backgroundIndex, 2);

    // Ground strip: tiles side by side from x = 0 to the right edge, on the band's floor.
    ASSERT_FALSE(layers.bottomStrip.quads.empty());
    EXPECT_EQ(Left(layers.bottomStrip.quads.front()), 0.0f);
    float x = 0.0f;
    for (const SpriteQuad& q : layers.bottomStrip.quads) {
        EXPECT_FLOAT_EQ(Left(q), x);
        EXPECT_EQ(Bottom(q), 0.0f);
        EXPECT_FLOAT_EQ(Top(q), 0.2f);
        EXPECT_EQ(layers.entries[EntryOf(q)].kind, 0);
        x = Right(q);
    }
    EXPECT_GE(x, layers.viewWidth);
    EXPECT_FLOAT_EQ(layers.bottomStrip.frontier, x);

    // Hanging strip: centred on the band's top edge, reaching the right edge.
    ASSERT_FALSE(layers.topStrip.quads.empty());
    for (const SpriteQuad& q : layers.topStrip.quads) {
        EXPECT_NEAR((Bottom(q) + Top(q)) * 0.5f, 1.0f, 1e-6);
        EXPECT_GE(Top(q) - 1.0f, 0.08f - 1e-6);
        EXPECT_LT(Top(q) - 1.0f, 0.1f);
        EXPECT_EQ(layers.entries[EntryOf(q)].kind, 1);
    }
    EXPECT_GE(layers.topStrip.frontier, layers.viewWidth);
    EXPECT_GE(Right(layers.topStrip.quads.back()), layers.viewWidth);

    for (const SpriteLayer& layer : layers.scatter) {
        EXPECT_TRUE(layer.quads.empty());
        EXPECT_EQ(layer.frontier, 0.0f);
    }
}

// The strips draw from the shared generator in a fixed order; replaying those draws by hand
// must give the same sprites, flips and sizes.
TEST_F(LandscapeLayers, StripsDrawInTheirFixedOrder)
{
    const uint32_t seed = 0x12345678u;
    DemoRandom::state = seed;
    FillBottomStrip();
    FillTopStrip();
    const uint32_t after = DemoRandom::state;

    DemoRandom::state = seed;
    for (const SpriteQuad& q : layers.bottomStrip.quads) {
        const int entry = layers.kindEntries[0][DemoRandom::NextBelow(5)];
        const bool flip = DemoRandom::NextBool() != 0;
        EXPECT_EQ(EntryOf(q), entry);
        EXPECT_EQ(q.vertices[0].u > q.vertices[1].u, flip);
        EXPECT_NEAR(Right(q) - Left(q), 3.0f * (layers.entries[entry].uRight - layers.entries[entry].uLeft), 1e-5f);
    }
    for (const SpriteQuad& q : layers.topStrip.quads) {
        const int entry = layers.kindEntries[1][DemoRandom::NextBelow(2)];
        const uint32_t bits = DemoRandom::NextBelow(4);
        const float jf = 0.8f + (1.0f - 0.8f) * DemoRandom::NextFloat();
        const float jm = 0.8f + (1.0f - 0.8f) * DemoRandom::NextFloat();
        const AtlasEntry& e = layers.entries[entry];
        EXPECT_EQ(EntryOf(q), entry);
        EXPECT_EQ(q.vertices[0].u > q.vertices[1].u, (bits & 2) != 0);
        EXPECT_EQ(q.vertices[0].v < q.vertices[2].v, (bits & 1) != 0);  // upright: bottom takes vBottom
        const float w = (e.uRight - e.uLeft) * 0.5f * 3.0f;
        // Edges are placed around a rounded centre: a few units in the last place apart.
        EXPECT_NEAR(Right(q) - Left(q), 2.0f * jf * w, 1e-5f);
        EXPECT_NEAR(Top(q) - Bottom(q), 2.0f * jm * 0.1f, 1e-6f);
    }
    EXPECT_EQ(DemoRandom::state, after);  // no draw more, none less
}

TEST_F(LandscapeLayers, StopEmptiesEveryLayerAndKeepsFrontiers)
{
    demoClock.frequency = 1000;
    demoClock.frameDelta = 16;
    Start(0);
    Update();
    const float frontier = layers.scatter[1].frontier;
    Stop();
    EXPECT_EQ(QuadCount(), 0u);
    EXPECT_EQ(layers.scatter[1].frontier, frontier);
}

// Every kind the scatter can pick: the kind it shows, where it stands, how many draws it takes.
TEST_F(LandscapeLayers, ScatterSpriteKindPlacementAndDraws)
{
    layers.viewWidth = 1e-6f;  // exactly one sprite per fill
    bool seen[6] = {};
    for (uint32_t seed = 1; seed < 400; ++seed) {
        DemoRandom::state = seed * 2654435761u;
        const uint32_t before = DemoRandom::state;
        const uint32_t sel = DemoRandom::NextBelow(6);
        DemoRandom::state = before;

        layers.scatter[0] = SpriteLayer{};
        FillScatter(0);
        ASSERT_EQ(layers.scatter[0].quads.size(), 1u);
        const SpriteQuad& q = layers.scatter[0].quads.front();
        const int entry = EntryOf(q);
        ASSERT_GE(entry, 0);
        const AtlasEntry& e = layers.entries[entry];
        const int kinds[6] = {2, 3, 4, 5, 6, 7};
        EXPECT_EQ(e.kind, kinds[sel]) << "sel " << sel;

        const bool floats = sel >= 4;
        EXPECT_EQ(DrawsBetween(before, DemoRandom::state), floats ? 7 : 6) << "sel " << sel;
        if (floats) {
            EXPECT_GE(Bottom(q), 0.3f);
            EXPECT_LT(Bottom(q), 0.8f);
        } else {
            EXPECT_EQ(Bottom(q), 0.0f);
        }
        EXPECT_EQ(Left(q), 0.0f);
        EXPECT_FLOAT_EQ(layers.scatter[0].frontier, Left(q) + 1.8f * (Right(q) - Left(q)) * 0.5f);
        seen[sel] = true;
    }
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE(seen[s]) << "sel " << s << " never drawn";
}

// Width and height jitter independently; with the jitter draws replayed, what is left is the
// entry's own aspect ratio.
TEST_F(LandscapeLayers, ScatterSpriteKeepsItsEntrysAspectRatio)
{
    layers.viewWidth = 1e-6f;
    for (uint32_t seed = 1; seed < 50; ++seed) {
        DemoRandom::state = seed * 40503u;
        layers.scatter[2] = SpriteLayer{};
        FillScatter(2);
        const uint32_t after = DemoRandom::state;
        const SpriteQuad& q = layers.scatter[2].quads.front();
        const AtlasEntry& e = layers.entries[EntryOf(q)];

        // The last two draws were the width and height jitters.
        DemoRandom::state = seed * 40503u;
        const int draws = DrawsBetween(DemoRandom::state, after);
        for (int i = 0; i < draws - 2; ++i)
            DemoRandom::NextDraw();
        const float jw = 0.8f + (1.0f - 0.8f) * DemoRandom::NextFloat();
        const float jh = 0.8f + (1.0f - 0.8f) * DemoRandom::NextFloat();

        const double spriteAspect = (Right(q) - Left(q)) / double(Top(q) - Bottom(q));
        const double entryAspect = double(e.right - e.left - 1) / double(e.bottom - e.top - 1);
        EXPECT_NEAR(spriteAspect * jh / jw, entryAspect, entryAspect * 1e-5) << "entry " << EntryOf(q);
    }
}

SpriteQuad QuadSpanning(float left, float right)
{
    return SpriteQuad{{{left, 0, 0, 0, 0}, {right, 0, 0, 0, 0}, {left, 1, 0, 0, 0}, {right, 1, 0, 0, 0}}};
}

struct ScrollCase {
    const char* name;
    std::vector<float> rights;  // right edges, front first; every quad is 0.1 wide
    float dx;
    size_t kept;
};

TEST_F(LandscapeLayers, ScrollDropsOnlyFromTheFrontAndOnlyPastZero)
{
    const ScrollCase cases[] = {
        {"nothing left of zero", {0.5f, 0.8f}, -0.1f, 2},
        {"right edge exactly at zero stays", {0.25f, 0.8f}, -0.25f, 2},
        {"several in one frame", {0.1f, 0.2f, 0.3f, 1.0f}, -0.25f, 2},
        {"gone behind the front stays", {0.5f, 0.1f}, -0.2f, 2},
        {"everything", {0.1f, 0.2f}, -5.0f, 0},
        {"empty layer", {}, -1.0f, 0},
    };
    for (const ScrollCase& c : cases) {
        SpriteLayer layer;
        for (float r : c.rights)
            layer.quads.push_back(QuadSpanning(r - 0.1f, r));
        ScrollLayer(layer, c.dx);
        ASSERT_EQ(layer.quads.size(), c.kept) << c.name;
        // The survivors are the back of the original list, every vertex moved.
        for (size_t i = 0; i < c.kept; ++i) {
            const float r = c.rights[c.rights.size() - c.kept + i] + c.dx;
            EXPECT_FLOAT_EQ(Right(layer.quads[i]), r) << c.name;
            EXPECT_FLOAT_EQ(layer.quads[i].vertices[3].x, r) << c.name;
            EXPECT_FLOAT_EQ(Left(layer.quads[i]), c.rights[c.rights.size() - c.kept + i] - 0.1f + c.dx) << c.name;
        }
    }
}

TEST_F(LandscapeLayers, UpdateScrollsEachLayerAtItsSpeedAndRefills)
{
    demoClock.frequency = 1000;
    demoClock.frameDelta = 100;  // 0.1 s
    Start(0);
    const float bottomFirst = Left(layers.bottomStrip.quads.front());
    const float topFirst = Left(layers.topStrip.quads.front());
    Update();
    EXPECT_FLOAT_EQ(Left(layers.bottomStrip.quads.front()), bottomFirst - 0.15f);
    EXPECT_FLOAT_EQ(Left(layers.topStrip.quads.front()), topFirst - 0.02f);
    EXPECT_GE(layers.bottomStrip.frontier, layers.viewWidth);
    // The scatter frontiers started at 0 and moved with their layers before the first fill.
    const float firstMoves[3] = {-0.07f, -0.1f, -0.12f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(layers.scatter[i].quads.empty());
        EXPECT_FLOAT_EQ(Left(layers.scatter[i].quads.front()), firstMoves[i]) << "scatter " << i;
        EXPECT_GE(layers.scatter[i].frontier, layers.viewWidth);
    }

    // A second frame moves the scatter layers by their own speeds; the back sprite of each
    // is certain to survive it.
    SpriteQuad backs[3];
    for (int i = 0; i < 3; ++i)
        backs[i] = layers.scatter[i].quads.back();
    Update();
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        for (const SpriteQuad& q : layers.scatter[i].quads)
            if (q.vertices[0].u == backs[i].vertices[0].u && q.vertices[0].y == backs[i].vertices[0].y &&
                std::fabs(Left(q) - (Left(backs[i]) + firstMoves[i])) < 1e-6f)
                found = true;
        EXPECT_TRUE(found) << "scatter " << i;
    }
}

// A long run: the world stays just as wide as the screen, never piling up or running dry.
TEST_F(LandscapeLayers, LongRunKeepsLayersCoveringTheView)
{
    demoClock.frequency = 60000;
    demoClock.frameDelta = 1000;  // 60 fps
    Start(3);
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Update();
        SpriteLayer* const all[5] = {&layers.bottomStrip, &layers.topStrip, &layers.scatter[0], &layers.scatter[1],
                                     &layers.scatter[2]};
        for (SpriteLayer* layer : all) {
            ASSERT_FALSE(layer->quads.empty());
            ASSERT_GE(Right(layer->quads.front()), 0.0f);
            ASSERT_GE(layer->frontier, layers.viewWidth);
        }
        ASSERT_LT(QuadCount(), 400u);
    }
    // The ground strip still tiles without gaps after thousands of frames.
    for (size_t i = 1; i < layers.bottomStrip.quads.size(); ++i)
        EXPECT_NEAR(Left(layers.bottomStrip.quads[i]), Right(layers.bottomStrip.quads[i - 1]), 1e-5);
}

}  // namespace
