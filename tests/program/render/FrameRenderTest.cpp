// Runs the demo headless with --Capture and looks at one frame of each Frame scene cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "scenes/frame/FrameLook.h"
#include "tests/support/CaptureRun.h"

namespace {

constexpr int Width = 320, Height = 180, Rate = 4;
// The Frame cues of the timeline, by variant, in beats; a beat is 60/136 s.
constexpr double cueBeats[FrameLookCount] = {80, 88, 144, 152, 192, 200};

struct Rgb {
    int r, g, b;
};

int Distance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Half a cue in: the look is settled and far from both scene changes.
int CaptureIndex(int variant)
{
    return static_cast<int>((cueBeats[variant] + 4.0) * 60.0 / 136.0 * Rate);
}

class FrameRender : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const double first = CaptureIndex(0) / double(Rate), last = (CaptureIndex(5) + 1) / double(Rate);
        run = new render::CaptureRun(render::Capture(Width, Height, first, last, Rate));
    }
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
    }

    static std::vector<Rgb> LoadFrame(int index)
    {
        const render::Image image = render::LoadFrame(*run, index);
        std::vector<Rgb> pixels;
        if (image.rgb.empty())
            return pixels;
        EXPECT_EQ(image.width, uint32_t(Width));
        EXPECT_EQ(image.height, uint32_t(Height));
        for (size_t i = 0; i < image.rgb.size(); i += 3)
            pixels.push_back({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
        return pixels;
    }

    static inline render::CaptureRun* run = nullptr;
};

// The look's gradient from looking straight down to straight up, in 0..255.
std::vector<Rgb> GradientColours(const FrameLook& look)
{
    std::vector<Rgb> colours;
    const gfx::Vector4* c = look.backgroundColors;
    for (int i = 0; i <= 64; ++i) {
        const float s = i / 32.0f - 1.0f;
        const auto channel = [s](float c0, float c1, float c2) {
            const float a = (c0 - 2 * c1 + c2) / 2, b = (c2 - c0) / 2;
            return int(std::clamp((a * s + b) * s + c1, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        colours.push_back({channel(c[0].x, c[1].x, c[2].x), channel(c[0].y, c[1].y, c[2].y),
                           channel(c[0].z, c[1].z, c[2].z)});
    }
    return colours;
}

}  // namespace

TEST_F(FrameRender, EachCueShowsItsGradientAndLitEdges)
{
    ASSERT_EQ(run->exitCode, 0) << run->log;
    std::vector<std::vector<Rgb>> frames;
    for (int variant = 0; variant < FrameLookCount; ++variant) {
        SCOPED_TRACE(variant);
        const std::vector<Rgb> frame = LoadFrame(CaptureIndex(variant));
        ASSERT_EQ(frame.size(), size_t(Width) * Height);
        frames.push_back(frame);

        // Post-processing (glow, noise) moves colours a little; the background stays near its
        // gradient and the structure stands clearly apart from it.
        const std::vector<Rgb> gradient = GradientColours(frameLooks[variant]);
        size_t background = 0, structure = 0;
        for (const Rgb& p : frame) {
            int nearest = 1000;
            for (const Rgb& g : gradient)
                nearest = std::min(nearest, Distance(p, g));
            background += nearest <= 24;
            structure += nearest >= 60;
        }
        const size_t total = frame.size();
        EXPECT_GT(background, total / 10) << "background pixels: " << background;
        EXPECT_GT(structure, total / 100) << "structure pixels: " << structure;
    }
    // Six distinct structures and looks.
    for (int a = 0; a < FrameLookCount; ++a)
        for (int b = a + 1; b < FrameLookCount; ++b) {
            long long difference = 0;
            for (size_t i = 0; i < frames[a].size(); ++i)
                difference += Distance(frames[a][i], frames[b][i]);
            EXPECT_GT(difference / static_cast<long long>(frames[a].size()), 20) << a << " against " << b;
        }
}

// The glowing flower's look (variant 4): its camera flies inside the bloom, and the structure
// fills much of the picture all along the path, not a small figure on an empty gradient.
TEST_F(FrameRender, FlowerFillsThePictureAlongItsPath)
{
    ASSERT_EQ(run->exitCode, 0) << run->log;
    const std::vector<Rgb> gradient = GradientColours(frameLooks[4]);
    const int first = static_cast<int>((cueBeats[4] + 0.5) * 60.0 / 136.0 * Rate);
    const int last = static_cast<int>((cueBeats[5] - 0.5) * 60.0 / 136.0 * Rate);
    for (int index = first; index <= last; index += 2) {
        SCOPED_TRACE(index);
        const std::vector<Rgb> frame = LoadFrame(index);
        ASSERT_EQ(frame.size(), size_t(Width) * Height);
        size_t structure = 0;
        for (const Rgb& p : frame) {
            int nearest = 1000;
            for (const Rgb& g : gradient)
                nearest = std::min(nearest, Distance(p, g));
            structure += nearest >= 60;
        }
        EXPECT_GT(structure, frame.size() * 2 / 5) << "structure pixels: " << structure;
    }
}
