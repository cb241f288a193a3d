// Capture to a video file through ffmpeg, checked with ffprobe and by decoding the frames again.
#include "tests/render/CaptureRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Width = 320, Height = 180;
// At 30 frames a second this range begins at frame 20 * 30 = 600 of the show and holds 30 frames.
constexpr double Start = 20.0, End = 21.0;  // the first tunnel: colour, motion, music
constexpr int Rate = 30;
const std::string RateOption = "--CaptureRate=" + std::to_string(Rate);

// Runs a shell command and returns what it writes to standard output. The exit status is dropped
// and a failed popen gives an empty string, so callers notice a failure only by checking the size
// or content of the result.
std::string Read(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        // Appending by byte count keeps zero bytes, which raw video contains.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

struct Stream {
    std::map<std::string, std::string> fields;  // ffprobe's key=value lines of one stream
};

// Has ffprobe describe the file and parses its text into one entry per stream, in ffprobe's order.
// -count_frames makes it read the frames, which fills nb_read_frames. The path is put in single
// quotes, so it must not contain one itself.
std::vector<Stream> Probe(const std::string& file)
{
    const std::string text = Read("ffprobe -v error -count_frames -show_entries "
                                  "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames,pix_fmt "
                                  "-of default=nw=0 '" + file + "'");
    std::vector<Stream> streams;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // nw=0 keeps the section wrappers. [STREAM] opens a new entry and the key=value lines
        // after it go there; [/STREAM] has no equals sign and falls through.
        if (line == "[STREAM]")
            streams.emplace_back();
        else if (const size_t eq = line.find('='); eq != std::string::npos && !streams.empty())
            streams.back().fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return streams;
}

// Every video frame decoded to RGB, one after the other.
std::string DecodedFrames(const std::string& file)
{
    // -map 0:v leaves the sound out, and rgb24 has no padding, so a 320 x 180 frame takes exactly
    // 172800 bytes and frame i starts at i times that.
    return Read("ffmpeg -v error -i '" + file + "' -map 0:v -f rawvideo -pix_fmt rgb24 -");
}

class VideoCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still runs; removing a folder
        // that was not created is harmless there.
        if (std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0)
            GTEST_SKIP() << "ffmpeg is not installed";
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The process id separates test processes running at once. Tests within one process reuse the
    // same path, so TearDown has to empty it: some of them count the files in it.
    const std::string folder = (fs::temp_directory_path() / ("zorvex-video-" + std::to_string(getpid()))).string();
};

}  // namespace

TEST_F(VideoCapture, Mp4HasTheRateSizeFramesAndSoundtrack)
{
    const std::string video = folder + "/show.mp4";
    const render::CaptureRun run = render::CaptureTo(video, Width, Height, Start, End, RateOption);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("Captured 30 frames"), std::string::npos) << run.log;

    const std::vector<Stream> streams = Probe(video);
    ASSERT_EQ(streams.size(), 2u);
    const Stream* picture = nullptr;
    const Stream* sound = nullptr;
    // Two streams of the same kind would leave one pointer null, which the next assertion catches.
    for (const Stream& s : streams)
        (s.fields.at("codec_type") == "video" ? picture : sound) = &s;
    ASSERT_TRUE(picture && sound);
    EXPECT_EQ(picture->fields.at("codec_name"), "h264");
    EXPECT_EQ(picture->fields.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(picture->fields.at("width"), std::to_string(Width));
    EXPECT_EQ(picture->fields.at("height"), std::to_string(Height));
    EXPECT_EQ(picture->fields.at("r_frame_rate"), std::to_string(Rate) + "/1");
    EXPECT_EQ(picture->fields.at("nb_read_frames"), "30");
    EXPECT_EQ(sound->fields.at("codec_type"), "audio");
    EXPECT_EQ(sound->fields.at("codec_name"), "aac");
    // No stray partial file is left beside the video.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(VideoCapture, SameCaptureTwiceDecodesToTheSameFrames)
{
    const std::string first = folder + "/first.mp4", second = folder + "/second.mp4";
    ASSERT_EQ(render::CaptureTo(first, Width, Height, Start, Start + 0.5, RateOption).exitCode, 0);
    ASSERT_EQ(render::CaptureTo(second, Width, Height, Start, Start + 0.5, RateOption).exitCode, 0);
    const std::string a = DecodedFrames(first), b = DecodedFrames(second);
    // Half a second at 30 frames a second is 15 frames. Without this check, two failed decodes
    // would compare equal as empty strings.
    ASSERT_EQ(a.size(), size_t(Width) * Height * 3 * 15);
    EXPECT_TRUE(a == b);
}

TEST_F(VideoCapture, FolderAndVideoAgreeOnAFrame)
{
    const std::string video = folder + "/show.mp4", frames = folder + "/frames";
    fs::create_directories(frames);
    ASSERT_EQ(render::CaptureTo(video, Width, Height, Start, Start + 0.5, RateOption).exitCode, 0);
    const render::CaptureRun pngs = render::CaptureTo(frames, Width, Height, Start, Start + 0.5, RateOption);
    ASSERT_EQ(pngs.exitCode, 0) << pngs.log;

    const int index = 7;  // the eighth frame of the range
    // PNG frames are numbered from the start of the show, so this loads 600 + 7 = 607, while the
    // decoded video counts from 0.
    const render::Image png = render::LoadFrame(pngs, int64_t(Start * Rate) + index);
    ASSERT_EQ(png.width, Width);
    const std::string decoded = DecodedFrames(video);
    const size_t frameBytes = size_t(Width) * Height * 3;
    ASSERT_GE(decoded.size(), frameBytes * (index + 1));
    // The video loses a little to 4:2:0 colour and compression, never a whole picture's worth.
    double squared = 0.0;
    for (size_t i = 0; i < frameBytes; ++i) {
        // char may be signed: without the cast a level of 200 could read as -56.
        const double d = double(uint8_t(decoded[frameBytes * index + i])) - png.rgb[i];
        squared += d * d;
    }
    // Peak signal-to-noise ratio in decibels. The limit of 30 corresponds to a mean squared error
    // of about 65, or roughly 8 levels per channel; the floor of 1e-9 avoids dividing by zero when
    // the frames are identical.
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(squared / frameBytes, 1e-9));
    EXPECT_GE(psnr, 30.0);
}

TEST_F(VideoCapture, WithoutFfmpegAnEarlierVideoStays)
{
    const std::string video = folder + "/show.mp4";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the capture starts.
    std::ofstream(video) << "an earlier capture";
    // The test never creates empty-path, so a PATH naming only that folder leads to no ffmpeg.
    const render::CaptureRun run = render::CaptureTo(video, Width, Height, Start, Start + 0.1, RateOption,
                                                     "PATH=" + folder + "/empty-path");
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.log.find("cannot start ffmpeg"), std::string::npos) << run.log;
    std::ifstream in(video);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "an earlier capture");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(VideoCapture, WebmOfAnOddSizeIsVp9PaddedToEven)
{
    const std::string video = folder + "/odd.webm";
    // 4:2:0 colour halves both dimensions, hence the even 162 x 92 expected below; 0.2 s at 30
    // frames a second gives the 6 frames.
    const render::CaptureRun run = render::CaptureTo(video, 161, 91, Start, Start + 0.2, RateOption);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<Stream> streams = Probe(video);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].fields.at("codec_name"), "vp9");
    EXPECT_EQ(streams[0].fields.at("width"), "162");
    EXPECT_EQ(streams[0].fields.at("height"), "92");
    EXPECT_EQ(streams[0].fields.at("nb_read_frames"), "6");
    EXPECT_EQ(streams[1].fields.at("codec_name"), "opus");
}
