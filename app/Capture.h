#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Capture renders off-screen on a virtual clock that advances exactly one frame period per
// frame, so the frames are the same on a fast or a slow machine. Frame N shows the demo at
// N / rate seconds.
struct CaptureOptions {
    bool active = false;
    std::string path;      // folder of frame_NNNNNN.png files
    uint32_t rate = 60;    // frames per second
    double start = 0.0;    // seconds; frames before it are computed but not written
    double end = -1.0;     // seconds, exclusive; negative = to the end of the demo
};

extern CaptureOptions captureOptions;

// Frames with start <= N / rate < end.
int64_t FirstCaptureFrame(const CaptureOptions& options);
int64_t EndCaptureFrame(const CaptureOptions& options);  // exclusive; -1 = no limit

// Writes frame `index` (RGB8, top row first). False with a message on stderr when it fails.
bool WriteCaptureFrame(const CaptureOptions& options, int64_t index, uint32_t width, uint32_t height,
                       const std::vector<uint8_t>& rgb);
