// The Landscape scene as the demo shows it: frames captured by the real program, headless.
#include "tests/support/CaptureRun.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int Width = 320, Height = 180;
constexpr int Rate = 10;  // frames per second: the scroll between two shows clearly

struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    int Luma(int x, int y) const
    {
        const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        return (p[0] * 2 + p[1] * 5 + p[2]) / 8;
    }
    int Chroma(int x, int y) const
    {
        const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
    }
};

// Frames `first` .. `last` (counted from the demo's start), captured once per run.
std::vector<Frame> Capture(int first, int last)
{
    const render::CaptureRun run = render::Capture(Width, Height, double(first) / Rate, (last + 0.5) / Rate, Rate);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    std::vector<Frame> frames;
    for (int i = first; i <= last; ++i) {
        render::Image image = render::LoadFrame(run, i);
        frames.push_back({int(image.width), int(image.height), std::move(image.rgb)});
    }
    return frames;
}

class LandscapeRender : public ::testing::Test {
protected:
    // Beats 96 .. 112 run from 42.35 s to 49.4 s; these frames lie well inside.
    static constexpr int First = 450, Last = 452;  // 45.0 s to 45.2 s

    static void SetUpTestSuite() { frames = new std::vector<Frame>(Capture(First, Last)); }
    static void TearDownTestSuite()
    {
        delete frames;
        frames = nullptr;
    }
    void SetUp() override
    {
        for (const Frame& f : *frames) {
            ASSERT_EQ(f.width, Width);
            ASSERT_EQ(f.height, Height);
        }
    }

    static inline std::vector<Frame>* frames = nullptr;
};

double MeanLuma(const Frame& f, int y0, int y1)
{
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < f.width; ++x)
            sum += f.Luma(x, y);
    return sum / (double(y1 - y0) * f.width);
}

double Fraction(const Frame& f, int y0, int y1, bool (*test)(const Frame&, int, int))
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < f.width; ++x)
            n += test(f, x, y);
    return double(n) / (double(y1 - y0) * f.width);
}

TEST_F(LandscapeRender, BlackBarsAboveAndBelowAColouredBand)
{
    for (const Frame& f : *frames) {
        // A little margin at the band's edges: the final pass zooms on the beat.
        EXPECT_LT(MeanLuma(f, 0, Height * 8 / 100), 12.0);
        EXPECT_LT(MeanLuma(f, Height * 92 / 100, Height), 12.0);
        // The sky shows between the silhouettes, in colour.
        const double coloured = Fraction(f, Height * 15 / 100, Height * 60 / 100, [](const Frame& g, int x, int y) {
            return g.Luma(x, y) > 25 && g.Chroma(x, y) > 25;
        });
        EXPECT_GT(coloured, 0.2);
    }
}

// Sprites are upright: the ground strip's solid part lies along the band's floor.
TEST_F(LandscapeRender, GroundLiesAlongTheBandsFloor)
{
    for (const Frame& f : *frames) {
        const double floorDark = Fraction(f, Height * 85 / 100, Height * 89 / 100,
                                          [](const Frame& g, int x, int y) { return g.Luma(x, y) < 20; });
        EXPECT_GT(floorDark, 0.85);
    }
}

// Sprites come from the atlas crisp and detailed: many sharp steps between silhouette and sky
// along each row (a smeared or blurred sprite has soft, few steps).
int SharpSteps(const Frame& f)
{
    int steps = 0;
    for (int y = Height * 20 / 100; y < Height * 85 / 100; ++y)
        for (int x = 0; x + 2 < f.width; ++x) {
            const int a = f.Luma(x, y), b = f.Luma(x + 2, y);
            steps += (a < 12 && b > 30) || (b < 12 && a > 30);
        }
    return steps;
}

TEST_F(LandscapeRender, SpritesAreSharpNotSmeared)
{
    for (const Frame& f : *frames) {
        EXPECT_GT(SharpSteps(f), 400);
    }
}

// The world moves left: the best horizontal match between frames 0.1 s apart is a shift to the left.
TEST_F(LandscapeRender, ScrollsLeft)
{
    const Frame& a = frames->front();
    const Frame& b = (*frames)[1];
    auto difference = [&](int shift) {  // b(x) against a(x + shift)
        double sum = 0.0;
        int n = 0;
        for (int y = Height * 20 / 100; y < Height * 88 / 100; ++y)
            for (int x = 40; x < Width - 40; ++x) {
                sum += std::abs(b.Luma(x, y) - a.Luma(x + shift, y));
                ++n;
            }
        return sum / n;
    };
    double bestLeft = std::numeric_limits<double>::max(), bestRight = std::numeric_limits<double>::max();
    for (int s = 1; s <= 30; ++s) {
        bestLeft = std::min(bestLeft, difference(s));
        bestRight = std::min(bestRight, difference(-s));
    }
    EXPECT_LT(bestLeft, difference(0));
    EXPECT_LT(bestLeft, bestRight * 0.8);
}

}  // namespace

namespace {

// The band's floor is the ground strips' black, down to its last row: no line of sky shows
// under them, at the size where their last row is drawn from a smaller mip level.
TEST(LandscapeFloorRender, NoSkyLineOnTheBandsLastRow)
{
    constexpr int W = 640, H = 360, Rate = 10, First = 455, Last = 459;  // 45.5 .. 46 s
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zorvex-render-landscape-floor-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const render::CaptureRun run = render::CaptureTo(folder.string(), W, H, double(First) / Rate, (Last + 0.5) / Rate,
                                                     "--CaptureRate=" + std::to_string(Rate));
    ASSERT_EQ(run.exitCode, 0) << run.log;
    for (int index = First; index <= Last; ++index) {
        SCOPED_TRACE(index);
        const render::Image frame = render::LoadFrame(run, index);
        ASSERT_EQ(frame.width, uint32_t(W));
        for (int y = H * 88 / 100; y < H; ++y) {
            int lit = 0;
            for (int x = 0; x < W; ++x)
                lit += frame.Brightness(x, y) > 9;
            EXPECT_LT(lit, W * 3 / 100) << "row " << y;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
