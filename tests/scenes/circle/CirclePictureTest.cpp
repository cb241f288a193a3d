#include "scenes/circle/CirclePicture.h"

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "CircleTestSupport.h"
#include "tests/support/MemoryTexture.h"

using namespace Circle;
using CircleTest::MakeArc;

namespace {

constexpr uint32_t Unwritten = 0xFFFFFFFFu;  // painted texels always have alpha 0

// The circle's picture in memory, with a padded pitch as a driver may hand out.
MemoryTexture Picture()
{
    return MemoryTexture(PictureSize, PictureSize, gfx::Format::A8R8G8B8, 16, Unwritten);
}

uint32_t Colour(const ArcStyle& style, float t)
{
    StyleMemo fresh;
    return StyleColour(style, t, fresh);
}

// A lived-in set: generated, then animated over a few beats so apexes sit between texels.
ArcSet AnimatedSet(uint32_t seed)
{
    CircleTest::ResetClock();
    DemoRandom::state = seed;
    ArcSet set{};
    GenerateArcSet(set);
    demoClock.frameDelta = demoClock.frequency / 60;
    for (int frame = 0; frame < 100; ++frame) {
        demoClock.now += demoClock.frameDelta;
        AnimateArcSet(set);
    }
    return set;
}

// The texel straight from the coverage rule, without the painter's shortcuts.
uint32_t ReferenceTexel(const ArcSet& set, uint32_t x, uint32_t y)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    for (size_t i = set.arcs.size(); i-- > 0;) {
        const Arc& arc = set.arcs[i];
        if (Covers(arc, fx, fy))
            return Colour(arc.style, arc.style.shadeGradient * (fy - arc.apexY));
    }
    return Colour(set.background, set.background.shadeGradient * fy);
}

}  // namespace

TEST(CircleStyleColour, KnownColours)
{
    struct Case {
        ArcStyle style;
        float t;
        uint32_t texel;
    };
    const Case cases[] = {
        {{Grey, 1.5f, 0.0f, 0.0f}, 0.0f, 0x00606060u},    // trunc(96) = 96
        {{Grey, -0.5f, 0.0f, 0.0f}, 0.0f, 0x00E0E0E0u},   // -32 keeps its low byte
        {{Grey, 4.0f, 0.0f, 0.0f}, 0.0f, 0x00000000u},    // 256 masks to 0
        {{Grey, 0.99f, 0.0f, 0.0f}, 7.0f, 0x003F3F3Fu},   // t plays no part
        {{Muted, 0.37f, 0.0f, 0.0f}, 0.3f, 0x00999999u},  // saturation 0, value 0.6
        {{Muted, 0.0f, 0.0f, 0.0f}, -0.5f, 0x00000000u},  // negative value clamps to black
        {{Muted, 0.0f, 0.0f, 0.0f}, 1.0f, 0x00FFFFFFu},   // values above 1 clamp to white
        {{Vivid, 0.0f, 0.0f, 0.0f}, 0.5f, 0x00FF0000u},   // full saturation
        {{Vivid, 0.5f, 0.0f, 0.0f}, 0.5f, 0x0000FFFFu},  {{Vivid, 1.5f, 0.0f, 0.0f}, 0.5f, 0x0000FFFFu},  // hue wraps
        {{Vivid, 0.0f, 0.0f, 0.0f}, 2.0f, 0x00FF0000u},   // oversaturated clamps after the conversion
        {{Vivid, 0.25f, 0.0f, 0.0f}, 0.5f, 0x0080FF00u},  // 127.5 rounds to 128
        {{3, 0.5f, 0.0f, 0.0f}, 0.0f, 0x00000000u},       // unknown kind
    };
    for (const Case& c : cases)
        EXPECT_EQ(Colour(c.style, c.t), c.texel) << "kind " << c.style.kind << " hue " << c.style.hue << " t " << c.t;
}

TEST(CircleStyleColour, MutedAtZeroIsTheLowSaturationColour)
{
    // Saturation 0.3 and value 0.3: the strongest channel is 0.3 x 255 = 76.5, rounded to the
    // even 76, the weakest 0.21 x 255 = 54, and the hue picks which channel is which.
    const struct {
        float hue;
        uint32_t texel;
    } known[] = {
        {0.0f, 0x004C3636u},   // red
        {0.25f, 0x00414C36u},  // between yellow and green: red at 0.255 x 255
        {0.5f, 0x00364C4Cu},   // cyan
        {0.8f, 0x0048364Cu},   // between blue and magenta: red at 0.282 x 255
    };
    for (const auto& k : known)
        EXPECT_EQ(Colour({Muted, k.hue, 0.0f, 0.0f}, 0.0f), k.texel) << k.hue;
    for (const float hue : {0.1f, 0.45f, 0.7f, 0.95f}) {
        const uint32_t texel = Colour({Muted, hue, 0.0f, 0.0f}, 0.0f);
        const uint32_t channels[] = {texel >> 16 & 0xFF, texel >> 8 & 0xFF, texel & 0xFF};
        EXPECT_EQ(*std::max_element(std::begin(channels), std::end(channels)), 76u) << hue;
        EXPECT_EQ(*std::min_element(std::begin(channels), std::end(channels)), 54u) << hue;
    }
}

TEST(CircleStyleColour, MemoNeverChangesAResult)
{
    // Styles that differ in one field at a time, and repeats, through one memo.
    const ArcStyle styles[] = {{Muted, 0.2f, 0.001f, 0.0f}, {Muted, 0.2f, 0.002f, 0.0f}, {Vivid, 0.2f, 0.001f, 0.0f},
                               {Muted, 0.7f, 0.001f, 0.0f}, {Grey, 0.2f, 0.001f, 0.0f},  {Grey, 0.0f, 0.0f, 0.0f}};
    StyleMemo memo;
    for (int round = 0; round < 3; ++round)
        for (const ArcStyle& style : styles)
            for (const float t : {0.0f, 0.25f, 0.25f, -0.1f, FLT_MAX})
                EXPECT_EQ(StyleColour(style, t, memo), Colour(style, t));
}

TEST(CirclePicture, RowYWritesExactlyItsFirstYPlusOneTexels)
{
    const ArcSet set = AnimatedSet(DemoRandom::Seed);
    MemoryTexture picture = Picture();
    const gfx::LockedRect rect = picture.Rect();
    PaintArcPicture(set, rect);
    for (uint32_t y = 0; y < PictureSize; ++y) {
        for (uint32_t x = 0; x <= y; ++x)
            ASSERT_EQ(picture.At(x, y) >> 24, 0u) << x << ", " << y;
        for (uint32_t x = y + 1; x < picture.pitchTexels; ++x)
            ASSERT_EQ(picture.At(x, y), Unwritten) << x << ", " << y;
    }
}

TEST(CirclePicture, ParallelPaintingMatchesOneThreadAndTheCoverageRule)
{
    for (const uint32_t seed : {DemoRandom::Seed, 7u, 0xCAFEF00Du}) {
        const ArcSet set = AnimatedSet(seed);
        MemoryTexture parallel = Picture(), single = Picture();
        const gfx::LockedRect parallelRect = parallel.Rect(), singleRect = single.Rect();
        PaintArcPicture(set, parallelRect);
        tbb::task_arena(1).execute([&] { PaintArcPicture(set, singleRect); });
        ASSERT_EQ(parallel.texels, single.texels) << "seed " << seed;
        for (uint32_t y = 0; y < PictureSize; ++y)
            for (uint32_t x = 0; x <= y; ++x)
                ASSERT_EQ(parallel.At(x, y), ReferenceTexel(set, x, y)) << x << ", " << y << " seed " << seed;
    }
}

TEST(CirclePicture, LatestCoveringArcWins)
{
    ArcSet set{};
    set.background = {Grey, 0.25f, 0.0f, 0.0f};                                       // level 16
    set.arcs.push_back(MakeArc(0.0f, 10.0f, 1.0f, 1.0f, {Grey, 0.5f, 0.0f, 0.0f}));   // level 32
    set.arcs.push_back(MakeArc(0.0f, 10.0f, 1.0f, 1.0f, {Grey, 0.75f, 0.0f, 0.0f}));  // level 48, same band
    set.arcs.push_back(MakeArc(0.0f, 300.0f, 0.1f, 0.1f, {Grey, 1.0f, 0.0f, 0.0f}));  // level 64, deeper
    MemoryTexture picture = Picture();
    const gfx::LockedRect rect = picture.Rect();
    PaintArcPicture(set, rect);
    EXPECT_EQ(picture.At(0, 10), 0x00101010u);     // apex row: background
    EXPECT_EQ(picture.At(1, 11), 0x00303030u);     // both first arcs cover: the later one
    EXPECT_EQ(picture.At(50, 400), 0x00404040u);   // all three cover: the deepest
    EXPECT_EQ(picture.At(150, 200), 0x00303030u);  // above the deepest apex
}

TEST(CirclePicture, BackgroundShadesWithDepth)
{
    ArcSet set{};
    set.background = {Muted, 0.6f, 0.3f / 500.0f, 0.0f};
    MemoryTexture picture = Picture();
    const gfx::LockedRect rect = picture.Rect();
    PaintArcPicture(set, rect);
    for (const uint32_t y : {0u, 100u, 500u}) {
        const uint32_t expected = Colour(set.background, set.background.shadeGradient * static_cast<float>(y));
        for (uint32_t x = 0; x <= y; ++x)
            ASSERT_EQ(picture.At(x, y), expected) << x << ", " << y;
    }
    EXPECT_EQ(picture.At(500, 500), 0x00999999u);
}

TEST(CirclePicture, TexturePaintingDiscardsAndUnlocks)
{
    const ArcSet set = AnimatedSet(3);
    MemoryTexture texture = Picture();
    PaintArcTexture(set, texture);
    EXPECT_EQ(texture.locks, 1);
    EXPECT_EQ(texture.unlocks, 1);
    EXPECT_EQ(texture.lockFlags, static_cast<uint32_t>(gfx::LockDiscard));
    EXPECT_EQ(texture.At(511, 511), ReferenceTexel(set, 511, 511));

    MemoryTexture locked = Picture();
    locked.lockable = false;
    PaintArcTexture(set, locked);
    EXPECT_EQ(locked.unlocks, 0);
    EXPECT_EQ(locked.At(0, 0), Unwritten);
}
