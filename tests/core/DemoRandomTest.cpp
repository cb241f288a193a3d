/*
 * Checks the random generator against a second copy of its step rule, and the hue conversion
 * against values worked out by hand. The generator keeps one shared state, so each test that draws
 * from it sets that state first.
 */
#include "core/DemoRandom.h"
#include "core/HsvToRgb.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The step rule written out again, independently of the generator.
struct ReferenceLcg {
    uint32_t s;
    uint32_t Step() { return s = s * 196314165u + 907633515u; }
};

TEST(DemoRandom, FirstDrawsAfterSeedingFollowTheStepRule)
{
    DemoRandom::state = DemoRandom::Seed;
    ReferenceLcg ref{0xDEADC0DEu};
    const uint32_t s1 = ref.Step(), s2 = ref.Step(), s3 = ref.Step(), s4 = ref.Step();
    // The first step only advances the state. The other three give their top bytes as mantissa
    // bits under the exponent of 1.0, so the float lies in [1, 2) and subtracting 1 brings it to
    // [0, 1).
    const uint32_t bits = 0x3F800000u | ((s2 >> 24) << 16) | ((s3 >> 24) << 8) | (s4 >> 24);
    (void)s1;
    float f;
    std::memcpy(&f, &bits, 4);
    EXPECT_EQ(DemoRandom::NextFloat(), static_cast<float>(double(f) - 1.0));
    EXPECT_EQ(DemoRandom::state, s4);

    const uint32_t d = ((ref.Step() >> 24) << 24) | ((ref.Step() >> 24) << 16) | ((ref.Step() >> 24) << 8) |
                       (ref.Step() >> 24);
    EXPECT_EQ(DemoRandom::NextBelow(1000), d % 1000);
}

TEST(DemoRandom, FourStepShortcutMatches)
{
    DemoRandom::state = 12345;
    // One multiply and add, wrapping modulo 2^32, must land where four single steps do.
    const uint32_t expected = 12345u * 2007447089u - 151045484u;
    DemoRandom::NextDraw();
    EXPECT_EQ(DemoRandom::state, expected);
}

TEST(DemoRandom, RangesStayInBounds)
{
    DemoRandom::state = DemoRandom::Seed;
    for (int i = 0; i < 10000; ++i) {
        // The upper bound comes first and is exclusive: only 2, 3 and 4 may come out.
        const uint32_t r = DemoRandom::NextInRange(5, 2);
        ASSERT_GE(r, 2u);
        ASSERT_LT(r, 5u);
        const float f = DemoRandom::NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        ASSERT_LE(DemoRandom::NextBool(), 1u);
    }
}

TEST(HsvToRgb, WrapsHueAndHandlesGrey)
{
    float r, g, b, r0, g0, b0;
    HsvToRgb(1.0f, 0.7f, 0.9f, r, g, b);
    HsvToRgb(0.0f, 0.7f, 0.9f, r0, g0, b0);
    EXPECT_EQ(r, r0);
    EXPECT_EQ(g, g0);
    EXPECT_EQ(b, b0);

    // A hue of -0.25 wraps to 0.75; 0.75 * 6 = 4.5 is halfway from blue to magenta, hence red 0.5.
    const ColourValue c = HsvToRgb(-0.25f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 1.0f);

    for (float h : {0.0f, 0.1f, 0.5f, 0.99f, 3.3f}) {
        HsvToRgb(h, 0.0f, 0.6f, r, g, b);
        EXPECT_EQ(r, 0.6f);
        EXPECT_EQ(g, 0.6f);
        EXPECT_EQ(b, 0.6f);
    }
}

}  // namespace
