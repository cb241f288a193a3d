#pragma once
// What ffmpeg and ffprobe say about a capture, in the program's own words: their lines collected
// off the console, the video checked whole before it may replace anything, and why it is not.
#include <cstdint>
#include <string>
#include <vector>

// Runs a program and collects what it prints on stdout and on stderr; its exit status, or -1
// when it cannot be started (`errors` then says why) or did not end by itself (a stop request
// ends it).
int RunForOutput(const std::vector<std::string>& args, std::string& out, std::string& errors);
// The tools' lines without the "[mp4 @ 0x55d0c1a2] " or "file:/path: " that place them.
std::vector<std::string> ToolLines(const std::string& text);
// With the log on, a tool's own lines follow as the chain of causes behind our message.
void LogToolOutput(const char* tool, const std::string& text);
// What ffprobe finds in the video ffmpeg wrote: empty when it holds `frames` frames, lasts as
// long as they do at `rate` and carries sound when `withSound`; else what is wrong with it.
std::string CheckVideo(const std::string& file, int64_t frames, uint32_t rate, bool withSound);
// Why the video could not be written, in the system's words where ffmpeg's output or the file
// system of `folder` give them; else ffprobe's `finding` or ffmpeg's last line.
std::string EncoderCause(const std::string& ffmpegErrors, const std::string& folder, const std::string& finding);
