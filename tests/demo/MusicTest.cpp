/*
 * Checks the demo's music functions against a fake stream that plays nothing and logs the calls
 * made on it. The fixture installs the factory for that stream, so starting the music fills a
 * global log, and the tests compare the log's order and length with what the settings, a forced
 * failure or a damaged track file should lead to. Tests that loop over cases must replace the log
 * before each start, because it otherwise keeps growing. Warnings are checked by capturing stderr
 * around the start alone.
 */
#include "demo/Music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/DataPath.h"
#include "platform/MusicStream.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace {

// Records every call in order; the calls named in `failing` report failure.
struct FakeLog {
    std::vector<std::string> calls;
    std::string failing;
    int created = 0;
};
// Kept outside the stream so that a test can still read the calls once the music code has let its
// stream go.
FakeLog fake;

class FakeMusicStream final : public platform::MusicStream {
public:
    bool OpenDevice() override { return Record("OpenDevice"); }
    bool OpenStream(const std::string& path) override { return Record("OpenStream " + path); }
    void SetVolume(float volume) override { Record("SetVolume " + std::to_string(volume)); }
    bool PlayPaused() override { return Record("PlayPaused"); }
    void Unpause() override { Record("Unpause"); }
    void Close() override { Record("Close"); }
    // Not recorded, so asking for the reason of a failure leaves the expected call sequence
    // unchanged.
    std::string LastError() const override { return "fake failure"; }

private:
    // Logs first and decides afterwards, so a failing call still shows up in the log. The match is
    // by prefix because a call carries its argument: "OpenStream" in `failing` also fails
    // "OpenStream /some/path". An empty `failing` has to be tested separately, since an empty
    // prefix matches every call.
    static bool Record(const std::string& call)
    {
        fake.calls.push_back(call);
        return fake.failing.empty() || call.rfind(fake.failing, 0) != 0;
    }
};

std::unique_ptr<platform::MusicStream> CreateFake()
{
    ++fake.created;
    return std::make_unique<FakeMusicStream>();
}

class Music : public testing::Test {
protected:
    void SetUp() override
    {
        fake = FakeLog{};
        settings = Settings{};
        SetMusicStreamFactory(CreateFake);
        platform::SetDataBase(std::string(ZORVEX_BIN_DIR) + "/");  // the track is read before it plays
    }
    void TearDown() override
    {
        // Releases while the fake factory is still installed, so a test that stopped at a failed
        // assertion leaves no stream to the next one.
        ReleaseMusic();
        SetMusicStreamFactory(nullptr);
        settings = Settings{};
    }
    static std::vector<std::string> CallsWithoutPaths()
    {
        std::vector<std::string> calls = fake.calls;
        for (std::string& call : calls)
            if (call.rfind("OpenStream ", 0) == 0)
                call = "OpenStream";
        return calls;
    }
};

TEST_F(Music, LifecycleRunsInOrderAndOpensTheSoundtrack)
{
    ASSERT_TRUE(StartMusicPaused());
    // With default settings no SetVolume is expected, which puts OpenStream at index 1; the
    // assertion also guards that access.
    ASSERT_EQ(fake.calls.size(), 3u);
    const std::string suffix = "/Data/DP by Dorv.ogg";
    // A reference into the log, so it is read only before UnpauseMusic appends to the vector and
    // may move its strings.
    const std::string& open = fake.calls[1];
    EXPECT_TRUE(open.size() > suffix.size() && open.compare(open.size() - suffix.size(), suffix.size(), suffix) == 0)
        << open;
    UnpauseMusic();
    UpdateMusic();
    ReleaseMusic();
    EXPECT_EQ(CallsWithoutPaths(),
              (std::vector<std::string>{"OpenDevice", "OpenStream", "PlayPaused", "Unpause", "Close"}));

    // Once released, the music is gone: nothing more reaches the sound system.
    UnpauseMusic();
    ReleaseMusic();
    EXPECT_EQ(fake.calls.size(), 5u);
}

struct VolumeCase {
    bool enabled;
    float volume;
    bool started;
    const char* setVolume;  // the SetVolume call expected, or null for none
};

TEST_F(Music, VolumeRule)
{
    // NaN compares false with everything, so a check for volume <= 0 alone would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const VolumeCase cases[] = {
        {true, 1.0f, true, nullptr},  // full volume keeps the stream's own
        {true, 0.5f, true, "SetVolume 0.500000"},
        {true, 1.5f, true, "SetVolume 1.500000"},  // the layer clamps
        {true, 0.001f, true, "SetVolume 0.001000"},
        {true, 0.0f, false, nullptr},  // silent means no sound system at all
        {true, -1.0f, false, nullptr},
        {true, nan, false, nullptr},
        {false, 1.0f, false, nullptr},  // disabled (also how capture runs)
        {false, 0.5f, false, nullptr},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", volume " << c.volume);
        fake = FakeLog{};
        settings.musicEnabled = c.enabled;
        settings.musicVolume = c.volume;
        EXPECT_EQ(StartMusicPaused(), c.started);
        // A silent case must not even create a stream, which an empty call log alone would not
        // prove.
        EXPECT_EQ(fake.created, c.started ? 1 : 0);
        std::vector<std::string> expected;
        if (c.started) {
            expected = {"OpenDevice", "OpenStream"};
            if (c.setVolume)
                expected.push_back(c.setVolume);
            // The volume has to be set between opening and playing, so this goes in last.
            expected.push_back("PlayPaused");
        }
        EXPECT_EQ(CallsWithoutPaths(), expected);
        ReleaseMusic();
    }
}

TEST_F(Music, FailureWarnsOnceAndLeavesTheDemoSilent)
{
    for (const char* failing : {"OpenDevice", "OpenStream", "PlayPaused"}) {
        SCOPED_TRACE(failing);
        fake = FakeLog{};
        fake.failing = failing;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(StartMusicPaused());
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        EXPECT_NE(warning.find("fake failure"), std::string::npos) << warning;
        EXPECT_EQ(fake.calls.back(), "Close");  // what was opened is closed again
        // Counted after the Close of the failed start: unpausing and releasing must then add
        // nothing, not even a second Close.
        const size_t calls = fake.calls.size();
        UnpauseMusic();
        ReleaseMusic();
        EXPECT_EQ(fake.calls.size(), calls);
    }
}

// A broken track is named once, before any sound system starts, whether or not it would play;
// with the music off it is not read at all.
TEST_F(Music, ABrokenTrackIsNamedOnceAndAnUnplayableOneIsNotOpened)
{
    const TempFolder folder;
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "Data");
    platform::SetDataBase(folder.Path() + "/");
    const std::string track = folder.Path() + "/Data/DP by Dorv.ogg";
    std::ifstream whole(std::string(ZORVEX_BIN_DIR) + "/Data/DP by Dorv.ogg", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string bytes;
        SoundtrackUse use;
        const char* says;
    };
    const Case cases[] = {
        {"cut", bytes.substr(0, bytes.size() * 2 / 5), SoundtrackUse::PlaysWhatDecodes, "playing its first"},
        {"empty", "", SoundtrackUse::Silent, "playing without music"},
    };
    for (bool enabled : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? ", music on" : ", music off"));
            const bool plays = c.use != SoundtrackUse::Silent;
            fake = FakeLog{};
            settings.musicEnabled = enabled;
            // The temporary stream closes at the end of this statement, so the bytes are on file
            // before the start reads them; opening it also truncates the previous case's track.
            std::ofstream(track, std::ios::binary) << c.bytes;
            testing::internal::CaptureStderr();
            EXPECT_EQ(StartMusicPaused(), enabled && plays);
            const std::string warning = testing::internal::GetCapturedStderr();
            EXPECT_EQ(fake.created, enabled && plays ? 1 : 0);
            if (!enabled) {
                EXPECT_EQ(warning, "");
                // Nothing was started with the music off, so there is no stream to release and no
                // verdict to compare.
                continue;
            }
            EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
            EXPECT_EQ(warning.rfind("ZORVEX: Data/DP by Dorv.ogg: ", 0), 0u) << warning;
            EXPECT_NE(warning.find(c.says), std::string::npos) << warning;
            EXPECT_EQ(CheckedSoundtrackUse(), c.use);
            ReleaseMusic();
        }
}

}  // namespace
