#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Capture renders off-screen on a virtual clock that advances exactly one frame period per
// frame, so the frames are the same on a fast or a slow machine. Frame N shows the demo at
// N / rate seconds. A path ending in .mp4, .mkv or .webm is encoded by ffmpeg with the
// soundtrack; a path without an extension (or an existing folder) is a folder of
// frame_NNNNNN.png files; any other is refused.
struct CaptureOptions {
    bool active = false;
    std::string path;
    uint32_t rate = 60;  // frames per second
    double start = 0.0;  // seconds; frames before it are computed but not written
    double end = -1.0;   // seconds, exclusive; negative = to the end of the demo
    // Where the size came from, as the capture's first line says it: "command line",
    // "Config.dat" (or the file of --Config), "default", "command line and default".
    std::string sizeSource = "default";
};

extern CaptureOptions captureOptions;

// Frames with start <= N / rate < end.
int64_t FirstCaptureFrame(const CaptureOptions& options);
int64_t EndCaptureFrame(const CaptureOptions& options);  // exclusive; -1 = no limit
bool IsVideoPath(const std::string& path);

// The capture's first line: its size, its rate and where the size came from; then whether the
// target can be a capture's at all, false after saying why not. Before any window is made.
bool AnnounceCapture(const CaptureOptions& options, uint32_t width, uint32_t height);
// The output, opened before anything is drawn: the target locked against a second capture, and
// a video's encoder started. Each returns false after printing why.
bool OpenCaptureOutput(const CaptureOptions& options, uint32_t width, uint32_t height, int64_t totalFrames);
// Hands the frame over to be written beside the drawing, taking `rgb` and leaving a spare buffer
// in its place; false once the output has failed.
bool WriteCaptureFrame(int64_t index, std::vector<uint8_t>& rgb);
// Finishes the output: a video replaces an earlier file only once ffprobe finds it whole, and
// frames move from their hidden folder into the capture folder only once all are written.
// `complete` false throws the unfinished output away.
bool CloseCaptureOutput(const CaptureOptions& options, bool complete);
