// A capture under hostile conditions: earlier frames that cannot all be replaced, the hidden
// output of runs in other process namespaces, an encoder that is stopped or slow to finish when
// the user stops the run, a console on a closed pipe, and targets and tools that cannot work.
// Each ends with the earlier output as it was, nothing of the run left behind, no process left,
// one line naming the cause and a failing status; or with 0 and the whole output.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using program::Contents;
using program::Differences;
using program::Fresh;

std::vector<std::string> Options(const fs::path& output, double end, std::vector<std::string> more = {})
{
    std::vector<std::string> options = {"--ResX=64",
                                        "--ResY=36",
                                        "--RefreshRate=60",
                                        "--CaptureRate=30",
                                        "--CaptureEnd=" + std::to_string(end),
                                        "--Capture=" + output.string()};
    options.insert(options.begin(), more.begin(), more.end());
    return options;
}

std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// Earlier frames 0 .. count - 1 of random bytes in `folder`.
void WriteEarlierFrames(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", i);
        std::ofstream(folder / name, std::ios::binary) << RandomBytes(1000, unsigned(i));
    }
}

// Hidden names (a component starting with '.') under `folder` that `before` did not hold.
std::string HiddenLeftovers(const std::map<std::string, std::string>& before, const fs::path& folder)
{
    std::string left;
    for (const auto& [path, content] : Contents(folder))
        if (!before.count(path) && (path[0] == '.' || path.find("/.") != std::string::npos))
            left += path + "\n";
    return left;
}

bool SetImmutable(const fs::path& file, bool on)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                       ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        close(fd);
    return done;
}

// A small program in `folder` named `name` (a stand-in for ffmpeg or ffprobe).
void WriteScript(const fs::path& folder, const std::string& name, const std::string& text)
{
    fs::create_directories(folder);
    std::ofstream(folder / name) << "#!/bin/sh\n" << text;
    fs::permissions(folder / name, fs::perms::owner_all);
}

std::string Which(const std::string& program)
{
    for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"})
        if (fs::exists(fs::path(folder) / program))
            return (fs::path(folder) / program).string();
    return program;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// The one frame among 30 earlier ones that cannot be replaced, in the middle: nothing of the
// run's may land, or all the earlier frames before it would be lost.
TEST(HostileCapture, FramesArePlacedAllOrNone)
{
    struct Case {
        const char* name;
        std::function<bool(const fs::path& frame)> block;  // false: the case cannot be tried here
        std::function<void(const fs::path& frame)> unblock;
    };
    const Case cases[] = {
        {"a folder in the way",
         [](const fs::path& frame) {
             fs::remove(frame);
             fs::create_directory(frame);
             std::ofstream(frame / "inside") << "the user's own";
             return true;
         },
         [](const fs::path&) {}},
        {"a frame that cannot be replaced", [](const fs::path& frame) { return SetImmutable(frame, true); },
         [](const fs::path& frame) { SetImmutable(frame, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = Fresh(std::string("place-") + c.name), frames = folder / "frames";
        WriteEarlierFrames(frames, 30);
        const fs::path blocked = frames / "frame_000015.png";
        if (!c.block(blocked)) {
            std::printf("not tried: %s (the file system takes no immutable flag)\n", c.name);
            continue;
        }
        const std::map<std::string, std::string> before = Contents(folder);
        program::Run run(Fresh(std::string("place-logs-") + c.name), Options(frames, 1));
        const int status = run.Wait();
        const std::string log = run.Log();
        c.unblock(blocked);
        EXPECT_EQ(status, 255) << log;
        EXPECT_NE(log.find("frame_000015.png\": "), std::string::npos) << log;
        EXPECT_NE(log.find("the earlier frames are left as they were"), std::string::npos) << log;
        EXPECT_EQ(Differences(before, Contents(folder)), "") << log;
    }
}

// Another run's hidden output is stale only when nobody holds its run's lock, whatever its
// process id says here: a run in another pid namespace has an id that is nobody's here, and a
// run killed long ago may have one that is someone's now.
TEST(HostileCapture, HiddenOutputIsStaleOnlyWhenNobodyHoldsItsRunsLock)
{
    int nobody = 4194303;
    while (Exists("/proc/" + std::to_string(nobody)))
        --nobody;
    struct Case {
        const char* name;
        bool frames;  // the hidden output of a PNG capture (a folder), else a video's
        int pid;
        bool held;
    };
    const Case cases[] = {
        {"a video in another namespace, its lock held", false, nobody, true},
        {"frames in another namespace, their lock held", true, nobody, true},
        {"a killed run's video, its id someone's now", false, int(getpid()), false},
        {"a killed run's frames, their id someone's now", true, int(getpid()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = Fresh(std::string("stale-") + c.name);
        const fs::path where = c.frames ? folder / "frames" : folder;
        fs::create_directories(where);
        const std::string tag = "partial-" + std::to_string(c.pid) + "-0123abcd";
        const fs::path hidden = c.frames ? where / ("." + tag) : where / (".other." + tag + ".mkv");
        if (c.frames) {
            fs::create_directory(hidden);
            std::ofstream(hidden / "frame_000000.png") << "another run's frame";
        } else {
            std::ofstream(hidden) << "another run's video";
        }
        const int lock = c.held ? open((where / ("." + tag + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)
                                : -1;
        if (c.held) {
            ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
        }
        program::Run run(Fresh(std::string("stale-logs-") + c.name),
                         Options(c.frames ? where : folder / "next.mkv", 0.2));
        EXPECT_EQ(run.Wait(), 0) << run.Log();
        EXPECT_EQ(Exists(hidden), c.held) << run.Log();
        if (c.held)
            close(lock);
    }
}

// The moments a stop request used to miss: ffmpeg stopped (its pipe full), ffmpeg finishing
// the file, ffprobe checking it. Each stops within a moment with "Capture interrupted." and
// 128 + the signal, the earlier video as it was and no process left.
TEST(HostileCapture, AStopRequestEndsTheRunAtAnyMoment)
{
    struct Case {
        const char* name;
        double seconds;      // captured
        const char* ffmpeg;  // a stand-in's script, "" for the real one
        const char* ffprobe;
        bool stopEncoder;  // SIGSTOP ffmpeg once the video grows
    };
    const Case cases[] = {
        {"ffmpeg stopped", 60, "", "", true},
        {"ffmpeg finishing", 1, "\"$REAL_FFMPEG\" \"$@\"\n: > \"$MARK\"\nexec sleep 60\n", "", false},
        {"ffprobe checking", 1, "",
         "case \" $* \" in *\" -count_packets \"*) : > \"$MARK\"; exec sleep 60;; esac\nexec \"$REAL_FFPROBE\" "
         "\"$@\"\n",
         false},
    };
    for (const Case& c : cases) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
            const fs::path folder = Fresh("stop"), tools = Fresh("stop-tools"), mark = tools / "mark";
            const fs::path output = folder / "show.mkv";
            std::ofstream(output, std::ios::binary) << RandomBytes(20000, 1);
            const std::map<std::string, std::string> before = Contents(folder);
            std::string shell = "export MARK='" + mark.string() + "' REAL_FFMPEG='" + Which("ffmpeg") +
                                "' REAL_FFPROBE='" + Which("ffprobe") + "' PATH='" + tools.string() + ":'\"$PATH\"";
            if (*c.ffmpeg)
                WriteScript(tools, "ffmpeg", c.ffmpeg);
            if (*c.ffprobe)
                WriteScript(tools, "ffprobe", c.ffprobe);

            program::Run run(Fresh("stop-logs"), Options(output, c.seconds), shell);
            const auto deadline = Clock::now() + std::chrono::seconds(60);
            const auto underWay = [&] {
                if (!c.stopEncoder)
                    return Exists(mark);
                for (const auto& [path, content] : Contents(folder))
                    if (path.rfind(".show.partial-", 0) == 0 && content.size() > 0)
                        return true;
                return false;
            };
            while (!underWay() && !run.Ended() && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(underWay()) << run.Log();
            const std::vector<pid_t> children = program::Children(run.pid);
            ASSERT_EQ(children.size(), 1u);
            if (c.stopEncoder) {
                kill(children[0], SIGSTOP);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the pipe and the queue fill
            }
            const Clock::time_point signalled = Clock::now();
            kill(run.pid, signal);
            while (!run.Ended() && Clock::now() < signalled + std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
            if (!run.Ended()) {
                kill(children[0], SIGCONT);
                kill(run.pid, SIGKILL);
            }
            std::printf("%s, signal %d: ended %.3f s after the signal\n", c.name, signal, seconds);
            const std::string log = run.Log();
            EXPECT_LT(seconds, 10.0) << "the run hung: " << log;
            EXPECT_EQ(run.Wait(), 128 + signal) << log;
            EXPECT_NE(log.find("Capture interrupted."), std::string::npos) << log;
            EXPECT_EQ(log.find("ZORVEX: cannot"), std::string::npos) << log;
            EXPECT_EQ(log.find("Captured"), std::string::npos) << log;
            EXPECT_EQ(Differences(before, Contents(folder)), "") << log;
            for (const pid_t child : children) {
                for (int i = 0; i < 200 && !program::Gone(child); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                EXPECT_TRUE(program::Gone(child)) << "the encoder or the check outlived the program";
            }
        }
    }
}

// A console on a closed pipe (`zorvex ... 2>&1 | head -c 1`) loses lines, not the run.
TEST(HostileCapture, AClosedConsoleLosesLinesNotTheCapture)
{
    for (const char* name : {"frames", "show.mkv"}) {
        SCOPED_TRACE(name);
        const fs::path folder = Fresh(std::string("pipe-") + name), output = folder / name;
        std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(ZORVEX_BIN_DIR) +
                              "/zorvex'";
        for (const std::string& option : Options(output, 1, {"--LogConsole"}))
            command += " '" + option + "'";
        const fs::path status = folder.parent_path() / (std::string("pipe-status-") + name);
        const fs::path script = folder.parent_path() / (std::string("pipe-script-") + name);
        std::ofstream(script) << command << " 2>&1 | head -c 1 >/dev/null\necho ${PIPESTATUS[0]} > '" << status.string()
                              << "'\n";
        ASSERT_EQ(std::system(("bash '" + script.string() + "'").c_str()), 0);
        EXPECT_EQ(program::ReadFile(status), "0\n");
        EXPECT_EQ(HiddenLeftovers({}, folder), "");
        if (fs::path(name).extension().empty()) {
            EXPECT_EQ(Contents(output).size(), 30u);
        } else {
            EXPECT_TRUE(Exists(output));
        }
    }
}

// What cannot work is found before anything is drawn, and said as it is; names are printed
// quoted with their control characters escaped, and the longest legal names work.
TEST(HostileCapture, TargetsAndToolsThatCannotWorkAreNamedAtOnce)
{
    const std::string real = Which("ffmpeg");
    struct Case {
        const char* name;
        std::string target;  // under the case's folder
        std::function<void(const fs::path& folder, const fs::path& tools)> setUp;
        std::string shell;  // TOOLS stands for the stand-ins' folder
        int status;
        std::string said;
        std::string unsaid;
        bool beforeDrawing;  // refused before loading
    };
    const auto nothing = [](const fs::path&, const fs::path&) {};
    const auto earlierVideo = [](const fs::path& folder, const fs::path&) {
        std::ofstream(folder / "show.mkv", std::ios::binary) << RandomBytes(20000, 2);
    };
    const std::string onlyTools = "export PATH='TOOLS'";
    const Case cases[] = {
        {"a folder named as the video", "show.mp4",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder / "show.mp4");
             std::ofstream(folder / "show.mp4" / "inside") << "the user's own";
         },
         "", 255, "show.mp4\": it is a folder.", "", true},
        {"no ffprobe", "show.mkv",
         [&](const fs::path& folder, const fs::path& tools) {
             earlierVideo(folder, tools);
             fs::create_directories(tools);
             fs::create_symlink(real, tools / "ffmpeg");
         },
         onlyTools, 255, "cannot start ffprobe (No such file or directory)", "goes without sound", true},
        {"a .mov", "show.mov", nothing, "", 255, "writes .mp4, .mkv or .webm video", "", true},
        {"an .MP4", "show.MP4", nothing, "", 255, "writes .mp4, .mkv or .webm video", "", true},
        {"another run's hidden folder", "frames/.partial-1234-0123abcd",
         [](const fs::path& folder, const fs::path&) {
             WriteEarlierFrames(folder / "frames" / ".partial-1234-0123abcd", 2);
         },
         "", 255, "0123abcd\": that is the hidden name of another capture's unfinished output.", "", true},
        {"too many open files", "show.mkv", earlierVideo, "ulimit -n 8", 255, "Too many open files.", "install", false},
        {"ffmpeg killed by a signal", "show.mkv",
         [&](const fs::path& folder, const fs::path& tools) {
             earlierVideo(folder, tools);
             WriteScript(tools, "ffmpeg", "head -c 100000 >/dev/null\nkill -SEGV $$\n");
         },
         "export PATH='TOOLS':\"$PATH\"", 255, "ffmpeg was ended by signal 11, Segmentation fault; an earlier file",
         "ffmpeg failed", false},
        {"a name of 240 bytes", std::string(236, 'n') + ".mkv", nothing, "", 0, "Captured 30 frames", "", false},
        {"a name of 255 bytes", std::string(251, 'n') + ".mkv", nothing, "", 0, "Captured 30 frames", "", false},
        {"a newline in the name", "new\nline", nothing, "", 0, "new\\x0Aline\"\n", "new\nline", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef __SANITIZE_ADDRESS__
        // The sanitizers test memory through a pipe of their own: with no descriptor left they take
        // a sound object for a broken one.
        if (c.shell.starts_with("ulimit -n"))
            continue;
#endif
        const fs::path folder = Fresh("early"), tools = Fresh("early-tools");
        c.setUp(folder, tools);
        const std::map<std::string, std::string> before = Contents(folder);
        std::string shell = c.shell;
        if (const size_t at = shell.find("TOOLS"); at != std::string::npos)
            shell.replace(at, 5, tools.string());
        program::Run run(Fresh("early-logs"), Options(folder / c.target, 1, {"--LogConsole"}), shell);
        const int status = run.Wait();
        const std::string log = run.Log();
        EXPECT_EQ(status, c.status) << log;
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        if (!c.unsaid.empty()) {
            EXPECT_EQ(log.find(c.unsaid), std::string::npos) << log;
        }
        if (c.beforeDrawing) {
            EXPECT_EQ(log.find("loading done"), std::string::npos) << "refused only after loading: " << log;
        }
        if (c.status != 0) {
            EXPECT_EQ(Differences(before, Contents(folder)), "") << log;
        } else {
            EXPECT_TRUE(Exists(folder / c.target)) << log;
        }
        EXPECT_EQ(HiddenLeftovers(before, folder), "") << log;
    }
}

// The capture's first line says its size and rate and where the size came from: only all three
// display options on the command line leave a Config.dat in the current folder unread.
TEST(HostileCapture, TheFirstLineSaysTheSizeAndWhereItCameFrom)
{
    const fs::path folder = Fresh("size-source");
    std::ofstream(folder / "Config.dat")
        << "Display = { BackBufferWidth = 80; BackBufferHeight = 48; RefreshRate = 60;\n"
           "  BackBufferFormat = D3DFMT_X8R8G8B8; BackBufferCount = 1; MultiSampleType = NONE;\n"
           "  MultiSampleQuality = 0; SwapEffect = D3DSWAPEFFECT_DISCARD; FullScreen = false;\n"
           "  EnableAutoDepthStencil = true; AutoDepthStencilFormat = D24S8; PresentationInterval = ONE;\n"
           "  DiscardDepthStencil = false; LockableBackBuffer = false; };\n";
    const struct {
        std::vector<std::string> options;
        std::string first;
    } cases[] = {
        {{"--ResX=64", "--ResY=36", "--RefreshRate=60"}, "capturing 64 \u00d7 36 at 30 fps (command line)\n"},
        {{"--ResX=64", "--ResY=36"}, "capturing 80 \u00d7 48 at 30 fps (Config.dat)\n"},
        {{"--ResY=36", "--Config=" + (folder / "Config.dat").string()},
         "capturing 80 \u00d7 48 at 30 fps (" + (folder / "Config.dat").string() + ")\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> options = c.options;
        options.insert(options.end(),
                       {"--CaptureRate=30", "--CaptureEnd=0.1", "--Capture=" + (folder / "frames").string()});
        program::Run run(Fresh("size-source-logs"), options, "cd '" + folder.string() + "'");
        EXPECT_EQ(run.Wait(), 0) << run.Log();
        const std::string log = run.Log();
        EXPECT_EQ(log.substr(0, log.find('\n') + 1), c.first) << log;
        fs::remove_all(folder / "frames");
    }
}

}  // namespace
