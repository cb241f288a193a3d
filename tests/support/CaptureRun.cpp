/*
 * Starts the program as a child process, waits for it to end, and later decodes the PNG frames it
 * left on disk. Capture makes a temporary folder and hands the run to CaptureTo. LoadFrame finds
 * the files through the run's folder, so a copy of that run must outlive the last load.
 */
#include "tests/support/CaptureRun.h"
#include "tests/support/ProgramRun.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace render {

CaptureRun CaptureTo(const std::string& path, uint32_t width, uint32_t height, double start, double end,
                     const std::string& options, const std::string& environment)
{
    CaptureRun run;
    run.folder = path;
    // The seconds as a stream writes them: "0.1", "128".
    const auto seconds = [](double value) {
        // Default formatting keeps six significant digits: 1234.567 is passed as 1234.57.
        std::ostringstream text;
        text << value;
        return text.str();
    };
    std::vector<std::string> arguments = {"--ResX=" + std::to_string(width),
                                          "--ResY=" + std::to_string(height),
                                          "--RefreshRate=60",
                                          "--FullScreen=false",
                                          "--Capture=" + path,
                                          "--CaptureStart=" + seconds(start),
                                          "--CaptureEnd=" + seconds(end)};
    // Split at whitespace without quoting, so an option's value cannot contain a space.
    for (const std::string& option : program::Words(options))
        arguments.push_back(option);
    const program::Outcome outcome = program::RunToEnd(arguments, environment.empty() ? "" : "export " + environment);
    run.exitCode = outcome.exitCode;
    run.log = outcome.err;
    return run;
}

CaptureRun Capture(uint32_t width, uint32_t height, double start, double end, uint32_t rate)
{
    auto temp = std::make_shared<TempFolder>();
    CaptureRun run = CaptureTo(temp->Path(), width, height, start, end, "--CaptureRate=" + std::to_string(rate));
    // Without this owner the folder would go on return, before a frame could be read.
    run.temp = std::move(temp);
    return run;
}

Image LoadFrame(const CaptureRun& run, int64_t index)
{
    // Index 42 gives "/frame_000042.png"; even the longest 64-bit index fits, terminator included.
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(index));
    Image image;
    int w = 0, h = 0, channels = 0;
    // The final 3 forces RGB output whatever the file's own channel count, matching the size
    // copied below.
    stbi_uc* pixels = stbi_load((run.folder + name).c_str(), &w, &h, &channels, 3);
    if (!pixels)
        return image;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.rgb.assign(pixels, pixels + size_t(w) * h * 3);
    stbi_image_free(pixels);
    return image;
}

}  // namespace render
