// Capture to a video file through ffmpeg, checked with ffprobe and by decoding the frames again.
#include "tests/support/CaptureRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Width = 320, Height = 180;
constexpr double Start = 20.0, End = 21.0;  // the first tunnel: colour, motion, music
constexpr int Rate = 30;
const std::string RateOption = "--CaptureRate=" + std::to_string(Rate);

std::string Read(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

struct Stream {
    std::map<std::string, std::string> fields;  // ffprobe's key=value lines of one stream
};

std::vector<Stream> Probe(const std::string& file)
{
    const std::string text = Read(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames,pix_fmt,"
        "color_space,color_transfer,color_primaries,color_range "
        "-of default=nw=0 '" +
        file + "'");
    std::vector<Stream> streams;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line == "[STREAM]")
            streams.emplace_back();
        else if (const size_t eq = line.find('='); eq != std::string::npos && !streams.empty())
            streams.back().fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return streams;
}

// The top-level boxes of an MP4 file in the order ffprobe meets them in the file.
std::vector<std::string> TopLevelBoxes(const std::string& file)
{
    const std::string text = Read("ffprobe -v trace '" + file + "' 2>&1");
    std::vector<std::string> boxes;
    const std::string marker = "type:'", atRoot = "' parent:'root'";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t end = text.find('\'', at + marker.size());
        if (end != std::string::npos && text.compare(end, atRoot.size(), atRoot) == 0)
            boxes.push_back(text.substr(at + marker.size(), end - at - marker.size()));
    }
    return boxes;
}

// BT.709 colour in limited range, said so in the stream: what players assume of HD video anyway.
const std::map<std::string, std::string> Bt709 = {
    {"color_space", "bt709"}, {"color_transfer", "bt709"}, {"color_primaries", "bt709"}, {"color_range", "tv"}};

// Every video frame decoded to RGB, one after the other.
std::string DecodedFrames(const std::string& file)
{
    return Read("ffmpeg -v error -i '" + file + "' -map 0:v -f rawvideo -pix_fmt rgb24 -");
}

// Every field of `expected` has its value in `stream`.
void ExpectFields(const Stream& stream, const std::map<std::string, std::string>& expected)
{
    for (const auto& [key, value] : expected) {
        const auto found = stream.fields.find(key);
        ASSERT_NE(found, stream.fields.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
}

bool HaveFfmpeg()
{
    return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0;
}

// One second of the show as a video, and its first half as PNG frames, captured once for the suite.
class VideoCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!HaveFfmpeg())
            return;
        folder = new TempFolder;
        fs::create_directories(*folder / "video");
        fs::create_directories(*folder / "frames");
        video = new render::CaptureRun(render::CaptureTo(*folder / "video/show.mp4", Width, Height, Start, End,
                                                         RateOption));
        frames = new render::CaptureRun(render::CaptureTo(*folder / "frames", Width, Height, Start, Start + 0.5,
                                                          RateOption));
    }
    static void TearDownTestSuite()
    {
        delete frames;
        delete video;
        delete folder;
        frames = video = nullptr;
        folder = nullptr;
    }
    void SetUp() override
    {
        if (!HaveFfmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
    }

    static inline TempFolder* folder = nullptr;
    static inline render::CaptureRun* video = nullptr;
    static inline render::CaptureRun* frames = nullptr;
};

}  // namespace

TEST_F(VideoCapture, Mp4HasTheRateSizeFramesAndSoundtrack)
{
    ASSERT_EQ(video->exitCode, 0) << video->log;
    EXPECT_NE(video->log.find("Captured 30 frames"), std::string::npos) << video->log;

    const std::vector<Stream> streams = Probe(video->folder);
    ASSERT_EQ(streams.size(), 2u);
    const Stream* picture = nullptr;
    const Stream* sound = nullptr;
    for (const Stream& s : streams)
        (s.fields.at("codec_type") == "video" ? picture : sound) = &s;
    ASSERT_TRUE(picture && sound);
    ExpectFields(*picture, {{"codec_name", "h264"},
                            {"pix_fmt", "yuv420p"},
                            {"width", std::to_string(Width)},
                            {"height", std::to_string(Height)},
                            {"r_frame_rate", std::to_string(Rate) + "/1"},
                            {"nb_read_frames", "30"}});
    ExpectFields(*picture, Bt709);
    ExpectFields(*sound, {{"codec_type", "audio"}, {"codec_name", "aac"}});
    // The index comes before the frames, so that a player can start while the file arrives.
    const std::vector<std::string> boxes = TopLevelBoxes(video->folder);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end()) << ::testing::PrintToString(boxes);
    ASSERT_NE(mdat, boxes.end()) << ::testing::PrintToString(boxes);
    EXPECT_LT(moov, mdat) << ::testing::PrintToString(boxes);
    // No stray partial file is left beside the video.
    EXPECT_EQ(std::distance(fs::directory_iterator(*folder / "video"), fs::directory_iterator()), 1);
}

TEST_F(VideoCapture, SameCaptureTwiceDecodesToTheSameFrames)
{
    ASSERT_EQ(video->exitCode, 0) << video->log;
    const TempFolder again;
    const std::string second = again / "second.mp4";
    ASSERT_EQ(render::CaptureTo(second, Width, Height, Start, End, RateOption).exitCode, 0);
    const std::string a = DecodedFrames(video->folder), b = DecodedFrames(second);
    ASSERT_EQ(a.size(), size_t(Width) * Height * 3 * 30);
    EXPECT_TRUE(a == b);
}

TEST_F(VideoCapture, FolderAndVideoAgreeOnAFrame)
{
    ASSERT_EQ(video->exitCode, 0) << video->log;
    ASSERT_EQ(frames->exitCode, 0) << frames->log;

    const int index = 7;  // the eighth frame of the range
    const render::Image png = render::LoadFrame(*frames, int64_t(Start * Rate) + index);
    ASSERT_EQ(png.width, Width);
    const std::string decoded = DecodedFrames(video->folder);
    const size_t frameBytes = size_t(Width) * Height * 3;
    ASSERT_GE(decoded.size(), frameBytes * (index + 1));
    // The video loses a little to 4:2:0 colour and compression, never a whole picture's worth.
    double squared = 0.0;
    for (size_t i = 0; i < frameBytes; ++i) {
        const double d = double(uint8_t(decoded[frameBytes * index + i])) - png.rgb[i];
        squared += d * d;
    }
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(squared / frameBytes, 1e-9));
    EXPECT_GE(psnr, 30.0);
}

// The output fails at the first frame, so the range is the show's start: nothing to compute first.
TEST_F(VideoCapture, WithoutFfmpegAnEarlierVideoStays)
{
    const TempFolder here;
    const std::string video = here / "show.mp4";
    std::ofstream(video) << "an earlier capture";
    const render::CaptureRun run = render::CaptureTo(video, Width, Height, 0.0, 0.1, RateOption,
                                                     "PATH=" + (here / "empty-path"));
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.log.find("cannot start ffmpeg"), std::string::npos) << run.log;
    std::ifstream in(video);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "an earlier capture");
    EXPECT_EQ(std::distance(fs::directory_iterator(here.Path()), fs::directory_iterator()), 1);
}

TEST_F(VideoCapture, WebmOfAnOddSizeIsVp9PaddedToEven)
{
    const TempFolder here;
    const std::string video = here / "odd.webm";
    const render::CaptureRun run = render::CaptureTo(video, 161, 91, 0.0, 0.2, RateOption);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<Stream> streams = Probe(video);
    ASSERT_EQ(streams.size(), 2u);
    ExpectFields(streams[0], {{"codec_name", "vp9"}, {"width", "162"}, {"height", "92"}, {"nb_read_frames", "6"}});
    ExpectFields(streams[0], Bt709);
    ExpectFields(streams[1], {{"codec_name", "opus"}});
}
