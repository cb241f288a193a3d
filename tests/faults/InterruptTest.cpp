// SIGINT and SIGTERM during a capture: the program stops, throws the unfinished output away,
// leaves an earlier video as it was, says "Capture interrupted." and fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves the declaration of this variable to the program; posix_spawn is given it so that
// the child inherits the settings made with setenv.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// An exit code of -1 means the program did not exit by itself, for instance because the signal
// killed it.
struct Interrupted {
    int exitCode = -1;
    std::string log;
};

// Polled while the capture may not have made the folder yet, so errors go into a code instead of
// being thrown; a missing folder counts as 0 files.
size_t FilesIn(const fs::path& folder)
{
    std::error_code error;
    size_t count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

// Starts a whole-show capture into `output`, waits until `started` says it is under way, then
// sends `signal`.
template <typename Started>
Interrupted CaptureAndInterrupt(const fs::path& output, int signal, Started started)
{
    // The log lies beside the output, not in it, so it is not counted as a frame.
    const fs::path log = output.parent_path() / (output.filename().string() + ".stderr.txt");
    std::vector<std::string> args = {std::string(ZORVEX_BIN_DIR) + "/zorvex", "--ResX=64", "--ResY=36",
                                     "--CaptureRate=30", "--Capture=" + output.string()};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    Interrupted result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!started() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Not fatal, so a capture that never got going is still signalled and waited for.
    EXPECT_TRUE(started()) << "the capture never got under way";
    kill(child, signal);
    int status = 0;
    // Waiting comes before reading, because the log is complete only when the child has ended.
    waitpid(child, &status, 0);
    // A program that catches the signal and exits gives its own code, while one killed by it gives
    // -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    result.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(log);
    return result;
}

fs::path Fresh(const std::string& name)
{
    // The process id keeps test programs running at the same time out of each other's folders.
    const fs::path folder = fs::path(testing::TempDir()) / ("zorvex-interrupt-" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(Interrupt, AnInterruptedFrameCaptureLeavesNoFrames)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path frames = Fresh("frames") / "frames";
        // Waiting for five files makes sure there is something to throw away.
        const Interrupted run = CaptureAndInterrupt(frames, signal, [&] { return FilesIn(frames) >= 5; });
        // SIGINT is 2 and SIGTERM is 15, so the codes are 130 and 143.
        EXPECT_EQ(run.exitCode, 128 + signal) << run.log;
        EXPECT_NE(run.log.find("Capture interrupted."), std::string::npos) << run.log;
        // "Capture interrupted." does not contain "Captured", so the two searches do not clash.
        EXPECT_EQ(run.log.find("Captured"), std::string::npos) << run.log;
        EXPECT_EQ(FilesIn(frames), 0u) << "the frames of the interrupted run stay";
    }
}

TEST(Interrupt, AnInterruptedVideoKeepsTheEarlierOne)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path folder = Fresh("video");
        const fs::path video = folder / "show.mp4";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the capture starts.
        std::ofstream(video) << "the earlier video";
        const fs::path partial = folder / ".show.partial.mp4";
        // The signal is sent only once the partial file holds data, so the run is stopped with
        // output under way.
        const Interrupted run = CaptureAndInterrupt(video, signal, [&] {
            std::error_code error;
            return fs::exists(partial, error) && fs::file_size(partial, error) > 0;
        });
        EXPECT_EQ(run.exitCode, 128 + signal) << run.log;
        EXPECT_NE(run.log.find("Capture interrupted."), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("Broken pipe"), std::string::npos) << run.log;
        std::ifstream in(video);
        // The extra parentheses keep this from being read as a function declaration.
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "the earlier video");
        EXPECT_FALSE(fs::exists(partial)) << "the unfinished output stays";
    }
}

}  // namespace
