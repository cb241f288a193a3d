#include "app/capture/Capture.h"

#include "app/capture/Encoder.h"
#include "app/capture/FrameQueue.h"
#include "app/capture/Names.h"
#include "app/capture/Output.h"
#include "app/capture/PartialFile.h"
#include "app/capture/Progress.h"
#include "Common/SystemFiles.h"
#include "platform/Console.h"
#include "platform/ProcessFigures.h"
#include "platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

CaptureOptions captureOptions;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

uint32_t frameWidth = 0, frameHeight = 0;
FrameQueue frames;  // from the drawing to the encoder, the frame files or the page

// Frames between the drawing and the end of their delivery to ffmpeg: enough to even out a slow
// frame on either side, few enough to keep the memory small (one 1080p frame is 6 MB).
constexpr size_t QueuedVideoFrames = 4;

int64_t FrameAt(double seconds, uint32_t rate)
{
    // A small tolerance so that 1.0 s at 60 fps is frame 60, not 61, after rounding noise.
    return static_cast<int64_t>(std::ceil(seconds * rate - 1e-6));
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Why `path` cannot be a capture's target, known before anything is drawn; empty when it can.
std::string TargetProblem(const std::string& path)
{
    for (const fs::path& part : common::PathFromUtf8(path))
        if (IsHiddenCaptureName(common::Utf8FromPath(part)))
            return "that is the hidden name of another capture's unfinished output";
    std::error_code error;
    const bool folder = fs::is_directory(common::PathFromUtf8(path), error);
    if (IsVideoPath(path))
        return folder ? "it is a folder" : "";
    if (!Extension(path).empty() && !folder)
        return "a capture writes .mp4, .mkv or .webm video, or PNG frames into a folder named without an extension";
    return {};
}

bool HandOver(QueuedFrame& frame)
{
    const bool ok = platform::HandFrameToHost(frame.index, frameWidth, frameHeight, frame.rgb);
    if (!ok)
        std::fprintf(stderr, "ZORVEX: the page did not take frame %lld.\n", static_cast<long long>(frame.index));
    return ok;
}

bool CompressPng(QueuedFrame& frame)
{
    return platform::EncodePng(frameWidth, frameHeight, frame.rgb, frame.encoded);
}

// Runs where the queue delivers: one frame at a time, in order.
bool Delivered(bool ok)
{
    if (ok)
        CountFrameWritten();
    return ok;
}

bool StartQueue(const CaptureOptions& options)
{
    std::string failure;
    if (platform::HostTakesFrames()) {
        failure = frames.Start(0, 1, nullptr, [](QueuedFrame& frame) { return Delivered(HandOver(frame)); });
    } else if (IsVideoPath(options.path)) {
        failure = frames.Start(1, QueuedVideoFrames, nullptr,
                               [](QueuedFrame& frame) { return Delivered(EncodeFrame(frame.rgb)); });
    } else {
        // PNG compression is the slow part (about 0.1 s a 1080p frame): up to eight workers share
        // it, leaving a core to the drawing, with one frame more waiting than they hold.
        const size_t cores = std::max(2u, platform::UsableCores());
        const size_t workers = std::min<size_t>(8, cores - 1);
        failure = frames.Start(workers, workers + 1, CompressPng, [](QueuedFrame& frame) {
            return Delivered(WriteFrameFile(frame.index, frame.encoded, captureOptions.path));
        });
    }
    if (!failure.empty())
        std::fprintf(stderr, "ZORVEX: cannot start the threads that write the frames: %s.\n", failure.c_str());
    return failure.empty();
}

}  // namespace

int64_t FirstCaptureFrame(const CaptureOptions& options)
{
    return options.start > 0.0 ? FrameAt(options.start, options.rate) : 0;
}

int64_t EndCaptureFrame(const CaptureOptions& options)
{
    return options.end < 0.0 ? -1 : FrameAt(options.end, options.rate);
}

bool IsVideoPath(const std::string& path)
{
    const std::string ext = Extension(path);
    return ext == ".mp4" || ext == ".mkv" || ext == ".webm";
}

bool AnnounceCapture(const CaptureOptions& options, uint32_t width, uint32_t height)
{
    if (platform::HostTakesFrames())
        return true;
    // The size may come from a Config.dat the user forgot about: said before anything else.
    std::fprintf(stderr, "capturing %u \u00d7 %u at %u fps (%s)\n", width, height, options.rate,
                 options.sizeSource.c_str());
    const std::string problem = TargetProblem(options.path);
    if (!problem.empty())
        std::fprintf(stderr, "ZORVEX: cannot capture into %s: %s.\n", Quoted(options.path).c_str(), problem.c_str());
    return problem.empty();
}

bool OpenCaptureOutput(const CaptureOptions& options, uint32_t width, uint32_t height, int64_t totalFrames)
{
    frameWidth = width;
    frameHeight = height;
    StartProgress(totalFrames);
    if (platform::HostTakesFrames())
        return StartQueue(options);
    bool opened;
    if (IsVideoPath(options.path))
        opened = OpenVideoOutput(options.path) && StartEncoder(options, width, height, HiddenOutput());
    else
        opened = OpenFrameFolder(options.path);
    opened = opened && StartQueue(options);
    if (!opened) {
        AbandonEncoder();
        RemoveRunLeftovers(options.path, false);
    }
    return opened;
}

bool WriteCaptureFrame(int64_t index, std::vector<uint8_t>& rgb)
{
    const Clock::time_point handOver = Clock::now();
    StartFigures();
    const bool ok = frames.Push(index, rgb);
    CountHandOver(SecondsSince(handOver));
    return ok;
}

bool CloseCaptureOutput(const CaptureOptions& options, bool complete)
{
    const Clock::time_point handOver = Clock::now();
    const bool delivered = complete && !platform::StopRequest() && frames.Finish();
    bool refused = false;  // ffmpeg stopped taking frames
    if (!delivered) {
        // A frame that failed before the close (the last frames refused, too) is the output's own
        // failure, whose cause is told below. Otherwise (the run was cut short, or a stop request
        // came while the last frames went out) ffmpeg is stopped at once, which also lets go a
        // worker writing to it.
        const bool failed = frames.Failed() && !platform::StopRequest();
        if (!failed)
            KillEncoder();
        frames.Abandon();
        refused = failed && EncoderRunning();
    }
    complete = delivered;
    bool ok = complete;
    if (!complete)
        BreakProgressLine();
    // A video replaces the target only once ffmpeg has finished and ffprobe finds it whole.
    if (EncoderRunning())
        ok = FinishEncoder(options, HiddenOutput(), FramesWritten(), complete, refused) && PlaceVideo(options.path);
    else if (!platform::HostTakesFrames() && !HiddenOutput().empty() && complete)
        ok = !platform::StopRequest() && PlaceFrames(options.path);
    RemoveRunLeftovers(options.path, ok);
    CountHandOver(SecondsSince(handOver));
    if (ok)
        ReportCaptured(options.path);
    return ok;
}
