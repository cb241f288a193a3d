// A capture never destroys what the user had: a video or frames that do not fit on the disk, two
// captures into one target at once, and a run killed outright each leave an earlier output as it
// was and nothing of their own behind.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using program::Contents;
using program::Fresh;

std::vector<std::string> CaptureOptions(const fs::path& output, double end, double start = 0.0)
{
    return {"--ResX=160",
            "--ResY=90",
            "--CaptureRate=30",
            "--CaptureStart=" + std::to_string(start),
            "--CaptureEnd=" + std::to_string(end),
            "--Capture=" + output.string()};
}

// Paths under `folder` that name the partial output of the run with process id `pid` (not the
// lock beside it).
std::vector<std::string> PartialsOf(const fs::path& folder, pid_t pid)
{
    std::vector<std::string> found;
    for (const auto& [path, content] : Contents(folder))
        if (path.find(".partial-" + std::to_string(pid) + "-") != std::string::npos &&
            fs::path(path).extension() != ".lock")
            found.push_back(path);
    return found;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

uint64_t FreeBytes(const fs::path& folder)
{
    struct statvfs info {};
    return statvfs(folder.c_str(), &info) == 0 ? uint64_t(info.f_bavail) * info.f_frsize : 0;
}

// An earlier output at `output`: a file, or three frames in a folder.
void WriteEarlier(const fs::path& output)
{
    if (!fs::path(output).extension().empty()) {
        std::ofstream(output, std::ios::binary) << std::string(20000, 'e');
        return;
    }
    fs::create_directories(output);
    for (int i = 0; i < 3; ++i)
        std::ofstream(output / ("frame_00000" + std::to_string(i) + ".png")) << "an earlier frame " << i;
}

class SmallDisk : public testing::Test {
protected:
    void SetUp() override
    {
        disk = Fresh("disk");
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16m") != 0)
            GTEST_SKIP() << "a full disk is not tried: mounting a small tmpfs needs root (" << std::strerror(errno)
                         << ")";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            umount(disk.c_str());
    }
    fs::path disk;
    bool mounted = false;
};

// The video's or the frames' need measured on the same disk; then each run gets that much less
// room than it needs: a little (ffmpeg's last writes fail, which it may take for success), more,
// and none at all.
TEST_F(SmallDisk, AnOutputThatDoesNotFitLeavesTheEarlierOneAndNothingElse)
{
    // "new/frames": folders the run makes, which go again when it fails.
    for (const char* name : {"show.mp4", "show.mkv", "frames", "new/frames"}) {
        SCOPED_TRACE(name);
        const bool fresh = std::string(name).find('/') != std::string::npos;
        const fs::path logs = Fresh(fs::path(name).filename().string() + "-logs");
        fs::create_directories(disk / "reference");
        const uint64_t before = FreeBytes(disk);
        program::Run reference(logs, CaptureOptions(disk / "reference" / name, 2));
        ASSERT_EQ(reference.Wait(), 0) << reference.Log();
        const uint64_t need = before - FreeBytes(disk);
        fs::remove_all(disk / "reference");

        for (const uint64_t missing : {std::min<uint64_t>(4096, need), std::min<uint64_t>(65536, need), need}) {
            SCOPED_TRACE("short by " + std::to_string(missing) + " of " + std::to_string(need) + " bytes");
            const fs::path output = disk / name;
            if (!fresh)
                WriteEarlier(output);
            const std::map<std::string, std::string> earlier = Contents(disk);
            const uint64_t fill = FreeBytes(disk) - (need - missing);
            {
                std::ofstream filler(disk / "filler", std::ios::binary);
                filler << std::string(fill, 'f');
            }
            std::map<std::string, std::string> expected = earlier;
            expected["filler"] = program::ReadFile(disk / "filler");

            program::Run run(logs, CaptureOptions(output, 2));
            const int exitCode = run.Wait();
            const std::string log = run.Log();
            EXPECT_EQ(exitCode, 255) << log;
            EXPECT_NE(log.find("No space left on device"), std::string::npos) << log;
            EXPECT_EQ(log.find("Captured"), std::string::npos) << log;
            EXPECT_EQ(program::Differences(expected, Contents(disk)), "")
                << "the earlier output changed, or the run left something";
            fs::remove(disk / "filler");
            fs::remove_all(disk / fs::path(name).begin()->string());
        }
    }
}

// The second capture into a target that another is writing ends at once; the first completes.
TEST(Capture, ASecondCaptureIntoTheSameTargetIsRefusedWhileTheFirstCompletes)
{
    for (const char* name : {"show.mp4", "frames"}) {
        SCOPED_TRACE(name);
        const fs::path folder = Fresh(std::string("twice-") + name);
        const fs::path output = folder / name;
        program::Run first(Fresh(std::string("twice-first-") + name), CaptureOptions(output, 8));
        // Under way once it holds the target.
        const fs::path lock = fs::path(name).extension().empty() ? output / ".capture-lock"
                                                                 : folder / ("." + std::string(name) + ".capture-lock");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Exists(lock) && !first.Ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        program::Run second(Fresh(std::string("twice-second-") + name), CaptureOptions(output, 2));
        EXPECT_EQ(second.Wait(), 255) << second.Log();
        EXPECT_FALSE(first.Ended()) << "the second capture was not refused at once";
        EXPECT_NE(second.Log().find("another capture into \"" + output.string() + "\" is running"), std::string::npos)
            << second.Log();
        EXPECT_EQ(first.Wait(), 0) << first.Log();
        EXPECT_NE(first.Log().find("Captured 240 frames"), std::string::npos) << first.Log();
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename().string()[0] == '.')
                left.push_back(entry.path().string());
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// A run killed outright takes its encoder with it, and the next capture into the folder removes
// what it left, while the partial output of a run still going stays.
TEST(Capture, TheLeftoversOfAKilledRunGoWithTheNextCaptureAndThoseOfALiveOneStay)
{
    for (const char* name : {"show.mkv", "frames"}) {
        SCOPED_TRACE(name);
        const fs::path folder = Fresh(std::string("killed-") + name);
        const fs::path output = folder / name;
        const bool video = fs::path(name).extension() == ".mkv";
        WriteEarlier(output);
        const fs::path where = video ? folder : output;
        // This test is a live run: it holds the lock beside its partial output, which stays.
        const std::string tag = "partial-" + std::to_string(getpid()) + "-0123abcd";
        const fs::path live = where / (".other." + tag + ".mkv");
        std::ofstream(live) << "a live run's partial video";
        const int runLock = open((where / ("." + tag + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(flock(runLock, LOCK_EX | LOCK_NB), 0);
        const std::map<std::string, std::string> before = Contents(folder);

        program::Run killed(Fresh(std::string("killed-logs-") + name), CaptureOptions(output, 60));
        // Under way once its partial video has grown, or three frames are written.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto underWay = [&] {
            const std::vector<std::string> partials = PartialsOf(folder, killed.pid);
            return video ? !partials.empty() && !Contents(folder)[partials[0]].empty() : partials.size() >= 4;
        };
        while (!underWay() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<pid_t> encoder = program::Children(killed.pid);
        EXPECT_EQ(encoder.size(), video ? 1u : 0u);
        kill(killed.pid, SIGKILL);
        killed.Wait();
        ASSERT_NE(program::Differences(before, Contents(folder)), "")
            << "the killed run left nothing, so nothing is tried";
        for (const pid_t child : encoder) {
            for (int i = 0; i < 200 && !program::Gone(child); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(program::Gone(child)) << "ffmpeg outlived the program";
        }

        // A capture into the same folder: another video beside it, or later frames into it.
        const fs::path next = video ? folder / "next.mkv" : output;
        program::Run after(Fresh(std::string("killed-next-") + name),
                           video ? CaptureOptions(next, 0.2) : CaptureOptions(next, 1.2, 1.0));
        ASSERT_EQ(after.Wait(), 0) << after.Log();
        const std::map<std::string, std::string> now = Contents(folder);
        for (const auto& [path, content] : before) {
            const auto kept = now.find(path);
            EXPECT_TRUE(kept != now.end() && kept->second == content) << path << " changed or went";
        }
        // What is new is the next capture's own output, none of it hidden.
        for (const auto& [path, content] : now)
            EXPECT_TRUE(before.count(path) || (path[0] != '.' && path.find("/.") == std::string::npos))
                << path << " was left behind";
        close(runLock);
    }
}

}  // namespace
