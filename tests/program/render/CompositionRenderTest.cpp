// Captured frames of what lies over every scene: the opening credits and the fade at the end.
#include "tests/support/CaptureRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr uint32_t Width = 480, Height = 270;

// Near-white and unsaturated: the credits text, never the coloured blobs of the scene behind it.
bool IsTextWhite(const render::Image& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = image.At(x, y);
    return std::min({p[0], p[1], p[2]}) >= 200 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 40;
}

}  // namespace

TEST(CompositionRender, FirstCreditIsBrightTextLowLeft)
{
    const render::CaptureRun run = render::Capture(Width, Height, 1.75, 1.78);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const render::Image frame = render::LoadFrame(run, 106);  // 1.7667 s, at the row's fullest
    ASSERT_EQ(frame.width, Width);

    double sumX = 0, sumY = 0;
    uint32_t count = 0, minX = Width, maxX = 0, minY = Height, maxY = 0;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            if (IsTextWhite(frame, x, y)) {
                sumX += x;
                sumY += y;
                ++count;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // Three letters at this size cover a few hundred pixels, all of them in one word-sized box.
    ASSERT_GE(count, 150u);
    EXPECT_NEAR(sumX / count, 0.15 * Width, 0.04 * Width);
    EXPECT_NEAR(sumY / count, 0.8 * Height, 0.04 * Height);
    EXPECT_LE(maxX - minX, Width / 6);
    EXPECT_LE(maxY - minY, Height / 8);
}

TEST(CompositionRender, LastSecondFadesToBlack)
{
    // The overlay rises from nothing at 127 s to full black at 128 s: the frames darken all
    // through the last second and the last one keeps only a few levels of the brightest pixel.
    const render::CaptureRun run = render::Capture(Width, Height, 127.0, 128.0);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    double previous = 0.0;
    for (int64_t index : {7620, 7650, 7670, 7679}) {
        const render::Image frame = render::LoadFrame(run, index);
        ASSERT_EQ(frame.width, Width) << index;
        double sum = 0.0;
        for (uint8_t v : frame.rgb)
            sum += v;
        const double mean = sum / double(frame.rgb.size());
        if (index == 7620)
            EXPECT_GE(mean, 30.0) << "the totem is still fully lit at 127 s";
        else
            EXPECT_LT(mean, previous * 0.8) << "frame " << index;
        previous = mean;
    }
    const render::Image last = render::LoadFrame(run, 7679);
    EXPECT_LE(*std::max_element(last.rgb.begin(), last.rgb.end()), 12);
    EXPECT_LT(previous, 1.0);
}

TEST(CompositionRender, ClimaxGlowFlaresOnTheBeat)
{
    // Beat 204 falls on the frame at 90 s, inside the framework's look with the beat accent: the
    // frame before it has the pulse at its lowest (0.06), the beat's frame at 1. The camera moves
    // by a sixtieth of a second between them, so what brightens is the accent.
    const render::CaptureRun run = render::Capture(Width, Height, 89.98, 90.01);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const auto meanBrightness = [&run](int64_t index) {
        const render::Image frame = render::LoadFrame(run, index);
        EXPECT_EQ(frame.width, Width) << index;
        double sum = 0.0;
        for (uint8_t v : frame.rgb)
            sum += v;
        return frame.rgb.empty() ? 0.0 : sum / double(frame.rgb.size());
    };
    EXPECT_GE(meanBrightness(5400) - meanBrightness(5399), 10.0);
}
