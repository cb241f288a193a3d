// Captured frames of both Totem sections: the band is mirrored about its centre line and scrolls
// upward. 400 x 240 puts the centre line on a pixel edge (cell 15, axis at x = 225).
#include "tests/support/CaptureRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int Width = 400, Height = 240;
constexpr int Cell = 15;
constexpr int BandLeft = 120;              // 0.3 of the width
constexpr int Axis = BandLeft + 7 * Cell;  // the centre line, between pixels 224 and 225
constexpr int Rate = 20;                   // two frames 0.05 s apart show the scroll

struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    float Luma(int x, int y) const
    {
        const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
};

// Captures [start, end) seconds and returns the frames written, oldest first.
std::vector<Frame> Capture(double start, double end)
{
    const render::CaptureRun run = render::Capture(Width, Height, start, end, Rate);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    std::vector<Frame> frames;
    for (int64_t i = std::llround(start * Rate);; ++i) {  // up to the first frame not written
        render::Image image = render::LoadFrame(run, i);
        if (image.rgb.empty())
            break;
        frames.push_back({int(image.width), int(image.height), std::move(image.rgb)});
    }
    return frames;
}

// Mean difference between the band's left half and its right half, read mirrored (d = 0) or
// shifted by seven cells unmirrored (the same half without the mirror).
void HalfDifferences(const Frame& f, double& mirrored, double& shifted)
{
    mirrored = shifted = 0;
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = BandLeft + 2; x < Axis - 2; ++x) {
            mirrored += std::fabs(f.Luma(x, y) - f.Luma(2 * Axis - 1 - x, y));
            shifted += std::fabs(f.Luma(x, y) - f.Luma(x + 7 * Cell, y));
            ++n;
        }
    mirrored /= n;
    shifted /= n;
}

// Mean difference between `later` and `earlier` moved up by `dy` rows, over the band's left half.
double ShiftDifference(const Frame& earlier, const Frame& later, int dy)
{
    double sum = 0;
    int n = 0;
    for (int y = 20; y < earlier.height - 60; ++y)
        for (int x = BandLeft + 2; x < Axis - 2; ++x) {
            sum += std::fabs(later.Luma(x, y) - earlier.Luma(x, y + dy));
            ++n;
        }
    return sum / n;
}

void ExpectMirroredAndRising(const std::vector<Frame>& frames)
{
    ASSERT_GE(frames.size(), 2u);
    for (const Frame& f : frames) {
        ASSERT_EQ(f.width, Width);
        ASSERT_EQ(f.height, Height);
    }
    const Frame& first = frames.front();
    const Frame& last = frames.back();

    double mirrored, shifted;
    HalfDifferences(first, mirrored, shifted);
    EXPECT_GT(shifted, 8.0) << "the band shows tiles";
    EXPECT_LT(mirrored, shifted * 0.3) << "the right half mirrors the left";

    // The later frame is the earlier one moved up by a few rows.
    int best = 0;
    double bestDifference = ShiftDifference(first, last, 0);
    const double still = bestDifference;
    for (int dy = 1; dy <= 40; ++dy) {
        const double d = ShiftDifference(first, last, dy);
        if (d < bestDifference) {
            bestDifference = d;
            best = dy;
        }
    }
    EXPECT_GT(best, 0) << "the band moved upward";
    EXPECT_LT(bestDifference, still * 0.5);
}

TEST(TotemRender, FirstSectionIsMirroredAndScrollsUp)
{
    // Beat 113.3: inside the first Totem section, within one half beat, away from phrase zooms.
    ExpectMirroredAndRising(Capture(50.0, 50.06));
}

TEST(TotemRender, FinaleIsMirroredAndScrollsUp)
{
    // Beat 249.3, inside the finale.
    ExpectMirroredAndRising(Capture(110.0, 110.06));
}

}  // namespace
