/*
 * Keeps one run's frame counts and times in a single file-wide record and prints them to stderr.
 * StartProgress must come first, since it resets the record; the first StartFigures then starts
 * the clock that every rate is measured from. Each written frame raises the count and may redraw
 * the bar or print a line, and ReportCaptured sums up the run from the same record.
 */
#include "app/capture/Progress.h"

#include "app/capture/Capture.h"
#include "app/capture/Names.h"
#include "Common/SystemFiles.h"
#include "platform/Console.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

struct Progress {
    int64_t totalFrames = 0, written = 0;
    Clock::time_point started, lastReport;
    double outputSeconds = 0.0;
    bool terminal = false;
    bool barShown = false;  // the progress bar is on the terminal's last line
    bool firstHandedOver = false;
};
Progress progress;

double SecondsSinceStart(Clock::time_point now)
{
    return std::chrono::duration<double>(now - progress.started).count();
}

void ReportGoing()
{
    const Clock::time_point now = Clock::now();
    const double elapsed = SecondsSinceStart(now);
    const double fps = elapsed > 0.0 ? progress.written / elapsed : 0.0;
    const double interval = progress.terminal ? 0.25 : 5.0;
    // Too soon since the last report: the frame is already counted, so the next report includes
    // it.
    if (std::chrono::duration<double>(now - progress.lastReport).count() < interval)
        return;
    progress.lastReport = now;
    const double share = progress.totalFrames > 0 ? double(progress.written) / progress.totalFrames : 0.0;
    // With 50 of 200 frames written in 10 s, fps is 5 and the 150 left take 30 s.
    const double left = fps > 0.0 ? (progress.totalFrames - progress.written) / fps : 0.0;
    if (progress.terminal) {
        char bar[31];
        // Truncated, so the bar fills only at the full count: a share of 0.25 gives 7.5, hence 7
        // marks.
        const int filled = static_cast<int>(share * 30);
        for (int i = 0; i < 30; ++i)
            bar[i] = i < filled ? '#' : '-';
        bar[30] = 0;
        progress.barShown = true;
        std::fprintf(stderr, "\r[%s] %3.0f%%  frame %lld/%lld  %.1f fps  %.0f s left ", bar, share * 100,
                     static_cast<long long>(progress.written), static_cast<long long>(progress.totalFrames), fps, left);
    } else {
        std::fprintf(stderr, "Capture: %.0f%%, frame %lld of %lld, %.1f fps, %.0f s left\n", share * 100,
                     static_cast<long long>(progress.written), static_cast<long long>(progress.totalFrames), fps, left);
    }
}

}  // namespace

void StartProgress(int64_t totalFrames)
{
    progress = Progress{};
    progress.totalFrames = totalFrames;
    progress.terminal = platform::ErrorIsTerminal();
}

void StartFigures()
{
    if (progress.firstHandedOver)
        return;
    progress.firstHandedOver = true;
    // Setting both times alike holds the first report back by a whole interval, when the rate
    // means something.
    progress.started = progress.lastReport = Clock::now();
}

void CountHandOver(double seconds)
{
    progress.outputSeconds += seconds;
}

void CountFrameWritten()
{
    ++progress.written;
    ReportGoing();
}

int64_t FramesWritten()
{
    return progress.written;
}

void BreakProgressLine()
{
    if (progress.barShown)
        std::fputc('\n', stderr);
    // Cleared so that a second call adds no blank line until the bar is drawn again.
    progress.barShown = false;
}

void ReportCaptured(const std::string& path)
{
    const double elapsed = SecondsSinceStart(Clock::now());
    const double fps = elapsed > 0.0 ? progress.written / elapsed : 0.0;
    std::error_code error;
    const auto bytes = IsVideoPath(path) ? std::filesystem::file_size(common::PathFromUtf8(path), error) : 0;
    // Hand-over time is taken out: 300 frames in 10 s with 4 s handing over make 30 frames per
    // second, but 50 rendering alone.
    const double rendering = elapsed - progress.outputSeconds;
    BreakProgressLine();
    std::fprintf(stderr, "Captured %lld frames in %.1f s (%.1f frames per second; %.1f rendering alone)",
                 static_cast<long long>(progress.written), elapsed, fps,
                 rendering > 0.0 ? progress.written / rendering : 0.0);
    if (bytes > 0)
        std::fprintf(stderr, ", %.1f MB", bytes / 1e6);
    std::fprintf(stderr, " into %s\n", Quoted(path).c_str());
}
