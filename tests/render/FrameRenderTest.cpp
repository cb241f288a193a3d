// Runs the demo headless with --Capture and looks at one frame of each Frame scene cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "scenes/frame/Frame.h"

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

std::string CaptureFolder()
{
    return (std::filesystem::temp_directory_path() / "zorvex-frame-render").string();
}

class FrameRender : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = CaptureFolder();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const double first = CaptureIndex(0) / double(Rate), last = (CaptureIndex(5) + 1) / double(Rate);
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"" + std::string(ZORVEX_BIN_DIR) +
                                    "/zorvex\" --ResX=" + std::to_string(Width) + " --ResY=" + std::to_string(Height) +
                                    " --RefreshRate=60 --FullScreen=false --Capture=" + folder +
                                    " --CaptureRate=" + std::to_string(Rate) + " --CaptureStart=" + std::to_string(first) +
                                    " --CaptureEnd=" + std::to_string(last) + " 2>/dev/null";
        exitStatus = std::system(command.c_str());
    }

    static std::vector<Rgb> LoadFrame(int index)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", index);
        int w = 0, h = 0, channels = 0;
        stbi_uc* data = stbi_load((CaptureFolder() + name).c_str(), &w, &h, &channels, 3);
        std::vector<Rgb> pixels;
        if (!data)
            return pixels;
        EXPECT_EQ(w, Width);
        EXPECT_EQ(h, Height);
        for (int i = 0; i < w * h; ++i)
            pixels.push_back({data[3 * i], data[3 * i + 1], data[3 * i + 2]});
        stbi_image_free(data);
        return pixels;
    }

    static inline int exitStatus = -1;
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
        colours.push_back({channel(c[0].x, c[1].x, c[2].x), channel(c[0].y, c[1].y, c[2].y), channel(c[0].z, c[1].z, c[2].z)});
    }
    return colours;
}

}  // namespace

TEST_F(FrameRender, EachCueShowsItsGradientAndLitEdges)
{
    ASSERT_EQ(exitStatus, 0);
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
    ASSERT_EQ(exitStatus, 0);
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
