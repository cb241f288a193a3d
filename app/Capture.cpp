#include "app/Capture.h"

#include "platform/Window.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

CaptureOptions captureOptions;

namespace {

int64_t FrameAt(double seconds, uint32_t rate)
{
    // A small tolerance so that 1.0 s at 60 fps is frame 60, not 61, after rounding noise.
    return static_cast<int64_t>(std::ceil(seconds * rate - 1e-6));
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

bool WriteCaptureFrame(const CaptureOptions& options, int64_t index, uint32_t width, uint32_t height,
                       const std::vector<uint8_t>& rgb)
{
    std::error_code error;
    std::filesystem::create_directories(options.path, error);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(index));
    const std::string file = (std::filesystem::path(options.path) / name).string();
    if (!platform::WritePng(file, width, height, rgb)) {
        std::fprintf(stderr, "ZORVEX: cannot write the captured frame \"%s\".\n", file.c_str());
        return false;
    }
    return true;
}
