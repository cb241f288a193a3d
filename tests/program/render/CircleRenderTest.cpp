// The first Circle section of the real program, captured headless: a mirrored disc that moves
// from frame to frame and takes a new layout on every restart cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/CircleSymmetry.h"
#include "tests/support/CaptureRun.h"

namespace {

using CircleTest::RgbImage;

// Beats 64 to 80 (28.24 s to 35.29 s) with restart cues on beats 68, 72 and 76; frame N shows
// N / 60 s. The layouts depend on every draw the demo made before, so the checks hold for any
// layout rather than for particular pictures.
constexpr int CaptureFirst = 1716;                   // 28.6 s
constexpr int CaptureEnd = 2064;                     // 34.4 s, clear of the zoom pulse before beat 80
constexpr int RestartFrames[] = {1800, 1906, 2012};  // first frames at or after beats 68, 72, 76

// Frames inside the four layouts, clear of the cues.
std::vector<int> LayoutFrames()
{
    std::vector<int> frames;
    for (int index = CaptureFirst + 10; index < CaptureEnd - 1; index += 25) {
        const bool nearCue = std::any_of(std::begin(RestartFrames), std::end(RestartFrames),
                                         [&](int cue) { return std::abs(index - cue) < 5; });
        if (!nearCue)
            frames.push_back(index);
    }
    return frames;
}

class CircleRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new render::CaptureRun(render::Capture(320, 180, 28.6, 34.4)); }

    static void TearDownTestSuite()
    {
        // Frames of a failed run stay for a look.
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (suite && suite->Failed() && run->temp) {
            std::printf("The captured frames stay in %s\n", run->folder.c_str());
            run->temp->Keep();
        }
        delete run;
        run = nullptr;
    }

    static RgbImage Frame(int index)
    {
        render::Image frame = render::LoadFrame(*run, index);
        EXPECT_FALSE(frame.rgb.empty()) << "frame " << index;
        return {int(frame.width), int(frame.height), std::move(frame.rgb)};
    }

    static double MeanDifference(const RgbImage& a, const RgbImage& b)
    {
        double sum = 0.0;
        for (size_t i = 0; i < a.rgb.size(); ++i)
            sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        return a.rgb.empty() ? 0.0 : sum / a.rgb.size();
    }

    static inline render::CaptureRun* run = nullptr;
};

// One capture serves every check: it computes the whole demo up to the section.
TEST_F(CircleRender, FirstSectionShowsMirroredMovingLayouts)
{
    ASSERT_EQ(run->exitCode, 0) << run->log;
    {
        // Mean differences in levels of 0..255. Resampling and glow leave a few levels on the
        // mirrors of a disc; lines that are no mirrors score many times more, unless the layout
        // happens to be plain.
        SCOPED_TRACE("every layout is a mirrored disc");
        int busyFrames = 0;
        for (const int index : LayoutFrames()) {
            const RgbImage image = Frame(index);
            double best = 255.0, worst = 0.0;
            for (unsigned n = 5; n <= 10; ++n) {
                const double mismatch = CircleTest::BoundaryMismatch(image, n);
                best = std::min(best, mismatch);
                worst = std::max(worst, mismatch);
            }
            if (worst < 2.0)
                continue;  // plain: every line is a mirror
            ++busyFrames;
            EXPECT_LT(best, 0.2 * worst) << "frame " << index;
        }
        EXPECT_GT(busyFrames, 0) << "no frame of the section shows any arc";
    }
    {
        SCOPED_TRACE("the arcs move between frames");
        int moving = 0, frames = 0;
        for (const int index : LayoutFrames()) {
            ++frames;
            moving += MeanDifference(Frame(index), Frame(index + 1)) > 0.0;
        }
        EXPECT_GE(2 * moving, frames);
    }
    {
        SCOPED_TRACE("each restart cue shows a new layout");
        // Compared with the typical change of the frames around it: a grey whose level wraps
        // can flip the whole picture between two frames of one layout too.
        for (const int cue : RestartFrames) {
            double jump = 0.0;
            for (int index = cue - 2; index <= cue + 2; ++index)
                jump = std::max(jump, MeanDifference(Frame(index - 1), Frame(index)));
            std::vector<double> around;
            for (const int index : {cue - 6, cue - 5, cue - 4, cue - 3, cue + 3, cue + 4, cue + 5, cue + 6})
                around.push_back(MeanDifference(Frame(index - 1), Frame(index)));
            std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
            EXPECT_GT(jump, 10.0 * around[around.size() / 2] + 1.0) << "cue at frame " << cue;
        }
    }
}

}  // namespace
