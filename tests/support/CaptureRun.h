#pragma once
// Runs the real program headless with --Capture and reads back the frames it wrote.
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first

    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    int Brightness(uint32_t x, uint32_t y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
};

struct CaptureRun {
    int exitCode = -1;
    std::string folder;                // or video file
    std::string log;                   // the program's stderr
    std::shared_ptr<TempFolder> temp;  // the frames' own folder, if the run made one
};

// Runs the program with --Capture=`path` for the seconds [start, end) at `width` x `height`;
// `options` are further command-line options, `environment` assignments put before it.
CaptureRun CaptureTo(const std::string& path, uint32_t width, uint32_t height, double start, double end,
                     const std::string& options = "", const std::string& environment = "");

// Captures the seconds [start, end) at `width` x `height` and `rate` frames per second into a
// temporary folder of its own, removed with the last copy of the run.
CaptureRun Capture(uint32_t width, uint32_t height, double start, double end, uint32_t rate = 60);

// Frame `index` (counted from the demo's start) of a run; empty when it was not written.
Image LoadFrame(const CaptureRun& run, int64_t index);

}  // namespace render
