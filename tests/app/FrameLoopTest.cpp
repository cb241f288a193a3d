// The shell's frame loop on a recording device and a window that keeps its captions: the clock
// starts at the first frame, and the performance monitor captions once a second.
#include "app/Shell.h"
#include "core/DemoClock.h"
#include "core/Settings.h"
#include "platform/Window.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class CaptionWindow final : public platform::Window {
public:
    std::vector<std::string>& captions;
    explicit CaptionWindow(std::vector<std::string>& captions) : captions(captions) {}
    bool PollEvent(platform::Event&) override { return false; }
    void PostCloseRequest() override {}
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void ShowCursor(bool) override {}
};

// The state loading leaves behind: demo time 0 is now, and the monitor's window is one second.
void Loaded(bool performanceMonitor, std::vector<std::string>& log, std::vector<std::string>& captions)
{
    settings = Settings{};
    settings.performanceMonitor = performanceMonitor;
    settings.musicEnabled = false;
    demoClock = DemoClock{};
    demoClock.frequency = static_cast<int64_t>(platform::PerformanceFrequency());
    InitBeatClock();
    demoClock.startCounter = static_cast<int64_t>(platform::PerformanceCounter());
    demoClock.fpsPeriod = demoClock.frequency;
    device = std::make_unique<RecordingDevice>(log);
    mainWindow = std::make_unique<CaptionWindow>(captions);
}

}  // namespace

TEST(FrameLoop, ClockStartsAtTheFirstFrameAndTheMonitorCaptionsEverySecond)
{
    for (const bool monitor : {true, false}) {
        SCOPED_TRACE(monitor ? "monitor on" : "monitor off");
        std::vector<std::string> log;
        std::vector<std::string> captions;
        Loaded(monitor, log, captions);

        RenderFrame();
        // The first frame is drawn at demo time 0 and its update sees the time it took.
        EXPECT_GE(demoClock.now, 0);
        EXPECT_LT(demoClock.now, demoClock.frequency / 4);
        EXPECT_EQ(demoClock.frameDelta, demoClock.now);
        EXPECT_EQ(demoClock.previous, demoClock.now);
        EXPECT_TRUE(captions.empty());
        ASSERT_FALSE(log.empty()) << "the frame was composed on the device";

        int64_t frames = 1;
        while (demoClock.now < demoClock.frequency * 11 / 10) {
            const int64_t before = demoClock.now;
            RenderFrame();
            ++frames;
            ASSERT_GE(demoClock.now, before);
            ASSERT_EQ(demoClock.frameDelta, demoClock.now - before);
            if (demoClock.now < demoClock.frequency) {
                ASSERT_TRUE(captions.empty()) << "a caption before the first second";
            }
        }
        if (!monitor) {
            EXPECT_TRUE(captions.empty());
            continue;
        }
        // One caption for the one second that passed, counting every frame of it.
        ASSERT_EQ(captions.size(), 1u);
        const std::string& caption = captions[0];
        double milliseconds = 0;
        unsigned fps = 0;
        ASSERT_EQ(std::sscanf(caption.c_str(), "Frame=%lf ms, FPS=%u", &milliseconds, &fps), 2) << caption;
        char again[128];
        std::snprintf(again, sizeof again, "Frame=%.2f ms, FPS=%u", milliseconds, fps);
        EXPECT_EQ(caption, again) << "two decimals, then the count";
        EXPECT_GT(fps, 0u);
        EXPECT_LE(int64_t(fps), frames);
        EXPECT_NEAR(milliseconds, 1000.0 / fps, 0.006);
    }
    device.reset();
    mainWindow.reset();
}
