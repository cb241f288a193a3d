#include "app/capture/Encoder.h"

#include "app/capture/Names.h"
#include "app/capture/Progress.h"
#include "app/capture/TrackCheck.h"
#include "app/capture/VideoCheck.h"
#include "platform/ChildProcess.h"
#include "platform/Console.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

platform::ChildProcess encoder;  // ffmpeg, while a video is captured
bool withSound = false;          // the soundtrack goes into the video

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

}  // namespace

bool StartEncoder(const CaptureOptions& options, uint32_t width, uint32_t height, const std::string& file)
{
    withSound = false;
    // Both are looked for first, so that a missing one is the one thing said: ffprobe checks the
    // video before it may replace anything, so without it nothing is captured.
    for (const char* tool : {"ffmpeg", "ffprobe"})
        if (platform::FindProgram(tool).empty()) {
            ReportNoTool(tool, std::strerror(ENOENT));
            return false;
        }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(options.rate);
    const std::string audioStart = std::to_string(std::max(0.0, double(FirstCaptureFrame(options)) / options.rate));
    const std::string track = platform::DataPath("Data/DP by Dorv.ogg");
    const double captureEnd = options.end >= 0.0 ? options.end : 128.0;
    const std::optional<bool> usable = UsableTrack(track, captureEnd);
    if (!usable)
        return false;
    const bool haveTrack = withSound = *usable;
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
    if (width % 2 || height % 2)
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
    args.push_back("file:" + file);

    const std::string failure = encoder.Start(args, platform::ChildPipe::ToInput);
    if (!failure.empty()) {
        LogToolOutput("ffmpeg", encoder.ErrorOutput());
        ReportNoTool("ffmpeg", failure);
        return false;
    }
    return true;
}

bool EncoderRunning()
{
    return encoder.Running();
}

bool EncodeFrame(const std::vector<uint8_t>& rgb)
{
    // A refused frame means ffmpeg has stopped: why is in what it printed, which it has finished
    // once it ends (the close tells it).
    return std::fwrite(rgb.data(), 1, rgb.size(), encoder.Stream()) == rgb.size();
}

void KillEncoder()
{
    encoder.Kill();
}

void AbandonEncoder()
{
    encoder.Kill();
    encoder.Wait();
}

bool FinishEncoder(const CaptureOptions& options, const std::string& file, int64_t frames, bool complete, bool refused)
{
    if (!complete && !refused)
        encoder.Kill();  // what it would still encode is thrown away
    const bool streamClosed = encoder.CloseStream();
    const int status = encoder.Wait();
    const std::string& errors = encoder.ErrorOutput();
    // A stop request while ffmpeg finishes or ffprobe checks throws the video away, unsaid:
    // the caller says "Capture interrupted.".
    if ((!complete && !refused) || platform::StopRequest())
        return false;
    std::string finding;
    if (!refused && streamClosed && status == 0)
        finding = CheckVideo(file, frames, options.rate, withSound);
    if (platform::StopRequest())
        return false;
    if (!refused && streamClosed && status == 0 && finding.empty()) {
        LogToolOutput("ffmpeg", errors);
        return true;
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
