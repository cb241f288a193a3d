// SIGINT and SIGTERM during a capture or a benchmark: the program stops, throws its unfinished
// output away, leaves an earlier one as it was, says what it interrupted and fails.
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
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child
// inherits the SDL drivers set with setenv.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the child was killed by the signal instead of exiting by itself, so
// a program that does not handle the signal cannot pass for one that does.
struct Interrupted {
    int exitCode = -1;
    std::string log;  // stderr
    std::string out;  // stdout
};

// A file that cannot be opened reads as an empty string, which lets the polling loop ask for a log
// before there is one.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t FilesIn(const fs::path& folder)
{
    // The error_code overloads end the count instead of throwing when the folder is missing, which
    // then counts as 0 entries.
    std::error_code error;
    size_t count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

// Every file and folder under `folder` with its content (empty for a folder).
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    // Keys are relative paths in sorted order, so two snapshots compare equal whatever order the
    // file system lists them in. Names starting with a dot are included, so a hidden partial file
    // left behind shows up.
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        contents[fs::relative(entry.path(), folder).string()] = entry.is_directory() ? "" : ReadFile(entry.path());
    return contents;
}

// Runs the program headless at a small size with `options`, waits until `started` (given what it
// printed on stderr so far) says the run is under way, then sends `signal`.
Interrupted RunAndInterrupt(const fs::path& logs, std::vector<std::string> options, int signal,
                            const std::function<bool(const std::string& log)>& started)
{
    std::vector<std::string> args = {std::string(ZORVEX_BIN_DIR) + "/zorvex", "--ResX=64", "--ResY=36"};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers lead into the strings of args, which must not change or grow from here until
    // the spawn. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path err = logs / "stderr.txt", out = logs / "stdout.txt";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files and not to pipes: the log can be read again from its start while the
    // child writes, and the child can never block on a full pipe.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The child is polled every 20 ms for at most two minutes. A run that never gets going fails
    // the expectation below, but the function carries on, so that the child is still signalled and
    // waited for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!started(ReadFile(err)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(started(ReadFile(err))) << "the run never got under way";
    kill(child, signal);
    int status = 0;
    // The logs are read only after the child has ended, so that they hold its last messages.
    waitpid(child, &status, 0);
    Interrupted result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.log = ReadFile(err);
    result.out = ReadFile(out);
    return result;
}

fs::path Fresh(const std::string& name)
{
    // The process id keeps test programs running at the same time out of each other's folders;
    // whatever an earlier call left under this name is removed.
    const fs::path folder = fs::path(testing::TempDir()) / ("zorvex-interrupt-" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(Interrupt, AnInterruptedRunLeavesItsOutputFolderAsItWas)
{
    struct Case {
        const char* name;
        const char* output;                // under the case's folder
        const char* earlier;               // an earlier file's content there; nullptr: an empty folder
        std::vector<std::string> options;  // OUT stands for the output's path
        const char* message;
        // Whether the run is under way, from its folder and its stderr so far.
        std::function<bool(const fs::path& output, const std::string& log)> started;
    };
    const Case cases[] = {
        {"frames",
         "frames",
         nullptr,
         {"--CaptureRate=30", "--Capture=OUT"},
         "Capture interrupted.",
         [](const fs::path& output, const std::string&) { return FilesIn(output) >= 5; }},
        {"video",
         "show.mp4",
         "the earlier video",
         {"--CaptureRate=30", "--Capture=OUT"},
         "Capture interrupted.",
         [](const fs::path& output, const std::string&) {
             // The target already holds the earlier video, so its presence proves nothing. The run
             // counts as started once the hidden partial file beside it has some bytes.
             std::error_code error;
             const fs::path partial = output.parent_path() / ".show.partial.mp4";
             return fs::exists(partial, error) && fs::file_size(partial, error) > 0;
         }},
        {"benchmark",
         "figures.json",
         "the earlier figures",
         {"--LogConsole", "--Benchmark=OUT"},
         "Benchmark interrupted.",
         [](const fs::path&, const std::string& log) { return log.find("loading done") != std::string::npos; }},
    };
    for (const Case& c : cases) {
        for (int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
            // The logs get a folder of their own: inside the case's folder they would show up as a
            // change in the comparison at the end.
            const fs::path logs = Fresh(std::string(c.name) + "-logs");
            const fs::path folder = Fresh(c.name);
            const fs::path output = folder / c.output;
            if (c.earlier)
                std::ofstream(output) << c.earlier;
            else
                fs::create_directories(output);
            // Taken after the earlier output is in place and before the program starts, so that it
            // is the exact state to return to.
            const std::map<std::string, std::string> before = Contents(folder);
            // The options are copied because the same case runs again for the second signal. In
            // "--Capture=OUT" the three letters at index 10 give way to the real path.
            std::vector<std::string> options = c.options;
            for (std::string& option : options)
                if (const size_t at = option.find("OUT"); at != std::string::npos)
                    option.replace(at, 3, output.string());

            const Interrupted run = RunAndInterrupt(logs, options, signal,
                                                    [&](const std::string& log) { return c.started(output, log); });
            // The shell's convention for a run ended by a signal: 130 for SIGINT (2) and 143 for
            // SIGTERM (15).
            EXPECT_EQ(run.exitCode, 128 + signal) << run.log;
            EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
            // The interruption message says "Capture", not "Captured", so this search does not
            // trip over it.
            EXPECT_EQ(run.log.find("Captured"), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("Broken pipe"), std::string::npos) << run.log;
            EXPECT_EQ(run.out, "") << "an interrupted run reports no result";
            EXPECT_EQ(Contents(folder), before) << "the interrupted run's output stays, or an earlier one changed";
        }
    }
}

}  // namespace
