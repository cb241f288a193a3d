#include "app/Capture.h"

#include "app/FrameQueue.h"
#include "app/PartialFile.h"
#include "app/VideoCheck.h"
#include "demo/Music.h"
#include "Common/SystemFiles.h"
#include "platform/ChildProcess.h"
#include "platform/FileLock.h"
#include "platform/Console.h"
#include "platform/DataPath.h"
#include "platform/ProcessFigures.h"
#include "platform/Warning.h"
#include "platform/Window.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

CaptureOptions captureOptions;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct CaptureOutput {
    uint32_t width = 0, height = 0;
    int64_t totalFrames = 0, written = 0;
    // The video's hidden name, or the hidden folder the frames go into until the run completes.
    std::string partialPath;
    std::vector<std::string> frameNames;  // PNGs written by this run, in partialPath
    std::string createdFolder;            // the capture folder, when this run made it
    std::string leftAside;                // earlier frames that could not be put back, when any
    bool withSound = false;               // the soundtrack goes into the video
    bool encoderFailed = false;           // ffmpeg stopped taking frames
    Clock::time_point started, lastReport;
    double outputSeconds = 0.0;  // spent handing frames over: waiting on ffmpeg, or writing PNGs
    bool terminal = false;
    bool barShown = false;  // the progress bar is on the terminal's last line
    bool firstHandedOver = false;
};
CaptureOutput output;
platform::FileLock targetLock;   // held from the opening of the output to its end
platform::FileLock runLock;      // beside the hidden output: this run's is not stale
platform::ChildProcess encoder;  // ffmpeg, while a video is captured
FrameQueue frames;               // from the drawing to the encoder, the frame files or the page

// Frames between the drawing and the end of their delivery to ffmpeg: enough to even out a slow
// frame on either side, few enough to keep the memory small (one 1080p frame is 6 MB).
constexpr size_t QueuedVideoFrames = 4;

// Gives the first frame that is not earlier than `seconds`: 0.51 s at 60 fps is 30.6, so frame 31.
// Start and exclusive end both round this way, so two captures that meet at one time neither share
// nor skip a frame.
int64_t FrameAt(double seconds, uint32_t rate)
{
    // A small tolerance so that 1.0 s at 60 fps is frame 60, not 61, after rounding noise.
    return static_cast<int64_t>(std::ceil(seconds * rate - 1e-6));
}

// The result includes the dot and keeps its case, and callers compare it exactly with lower-case
// endings.
std::string Extension(const std::string& path)
{
    return common::Utf8FromPath(common::PathFromUtf8(path).extension());
}

// A name as the messages print it: in quotes, with control characters shown as \xHH (as message
// boxes show them), so that a newline in it cannot split or fake a line.
std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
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

// Whether the video can carry the soundtrack, saying so once when it cannot or when the track
// ends before the capture does (the rest is then padded with silence); nothing, after saying why,
// when ffprobe cannot be started at all, which then cannot check the video either.
std::optional<bool> UsableTrack(const std::string& track, double captureSeconds)
{
    if (const std::optional<bool> plays = BrokenSoundtrackPlays())
        return *plays;  // named already while loading, with what the show does
    const char* const file = "Data/DP by Dorv.ogg";
    std::error_code error;
    if (!fs::exists(common::PathFromUtf8(track), error)) {
        platform::Warning(file, std::strerror(ENOENT), "the video goes without sound");
        return false;
    }
    std::string out, errors;
    const int status = RunForOutput({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=codec_name:format=duration", "-of", "default=nw=1:nk=1", "file:" + track},
                                    out, errors);
    char* end = nullptr;
    const size_t newline = out.find('\n');
    const double seconds = newline == std::string::npos ? -1.0 : std::strtod(out.c_str() + newline + 1, &end);
    if (platform::StopRequest())
        return false;  // the run ends at once, soundless or not
    if (status < 0) {
        std::fprintf(stderr, "ZORVEX: cannot start ffprobe, which checks the track and the video: %s.\n",
                     errors.c_str());
        return std::nullopt;
    }
    if (status != 0 || newline == std::string::npos || newline == 0 || end == out.c_str() + newline + 1) {
        platform::Warning(file, "the track cannot be decoded", "the video goes without sound", errors);
        return false;
    }
    if (seconds + 0.05 < captureSeconds) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "the track ends after %.1f s", seconds);
        platform::Warning(file, reason, "the video carries silence from there to its end");
    }
    return true;
}

// Installing helps only a program that is not there; any other cause (too many open files) is
// said as it is.
void ReportNoTool(const char* tool, const std::string& why)
{
    if (why == std::strerror(ENOENT))
        std::fprintf(stderr,
                     "ZORVEX: cannot start %s (%s); install ffmpeg to capture video, or capture PNG frames into a "
                     "folder.\n",
                     tool, why.c_str());
    else
        std::fprintf(stderr, "ZORVEX: cannot start %s: %s.\n", tool, why.c_str());
}

bool StartEncoder(const CaptureOptions& options)
{
    // Both are looked for first, so that a missing one is the one thing said: ffprobe checks the
    // video before it may replace anything, so without it nothing is captured.
    for (const char* tool : {"ffmpeg", "ffprobe"})
        if (platform::FindProgram(tool).empty()) {
            ReportNoTool(tool, std::strerror(ENOENT));
            return false;
        }
    const std::string size = std::to_string(output.width) + "x" + std::to_string(output.height);
    const std::string rate = std::to_string(options.rate);
    const std::string audioStart = std::to_string(std::max(0.0, double(FirstCaptureFrame(options)) / options.rate));
    const std::string track = platform::DataPath("Data/DP by Dorv.ogg");
    const double captureEnd = options.end >= 0.0 ? options.end : 128.0;
    const std::optional<bool> usable = UsableTrack(track, captureEnd);
    if (!usable)
        return false;
    const bool haveTrack = output.withSound = *usable;
    const bool webm = Extension(options.path) == ".webm";
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt",
                                     "rgb24",  "-s",           size,        "-r",    rate, "-i", "-"};
    if (haveTrack)
        // The sound is padded with silence, so the video decides where the output ends.
        args.insert(args.end(), {"-ss", audioStart, "-i", "file:" + track, "-map", "0:v", "-map", "1:a", "-af", "apad",
                                 "-shortest"});
    // 4:2:0 colour needs an even size: an odd one gets one black row or column more. Players
    // take untagged HD video for BT.709, so the pixels are converted with that matrix to limited
    // range and the stream says so.
    std::string filters = "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";
    if (output.width % 2 || output.height % 2)
        filters = "pad=ceil(iw/2)*2:ceil(ih/2)*2," + filters;
    args.insert(args.end(), {"-vf", filters, "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709",
                             "-color_range", "tv"});
    if (webm)
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", "20", "-b:v", "0", "-row-mt", "1"});
    else
        // "faster" with a short look-ahead encodes 1080p twice as fast as "medium" in about 40%
        // less memory, for 0.5 dB: at crf 14 the grain stays either way.
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "faster", "-x264-params", "rc-lookahead=10", "-crf",
                                 "14", "-tune", "grain"});
    // The index goes before the frames, so that a player can start before the whole file is read.
    if (Extension(options.path) == ".mp4")
        args.insert(args.end(), {"-movflags", "+faststart"});
    if (haveTrack)
        args.insert(args.end(), {"-c:a", webm ? "libopus" : "aac", "-b:a", "192k"});
    // "file:" keeps ffmpeg from reading a name such as "http://..." or "pipe:" as a protocol.
    args.push_back("file:" + output.partialPath);

    const std::string failure = encoder.Start(args, platform::ChildPipe::ToInput);
    if (!failure.empty()) {
        LogToolOutput("ffmpeg", encoder.ErrorOutput());
        ReportNoTool("ffmpeg", failure);
        return false;
    }
    return true;
}

// Ends the progress bar's line, so that a message after it starts on a line of its own.
void BreakProgressLine()
{
    if (output.barShown)
        std::fputc('\n', stderr);
    output.barShown = false;
}

std::string FolderOf(const std::string& path)
{
    return common::Utf8FromPath(common::PathFromUtf8(path).parent_path());
}

// Takes the lock that keeps a second capture out of `target` while this one runs, then in
// `hiddenFolder`, where this run's hidden output goes, takes away the stale hidden output of
// others and the lock that marks this run's own as not stale.
bool LockTarget(const std::string& target, bool folder, const std::string& hiddenFolder)
{
    std::string why;
    switch (targetLock.Lock(CaptureLockPath(target, folder), why)) {
    case platform::FileLock::Result::Locked:
        RemoveStalePartials(hiddenFolder);
        if (runLock.Lock(RunLockPath(hiddenFolder), why) == platform::FileLock::Result::Locked)
            return true;
        break;
    case platform::FileLock::Result::Busy:
        std::fprintf(stderr, "ZORVEX: another capture into %s is running; try again once it has ended.\n",
                     Quoted(target).c_str());
        return false;
    case platform::FileLock::Result::Failed: break;
    }
    std::fprintf(stderr, "ZORVEX: cannot capture into %s: %s.\n", Quoted(target).c_str(), why.c_str());
    return false;
}

// A folder's path without a trailing separator, so that its parent is the folder above.
fs::path FolderPath(const std::string& folder)
{
    const fs::path path = common::PathFromUtf8(folder);
    return path.has_filename() ? path : path.parent_path();
}

bool OpenFrameFolder(const std::string& folder)
{
    const fs::path path = FolderPath(folder);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        // The topmost folder this run makes, so that a failed run takes away what it made.
        fs::path made = path;
        while (made.has_parent_path() && made.parent_path() != made && !fs::exists(made.parent_path(), error))
            made = made.parent_path();
        fs::create_directories(path, error);
        if (error) {
            std::fprintf(stderr, "ZORVEX: cannot create the capture folder %s: %s\n", Quoted(folder).c_str(),
                         error.message().c_str());
            return false;
        }
        output.createdFolder = common::Utf8FromPath(made);
    }
    if (!LockTarget(folder, true, folder))
        return false;
    output.partialPath = PartialFolder(folder);
    fs::create_directory(common::PathFromUtf8(output.partialPath), error);
    if (error) {
        std::fprintf(stderr, "ZORVEX: cannot write into the capture folder %s: %s\n", Quoted(folder).c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// Moves this run's frames from their hidden folder into the capture folder, all or none. The
// earlier frames of those names go aside into the hidden folder first, so that one that cannot
// be replaced shows before anything has changed; they go only with the hidden folder once every
// new frame is in place, and come back when a move fails after all.
bool PlaceFrames(const std::string& folder)
{
    const fs::path hidden = common::PathFromUtf8(output.partialPath), to = common::PathFromUtf8(folder);
    const fs::path aside = hidden / ".earlier";
    std::vector<const std::string*> setAside, placed;
    std::string failed, why;
    std::error_code error;
    if (!fs::create_directory(aside, error) || error) {
        failed = output.partialPath;
        why = error.message();
    }
    for (const std::string& name : output.frameNames) {
        if (!failed.empty())
            break;
        const fs::file_status earlier = fs::symlink_status(to / name, error);
        if (!fs::exists(earlier))
            continue;
        if (fs::is_directory(earlier)) {
            failed = name;
            why = "a folder of that name is in the way";
        } else if (fs::rename(to / name, aside / name, error); error) {
            failed = name;
            why = error.message();
        } else {
            setAside.push_back(&name);
        }
    }
    for (const std::string& name : output.frameNames) {
        if (!failed.empty())
            break;
        if (fs::rename(hidden / name, to / name, error); error) {
            failed = name;
            why = error.message();
        } else {
            placed.push_back(&name);
        }
    }
    if (failed.empty())
        return true;
    bool restored = true;
    for (const std::string* name : placed)
        restored = (fs::rename(to / *name, hidden / *name, error), !error) && restored;
    for (const std::string* name : setAside)
        restored = (fs::rename(aside / *name, to / *name, error), !error) && restored;
    BreakProgressLine();
    std::fprintf(stderr, "ZORVEX: cannot place the captured frame %s: %s; ",
                 Quoted(common::Utf8FromPath(to / common::PathFromUtf8(failed))).c_str(), why.c_str());
    if (restored) {
        std::fprintf(stderr, "the earlier frames are left as they were.\n");
        return false;
    }
    // Never lost: the earlier frames that could not go back stay in a folder of their own.
    const fs::path kept = to /
                          common::PathFromUtf8("earlier frames " + common::Utf8FromPath(hidden.filename()).substr(1));
    fs::rename(aside, kept, error);
    output.leftAside = common::Utf8FromPath(error ? aside : kept);
    std::fprintf(stderr, "earlier frames that could not be put back are in %s.\n", Quoted(output.leftAside).c_str());
    return false;
}

// Takes away what this run made and did not keep: the hidden folder or video, the lock, and when
// the run failed the capture folder it created.
void RemoveRunLeftovers(bool kept)
{
    std::error_code error;
    // Earlier frames that could not be put back stay where the message said.
    const bool keepHidden = !output.leftAside.empty() && output.leftAside.rfind(output.partialPath, 0) == 0;
    if (!output.partialPath.empty() && !keepHidden)
        fs::remove_all(common::PathFromUtf8(output.partialPath), error);
    runLock.Release();
    targetLock.Release();
    if (!kept && !output.createdFolder.empty()) {
        const fs::path made = common::PathFromUtf8(output.createdFolder);
        fs::path inner = FolderPath(captureOptions.path);
        // Innermost first; a folder that holds anything stays.
        for (; !inner.empty() && inner != made.parent_path(); inner = inner.parent_path())
            if (!fs::remove(inner, error) || error)
                break;
    }
}

// Closes the video: it replaces the target only once ffmpeg has finished and ffprobe finds it
// whole.
bool CloseVideo(const CaptureOptions& options, bool complete)
{
    if (!complete && !output.encoderFailed)
        encoder.Kill();  // what it would still encode is thrown away
    const bool streamClosed = encoder.CloseStream();
    const int status = encoder.Wait();
    const std::string& errors = encoder.ErrorOutput();
    // A stop request while ffmpeg finishes or ffprobe checks throws the video away, unsaid:
    // the caller says "Capture interrupted.".
    if ((!complete && !output.encoderFailed) || platform::StopRequest())
        return false;
    std::string finding;
    if (!output.encoderFailed && streamClosed && status == 0)
        finding = CheckVideo(output.partialPath, output.written, options.rate, output.withSound);
    if (platform::StopRequest())
        return false;
    const bool whole = !output.encoderFailed && streamClosed && status == 0 && finding.empty();
    if (whole) {
        LogToolOutput("ffmpeg", errors);
        std::error_code error;
        fs::rename(common::PathFromUtf8(output.partialPath), common::PathFromUtf8(options.path), error);
        if (!error)
            return true;
        std::fprintf(stderr, "ZORVEX: cannot move the video to %s: %s\n", Quoted(options.path).c_str(),
                     error.message().c_str());
        return false;
    }
    if (finding.empty() && status > 0)
        finding = "ffmpeg ended with status " + std::to_string(status);
    if (finding.empty() && !encoder.EndSignal().empty())
        finding = "ffmpeg was ended by " + encoder.EndSignal();
    BreakProgressLine();
    std::fprintf(stderr, "ZORVEX: cannot capture the video %s: %s; an earlier file of that name is left as it was.\n",
                 Quoted(options.path).c_str(), EncoderCause(errors, FolderOf(options.path), finding).c_str());
    LogToolOutput("ffmpeg", errors);
    return false;
}

void ReportProgress(bool final)
{
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - output.started).count();
    const double fps = elapsed > 0.0 ? output.written / elapsed : 0.0;
    if (final) {
        std::error_code error;
        const auto bytes = IsVideoPath(captureOptions.path)
                               ? fs::file_size(common::PathFromUtf8(captureOptions.path), error)
                               : 0;
        const double rendering = elapsed - output.outputSeconds;
        BreakProgressLine();
        std::fprintf(stderr, "Captured %lld frames in %.1f s (%.1f frames per second; %.1f rendering alone)",
                     static_cast<long long>(output.written), elapsed, fps,
                     rendering > 0.0 ? output.written / rendering : 0.0);
        if (bytes > 0)
            std::fprintf(stderr, ", %.1f MB", bytes / 1e6);
        std::fprintf(stderr, " into %s\n", Quoted(captureOptions.path).c_str());
        return;
    }
    const double interval = output.terminal ? 0.25 : 5.0;
    if (std::chrono::duration<double>(now - output.lastReport).count() < interval)
        return;
    output.lastReport = now;
    const double share = output.totalFrames > 0 ? double(output.written) / output.totalFrames : 0.0;
    const double left = fps > 0.0 ? (output.totalFrames - output.written) / fps : 0.0;
    if (output.terminal) {
        char bar[31];
        const int filled = static_cast<int>(share * 30);
        for (int i = 0; i < 30; ++i)
            bar[i] = i < filled ? '#' : '-';
        bar[30] = 0;
        output.barShown = true;
        std::fprintf(stderr, "\r[%s] %3.0f%%  frame %lld/%lld  %.1f fps  %.0f s left ", bar, share * 100,
                     static_cast<long long>(output.written), static_cast<long long>(output.totalFrames), fps, left);
    } else {
        std::fprintf(stderr, "Capture: %.0f%%, frame %lld of %lld, %.1f fps, %.0f s left\n", share * 100,
                     static_cast<long long>(output.written), static_cast<long long>(output.totalFrames), fps, left);
    }
}

bool HandOver(QueuedFrame& frame)
{
    const bool ok = platform::HandFrameToHost(frame.index, output.width, output.height, frame.rgb);
    if (!ok)
        std::fprintf(stderr, "ZORVEX: the page did not take frame %lld.\n", static_cast<long long>(frame.index));
    return ok;
}

bool Encode(QueuedFrame& frame)
{
    // A refused frame means ffmpeg has stopped: why is in what it printed, which it has finished
    // once it ends (the close tells it).
    return std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), encoder.Stream()) == frame.rgb.size();
}

bool CompressPng(QueuedFrame& frame)
{
    return platform::EncodePng(output.width, output.height, frame.rgb, frame.encoded);
}

bool WritePngFile(QueuedFrame& frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame.index));
    const std::string file = common::Utf8FromPath(common::PathFromUtf8(output.partialPath) / name);
    errno = 0;
    const bool ok = !frame.encoded.empty() && platform::WriteEncodedPng(file, frame.encoded);
    if (ok) {
        output.frameNames.push_back(name);
    } else {
        // The encoder fails only for want of memory.
        const std::string why = std::strerror(frame.encoded.empty() ? ENOMEM : errno ? errno : EIO);
        BreakProgressLine();
        std::fprintf(stderr,
                     "ZORVEX: cannot write the captured frame %s: %s; the earlier frames are left as they were.\n",
                     Quoted(common::Utf8FromPath(common::PathFromUtf8(captureOptions.path) / name)).c_str(),
                     why.c_str());
    }
    return ok;
}

// Runs where the queue delivers: one frame at a time, in order.
bool Delivered(bool ok)
{
    if (ok) {
        ++output.written;
        ReportProgress(false);
    }
    return ok;
}

bool StartQueue(const CaptureOptions& options)
{
    std::string failure;
    if (platform::HostTakesFrames()) {
        failure = frames.Start(0, 1, nullptr, [](QueuedFrame& frame) { return Delivered(HandOver(frame)); });
    } else if (IsVideoPath(options.path)) {
        failure = frames.Start(1, QueuedVideoFrames, nullptr,
                               [](QueuedFrame& frame) { return Delivered(Encode(frame)); });
    } else {
        // PNG compression is the slow part (about 0.1 s a 1080p frame): up to eight workers share
        // it, leaving a core to the drawing, with one frame more waiting than they hold.
        const size_t cores = std::max(2u, platform::UsableCores());
        const size_t workers = std::min<size_t>(8, cores - 1);
        failure = frames.Start(workers, workers + 1, CompressPng,
                               [](QueuedFrame& frame) { return Delivered(WritePngFile(frame)); });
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

// An end of 2.0 s at 60 fps gives 120, so frame 119 is the last one inside the range.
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
    output = CaptureOutput{};
    output.width = width;
    output.height = height;
    output.totalFrames = totalFrames;
    output.terminal = platform::ErrorIsTerminal();
    if (platform::HostTakesFrames())
        return StartQueue(options);
    bool opened;
    if (IsVideoPath(options.path)) {
        opened = LockTarget(options.path, false, FolderOf(options.path));
        if (opened) {
            output.partialPath = PartialPath(options.path);
            opened = StartEncoder(options);
        }
    } else {
        opened = OpenFrameFolder(options.path);
    }
    opened = opened && StartQueue(options);
    if (!opened) {
        encoder.Kill();
        encoder.Wait();
        RemoveRunLeftovers(false);
    }
    return opened;
}

bool WriteCaptureFrame(int64_t index, std::vector<uint8_t>& rgb)
{
    const Clock::time_point handOver = Clock::now();
    if (!output.firstHandedOver) {
        output.firstHandedOver = true;
        output.started = output.lastReport = handOver;  // the figures count from the first frame written
    }
    const bool ok = frames.Push(index, rgb);
    output.outputSeconds += std::chrono::duration<double>(Clock::now() - handOver).count();
    return ok;
}

bool CloseCaptureOutput(const CaptureOptions& options, bool complete)
{
    const Clock::time_point handOver = Clock::now();
    const bool delivered = complete && !platform::StopRequest() && frames.Finish();
    if (!delivered) {
        // A frame that failed before the close (the last frames refused, too) is the output's own
        // failure, whose cause is told below. Otherwise (the run was cut short, or a stop request
        // came while the last frames went out) ffmpeg is stopped at once, which also lets go a
        // worker writing to it.
        const bool failed = frames.Failed() && !platform::StopRequest();
        if (!failed)
            encoder.Kill();
        frames.Abandon();
        output.encoderFailed = failed && encoder.Running();
    }
    complete = delivered;
    bool ok = complete;
    if (!complete)
        BreakProgressLine();
    if (encoder.Running())
        ok = CloseVideo(options, complete);
    else if (!platform::HostTakesFrames() && !output.partialPath.empty() && complete)
        ok = !platform::StopRequest() && PlaceFrames(options.path);
    RemoveRunLeftovers(ok);
    output.outputSeconds += std::chrono::duration<double>(Clock::now() - handOver).count();
    if (ok)
        ReportProgress(true);
    return ok;
}
