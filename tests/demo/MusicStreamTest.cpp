#include "platform/DataPath.h"
#include "platform/MusicStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/Settings.h"
#include "demo/Music.h"

namespace {

const std::string TrackPath = std::string(ZORVEX_BIN_DIR) + "/Data/DP by Dorv.ogg";

// The real SDL_mixer layer on the dummy audio driver.
TEST(MusicStream, PlaysTheSoundtrackThroughItsWholeLifecycle)
{
    const std::unique_ptr<platform::MusicStream> stream = platform::CreateMusicStream();
    ASSERT_TRUE(stream->OpenDevice()) << stream->LastError();
    ASSERT_TRUE(stream->OpenStream(TrackPath)) << stream->LastError();
    stream->SetVolume(0.5f);
    ASSERT_TRUE(stream->PlayPaused()) << stream->LastError();
    stream->Unpause();
    stream->Close();
    stream->Close();
}

// What the device would play, through SDL's disk driver: the bytes written while the stream was
// open for `milliseconds`, started paused and unpaused or not.
std::string RecordedOutput(bool unpause, int milliseconds)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zorvex-music-" + std::to_string(::getpid()) + ".raw")).string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        const std::unique_ptr<platform::MusicStream> stream = platform::CreateMusicStream();
        EXPECT_TRUE(stream->OpenDevice()) << stream->LastError();
        EXPECT_TRUE(stream->OpenStream(TrackPath)) << stream->LastError();
        EXPECT_TRUE(stream->PlayPaused()) << stream->LastError();
        if (unpause)
            stream->Unpause();
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        stream->Close();
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return bytes;
}

// Started paused, nothing escapes, not even the device buffer the mixer may play before the
// pause takes hold; the track itself is not silent there, as the unpaused run shows.
TEST(MusicStream, PausedStartLetsNoSoundOut)
{
    for (int run = 0; run < 3; ++run) {
        const std::string paused = RecordedOutput(false, 250);
        EXPECT_FALSE(paused.empty()) << "the device ran";
        EXPECT_EQ(std::count(paused.begin(), paused.end(), '\0'), std::ptrdiff_t(paused.size())) << "run " << run;
    }
    const std::string playing = RecordedOutput(true, 400);
    EXPECT_NE(std::count(playing.begin(), playing.end(), '\0'), std::ptrdiff_t(playing.size()));
}

TEST(MusicStream, MissingFileFailsWithAReason)
{
    const std::unique_ptr<platform::MusicStream> stream = platform::CreateMusicStream();
    ASSERT_TRUE(stream->OpenDevice()) << stream->LastError();
    EXPECT_FALSE(stream->OpenStream(std::string(ZORVEX_BIN_DIR) + "/Data/no such track.ogg"));
    EXPECT_FALSE(stream->LastError().empty());
}

// A program folder without Data/: the demo warns once and stays silent.
TEST(MusicStream, DemoWithoutItsTrackWarnsOnceAndRunsSilently)
{
    platform::SetDataBase(std::filesystem::temp_directory_path().string() + "/zorvex-no-data");
    settings = Settings{};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartMusicPaused());
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("DP by Dorv.ogg"), std::string::npos) << warning;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    UnpauseMusic();
    UpdateMusic();
    ReleaseMusic();
}

}  // namespace
