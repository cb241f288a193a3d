// The first Circle section of the real program, captured headless: a mirrored disc that moves
// from frame to frame and takes a new layout on every restart cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/circle/CircleSymmetry.h"

namespace {

using CircleTest::RgbImage;

// Beats 64 to 80 (28.24 s to 35.29 s) with restart cues on beats 68, 72 and 76; frame N shows
// N / 60 s. One frame inside each of the four layouts, clear of the cues and of the zoom pulse
// before beat 80. The first two are nearly plain at this seed (their arcs' bands are mostly
// closed); the last two show a clear kaleidoscope.
constexpr int PlainLayoutFrames[] = {1790, 1850};
constexpr int BusyLayoutFrames[] = {1960, 2060};
constexpr int RestartFrame = 1800;  // beat 68, 30.0 s

// Mean difference per pixel in levels of 0..255 below which a line counts as a mirror: resampling
// leaves about 1-2 on a mirrored disc, lines through the sectors score 20 and more.
constexpr double MirrorTolerance = 4.0;

class CircleRender : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One folder per process: CTest may run other render tests at the same time.
        folder = (std::filesystem::temp_directory_path() /
                  ("zorvex-circle-render-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string command = std::string("\"") + ZORVEX_BIN_DIR +
                                    "/zorvex\" --ResX=320 --ResY=180 --RefreshRate=60 --FullScreen=false"
                                    " --Capture=\"" + folder + "\" --CaptureStart=28.6 --CaptureEnd=34.4 2>\"" +
                                    folder + "/stderr.txt\"";
        exitCode = std::system(command.c_str());
    }

    static void TearDownTestSuite()
    {
        // Frames of a failed run stay for a look.
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (suite && !suite->Failed())
            std::filesystem::remove_all(folder);
    }

    static RgbImage Frame(int index)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", index);
        const std::string path = folder + name;
        RgbImage image;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
        EXPECT_NE(pixels, nullptr) << path;
        if (pixels) {
            image.rgb.assign(pixels, pixels + size_t(image.width) * image.height * 3);
            stbi_image_free(pixels);
        }
        return image;
    }

    static double MeanDifference(const RgbImage& a, const RgbImage& b)
    {
        double sum = 0.0;
        for (size_t i = 0; i < a.rgb.size(); ++i)
            sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        return a.rgb.empty() ? 0.0 : sum / a.rgb.size();
    }

    static inline std::string folder;
    static inline int exitCode = -1;
};

// Sector counts 5..10 whose boundaries the frame mirrors about.
std::vector<unsigned> MirroredSectorCounts(const RgbImage& image)
{
    std::vector<unsigned> counts;
    for (unsigned n = 5; n <= 10; ++n)
        if (CircleTest::BoundaryMismatch(image, n) < MirrorTolerance)
            counts.push_back(n);
    return counts;
}

// One capture serves every check: it computes the whole demo up to the section.
TEST_F(CircleRender, FirstSectionShowsMirroredMovingLayouts)
{
    ASSERT_EQ(exitCode, 0) << "see " << folder << "/stderr.txt";
    {
        SCOPED_TRACE("every layout is a mirrored disc");
        for (const int index : PlainLayoutFrames)
            EXPECT_FALSE(MirroredSectorCounts(Frame(index)).empty()) << "frame " << index;
        for (const int index : BusyLayoutFrames) {
            const RgbImage image = Frame(index);
            const std::vector<unsigned> counts = MirroredSectorCounts(image);
            ASSERT_FALSE(counts.empty()) << "frame " << index;
            // Not a plain picture: the lines through the sectors' middles are no mirrors.
            EXPECT_GT(CircleTest::MiddleMismatch(image, counts.back()), 5.0) << "frame " << index;
        }
    }
    {
        SCOPED_TRACE("the arcs move between frames");
        for (const int index : BusyLayoutFrames)
            EXPECT_GT(MeanDifference(Frame(index), Frame(index + 1)), 0.0) << "frame " << index;
    }
    {
        SCOPED_TRACE("the restart cue shows a new layout");
        double steadiest = 0.0;
        for (const int index : {RestartFrame - 3, RestartFrame - 2, RestartFrame + 1, RestartFrame + 2})
            steadiest = std::max(steadiest, MeanDifference(Frame(index - 1), Frame(index)));
        EXPECT_GT(MeanDifference(Frame(RestartFrame - 1), Frame(RestartFrame)), 10.0 * steadiest + 1.0);
    }
}

}  // namespace
