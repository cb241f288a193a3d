/*
 * Checks music playback at two levels: a platform stream used directly, then the demo's own music
 * functions. The stream tests open the device before the file and print LastError() when a step
 * fails. The demo test works through global state, the data folder and the settings, which it sets
 * before starting the music.
 */
#include "platform/DataPath.h"
#include "platform/MusicStream.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <string>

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
    // Closing a stream that is already closed must do no harm.
    stream->Close();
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
    // With no track started these must simply return; stderr is no longer captured here, so only
    // the start's output is counted.
    UnpauseMusic();
    UpdateMusic();
    ReleaseMusic();
}

}  // namespace
