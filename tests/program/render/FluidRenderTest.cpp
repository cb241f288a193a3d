// The fluid as the demo shows it: the opening layer and the first tunnel section.
#include "tests/support/CaptureRun.h"

#include "core/DemoClock.h"
#include "core/Matrix.h"
#include "scenes/fluid/FluidGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t Width = 320, Height = 180;

}  // namespace

TEST(FluidRender, OpeningShowsTheLayerTiledTwiceAcrossWithSquareCells)
{
    // Frames 360 and 420: six and seven seconds in.
    const render::CaptureRun run = render::Capture(Width, Height, 6.0, 7.01);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const render::Image frame = render::LoadFrame(run, 360);
    ASSERT_EQ(frame.width, Width) << run.log;

    // The picture repeats after half the width, across and (square cells) down. The credits
    // are drawn over it, so a few pixels may differ.
    long lit = 0, acrossSame = 0, downSame = 0, downCount = 0;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width / 2; ++x) {
            const int b = frame.Brightness(x, y);
            lit += b > 60;
            acrossSame += std::abs(b - frame.Brightness(x + Width / 2, y)) <= 6;
            if (y + Width / 2 < Height) {
                downSame += std::abs(b - frame.Brightness(x, y + Width / 2)) <= 6;
                ++downCount;
            }
        }
    const long half = long(Width / 2) * Height;
    EXPECT_GT(lit, half / 20) << "dye shows";
    EXPECT_GT(acrossSame, half * 9 / 10) << "pixels equal to the copy half a width right";
    EXPECT_GT(downSame, downCount * 9 / 10) << "pixels equal to the copy half a width down";

    // And it is a living fluid: a second later the picture has changed.
    const render::Image next = render::LoadFrame(run, 420);
    ASSERT_EQ(next.width, Width) << run.log;
    long changed = 0;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            changed += std::abs(frame.Brightness(x, y) - next.Brightness(x, y)) > 30;
    EXPECT_GT(changed, long(Width) * Height / 50);
}

TEST(FluidRender, TunnelWallsFadeIntoFogWithTheFlareAtTheEnd)
{
    // Beat 44, between two phrase boundaries (no zoom pulse), before the noise of beat 48.
    const double seconds = 19.5;
    const int64_t index = 1170;
    const render::CaptureRun run = render::Capture(Width, Height, seconds, seconds + 0.01);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const render::Image frame = render::LoadFrame(run, index);
    ASSERT_EQ(frame.width, Width) << run.log;

    // Where the tunnel's end lies on screen at this moment. Frame N shows the update of frame N - 1.
    const double shown = double(index - 1) / 60.0;
    const gfx::Matrix viewProjection = Multiply(TunnelView(shown, 0.9f, 0.4f, BeatSeconds,
                                                           float(double(BeatSeconds) * 0.4456)),
                                                TunnelProjection(float(Width) / Height));
    const gfx::Vector4 end = Transform({0.0f, 0.0f, 50.0f, 1.0f}, viewProjection);
    const float endX = (end.x / end.w + 1.0f) * 0.5f * Width, endY = (1.0f - end.y / end.w) * 0.5f * Height;
    ASSERT_TRUE(endX > 20 && endX < Width - 20 && endY > 20 && endY < Height - 20) << endX << ", " << endY;

    // The flare: the brightest spot of the frame is at the tunnel's end.
    uint32_t bestX = 0, bestY = 0;
    int best = -1;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            if (frame.Brightness(x, y) > best) {
                best = frame.Brightness(x, y);
                bestX = x;
                bestY = y;
            }
    EXPECT_NEAR(float(bestX), endX, 6.0f);
    EXPECT_NEAR(float(bestY), endY, 6.0f);
    EXPECT_GT(best, 600);

    // The walls: far (depth about 15 to 25) darker on average than near (depth under 8).
    const auto ringMean = [&](float inner, float outer) {
        long sum = 0, count = 0;
        for (uint32_t y = 0; y < Height; ++y)
            for (uint32_t x = 0; x < Width; ++x) {
                const float r = std::hypot(float(x) - endX, float(y) - endY);
                if (r >= inner && r < outer) {
                    sum += frame.Brightness(x, y);
                    ++count;
                }
            }
        return count ? double(sum) / count : 0.0;
    };
    // A wall point of the radius-3 tube at depth d lies about 3 / d / tan(27.5 degrees) half-heights out.
    const float perDepth = 3.0f / std::tan(0.47996554f) * Height * 0.5f;
    const double far = ringMean(perDepth / 25.0f, perDepth / 15.0f);
    const double near = ringMean(perDepth / 8.0f, 1e9f);
    EXPECT_GT(near, 15.0) << "the near walls show dye";
    EXPECT_LT(far, near) << "far walls fade into the fog";
}

TEST(FluidRender, EmptyTunnelIsALinedTube)
{
    // Frame 858, 14.3 s: the tunnel's new fluid has had no splat yet (the first comes a beat
    // after the cue at 14.12 s). Its wall is a dim blue lining rather than black: so it is at
    // the rim of the picture, the part of the tube nearest the camera (the flare is in the middle).
    const render::CaptureRun run = render::Capture(Width, Height, 14.3, 14.31);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const render::Image frame = render::LoadFrame(run, 858);
    ASSERT_EQ(frame.width, Width) << run.log;
    double red = 0.0, blue = 0.0, count = 0.0;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            if (x < Width / 8 || x >= Width * 7 / 8) {
                red += frame.At(x, y)[0];
                blue += frame.At(x, y)[2];
                ++count;
            }
    EXPECT_GE(blue / count, 20.0);
    EXPECT_GT(blue, 1.5 * red);
}
