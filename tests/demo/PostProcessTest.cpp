/*
 * Checks the arithmetic behind the final pass: the texture transform for a zoom, the technique
 * name picked from two such transforms, the glow and noise inputs, and how far one run moves the
 * random generator. Clock, settings, composition and generator state are globals, so a test sets
 * those it depends on before calling the code under test.
 */
#include "core/DemoRandom.h"
#include "core/Settings.h"
#include "core/DemoClock.h"
#include "demo/PostProcess.h"

#include <gtest/gtest.h>

namespace {

// Compares exactly, so TexTransform has to snap a tiny zoom error to a true identity itself; being
// close is not enough here.
bool IsIdentity(const gfx::Matrix& m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m.m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

void SetClock(double seconds)
{
    // A fresh clock loses its frequency, so that is set again before the beat clock is
    // initialised. The time goes in last: 1.0 second becomes 10000000 ticks.
    demoClock = DemoClock{};
    demoClock.frequency = 10000000;
    InitBeatClock();
    demoClock.now = static_cast<int64_t>(seconds * demoClock.frequency);
}

}  // namespace

TEST(PostProcess, TexTransformIdentityToleranceAndZoom)
{
    EXPECT_TRUE(IsIdentity(TexTransform({1.0f, 1.0f})));
    EXPECT_TRUE(IsIdentity(TexTransform({1.00005f, 0.99995f})));
    EXPECT_FALSE(IsIdentity(TexTransform({1.0003f, 1.0f})));

    // The offset keeps the zoom centred: (1 - 0.6667) / 2 = 0.16665 on both axes.
    const gfx::Matrix m = TexTransform({0.6667f, 0.6667f});
    EXPECT_FLOAT_EQ(m.m[0][0], 0.6667f);
    EXPECT_FLOAT_EQ(m.m[1][1], 0.6667f);
    EXPECT_NEAR(m.m[3][0], 0.16665f, 1e-6);
    EXPECT_NEAR(m.m[3][1], 0.16665f, 1e-6);
    EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST(PostProcess, FinalTechniqueChoice)
{
    const gfx::Matrix one = TexTransform({1, 1});
    const gfx::Matrix zoomed = TexTransform({0.6667f, 0.6667f});
    EXPECT_STREQ(FinalTechnique(false, one, one), "Final");
    EXPECT_STREQ(FinalTechnique(false, zoomed, zoomed), "ZoomedFinal");  // the phrase zoom moves both alike
    EXPECT_STREQ(FinalTechnique(false, one, zoomed), "MultiSampleFinal");
    EXPECT_STREQ(FinalTechnique(true, one, zoomed), "BlurModeFinal");
    EXPECT_STREQ(FinalTechnique(true, zoomed, zoomed), "ZoomedBlurModeFinal");
}

TEST(PostProcess, GlowAndNoiseFollowTheModes)
{
    settings.screenWidth = 1920.0f;
    settings.screenHeight = 1080.0f;
    SetClock(0.0);  // on the beat: pulse 1
    struct Case {
        int glow, noise;
        float glowA, glowB, noiseColour;
    };
    const Case cases[] = {
        {1, 0, 1.5f, 0.0f, 0.0f},
        {2, 1, 1.5f, 2.0f, 0.1f},
        {0, 2, 0.0f, 0.0f, 1.0f},
        {3, 7, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        composition.glowMode = GlowMode(c.glow);
        composition.noiseMode = NoiseMode(c.noise);
        const PostProcessInputs in = ComputePostProcessInputs();
        EXPECT_EQ(in.glowA, c.glowA) << c.glow;
        EXPECT_FLOAT_EQ(in.glowB, c.glowB) << c.glow;
        EXPECT_FLOAT_EQ(in.noise.red, c.noiseColour) << c.noise;
        EXPECT_EQ(in.noise.alpha, in.noise.red);
    }
    // 1920 x 1080: square tiles of 720.036 pixels, tiled about 2.6665 x 1.4999 times.
    const PostProcessInputs in = ComputePostProcessInputs();
    // Composition still holds the last case, noise mode 7, so the tile size is worked out even
    // when the noise colour is 0.
    EXPECT_NEAR(in.noise.tileWidth, 720.036f, 1e-3);
    EXPECT_EQ(in.noise.tileHeight, in.noise.tileWidth);
    EXPECT_NEAR(1920.0 / in.noise.tileWidth, 2.6665, 1e-4);
    EXPECT_NEAR(1080.0 / in.noise.tileHeight, 1.4999, 1e-4);
    composition = CompositionParameters{};
}

TEST(PostProcess, WithoutTheEffectTheSceneGoesStraightToTheBackBufferAndTwoDrawsAreTaken)
{
    SetClock(1.0);
    EXPECT_EQ(SceneSurface(), nullptr);
    DemoRandom::state = DemoRandom::Seed;
    RunPostProcess();
    // Eight generator steps are taken although there is no scene surface; unsigned arithmetic
    // wraps modulo 2^32.
    uint32_t expected = DemoRandom::Seed;
    for (int i = 0; i < 8; ++i)
        expected = expected * 196314165u + 907633515u;
    EXPECT_EQ(DemoRandom::state, expected);
}
