/*
 * Judges a finished video by running ffprobe on it and boils the tools' chatter down to one short
 * reason. RunForOutput starts a program and hands back what it printed, ToolLines strips that to
 * bare messages, and CheckVideo and EncoderCause build their answers from those lines. What
 * CheckVideo finds can be passed on to EncoderCause, which prefers a system error to it. Nothing
 * is kept between calls.
 */
#include "app/capture/VideoCheck.h"

#include "Common/SystemFiles.h"
#include "platform/ChildProcess.h"
#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

int RunForOutput(const std::vector<std::string>& args, std::string& out, std::string& errors)
{
    platform::ChildProcess child;
    if (const std::string why = child.Start(args, platform::ChildPipe::FromOutput); !why.empty()) {
        errors = why;
        return -1;
    }
    // Output is read before the wait: a child that has filled its pipe blocks until someone reads
    // it, so waiting first could leave both sides stuck.
    child.ReadOutput(out);
    const int status = child.Wait();
    errors = child.ErrorOutput();
    return status;
}

std::vector<std::string> ToolLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > 1 && line[0] == '[') {
            const size_t close = line.find("] ");
            if (close != std::string::npos)
                line.erase(0, close + 2);
        }
        if (line.rfind("file:", 0) == 0) {
            // The last ": " is taken, so a path that has one inside still goes whole: "file:/a:
            // b.mp4: Invalid argument" leaves "Invalid argument".
            const size_t colon = line.rfind(": ");
            if (colon != std::string::npos)
                line.erase(0, colon + 2);
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '.'))
            line.pop_back();
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

void LogToolOutput(const char* tool, const std::string& text)
{
    for (const std::string& line : ToolLines(text))
        platform::LogLine(std::string(tool) + ": " + line);
}

std::string CheckVideo(const std::string& file, int64_t frames, uint32_t rate, bool withSound)
{
    std::string out, errors;
    // Counting packets makes ffprobe read through the file instead of believing its header, and
    // nw=1 drops the section wrappers, which leaves key=value lines. The "file:" prefix keeps a
    // colon in the name from being taken for a protocol.
    const int status = RunForOutput({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                                     "stream=codec_type,nb_read_packets:format=duration", "-of", "default=nw=1",
                                     "file:" + file},
                                    out, errors);
    if (status < 0)
        return "ffprobe cannot be started to check it" + (errors.empty() ? std::string() : " (" + errors + ")");
    if (status != 0) {
        const std::vector<std::string> lines = ToolLines(errors);
        return "ffprobe cannot read it (" + (lines.empty() ? "status " + std::to_string(status) : lines.front()) + ")";
    }
    // -1 means that no video stream was reported; the message shows it as 0.
    int64_t videoPackets = -1;
    bool sound = false;
    double seconds = -1.0;
    std::string kind;
    for (const std::string& line : ToolLines(out)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        // A packet count does not say whose it is, so the type seen last decides; codec_type has
        // to come before nb_read_packets within a stream.
        if (key == "codec_type")
            kind = value;
        sound = sound || (key == "codec_type" && value == "audio");
        if (key == "nb_read_packets" && kind == "video")
            videoPackets = std::strtoll(value.c_str(), nullptr, 10);
        if (key == "duration" && value != "N/A")
            seconds = std::strtod(value.c_str(), nullptr);
    }
    char finding[96];
    if (videoPackets != frames) {
        std::snprintf(finding, sizeof finding, "it holds %lld of the %lld frames",
                      static_cast<long long>(std::max<int64_t>(videoPackets, 0)), static_cast<long long>(frames));
        return finding;
    }
    // 7680 frames at rate 60 should last 128 s; the tolerance is then 0.1 + 1/60, about 0.117 s,
    // so 128.11 passes and 128.12 does not.
    const double expected = double(frames) / rate;
    if (seconds < 0.0)
        return "it has no duration";
    // The sound ends on its own frame boundary, a few hundredths after the picture.
    if (std::fabs(seconds - expected) > 0.1 + 1.0 / rate) {
        std::snprintf(finding, sizeof finding, "it lasts %.2f s instead of %.2f s", seconds, expected);
        return finding;
    }
    if (withSound && !sound)
        return "it has no sound";
    return {};
}

// ffmpeg may finish with status 0 when only its last writes failed, so what it printed is read for
// the system's words first, then the file system is asked.
std::string EncoderCause(const std::string& ffmpegErrors, const std::string& folder, const std::string& finding)
{
    for (const int code : {ENOSPC, EFBIG, EROFS, EACCES, EIO}) {
        const std::string text = std::strerror(code);
        if (ffmpegErrors.find(text) != std::string::npos)
            return text;
    }
    std::error_code error;
    // This overload reports through `error` instead of throwing; when the query fails, free space
    // is left out of the decision. Less than 262144 bytes counts as a full disk.
    const fs::space_info space = fs::space(common::PathFromUtf8(folder.empty() ? "." : folder), error);
    if (!error && space.available < (256u << 10))
        return std::strerror(ENOSPC);
    const std::vector<std::string> lines = ToolLines(ffmpegErrors);
    if (!finding.empty())
        return lines.empty() ? finding : finding + " (" + lines.back() + ")";
    return lines.empty() ? "ffmpeg failed" : lines.back();
}
