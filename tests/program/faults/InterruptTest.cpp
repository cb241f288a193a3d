// SIGINT, SIGTERM and SIGHUP during a capture or a benchmark: the program stops, throws its
// unfinished output away, leaves an earlier one as it was, says what it interrupted and fails.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using program::Fresh;

// The exit code stays -1 when the child was killed by the signal instead of exiting by itself, so
// a program that does not handle the signal cannot pass for one that does.
struct Interrupted {
    int exitCode = -1;
    std::string log;  // stderr
    std::string out;  // stdout
};

// Frames this run has written so far into its hidden folder inside `folder`.
size_t HiddenFrames(const fs::path& folder)
{
    std::error_code error;
    size_t count = 0;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        count += it->is_regular_file() && it->path().parent_path().filename().string().rfind(".partial-", 0) == 0;
    return count;
}

// Runs the program headless at a small size with `options`, waits until `started` (given what it
// printed on stderr so far) says the run is under way, then sends `signal`.
Interrupted RunAndInterrupt(const fs::path& logs, std::vector<std::string> options, int signal,
                            const std::function<bool(const std::string& log)>& started)
{
    options.insert(options.begin(), {"--ResX=64", "--ResY=36"});
    program::Run run(logs, options);
    EXPECT_GT(run.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!started(run.Log()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(started(run.Log())) << "the run never got under way";
    kill(run.pid, signal);
    Interrupted result;
    result.exitCode = run.Wait();
    result.log = run.Log();
    result.out = program::ReadFile(run.out);
    return result;
}

TEST(Interrupt, AnInterruptedRunLeavesItsOutputFolderAsItWas)
{
    struct Case {
        const char* name;
        const char* output;                // under the case's folder
        const char* earlier;               // an earlier file's content there (frames: in each of 3); nullptr: none
        std::vector<std::string> options;  // OUT stands for the output's path
        const char* message;
        // Whether the run is under way, from its folder and its stderr so far.
        std::function<bool(const fs::path& output, const std::string& log)> started;
    };
    const auto partialWritten = [](const fs::path& output, const std::string&) { return HiddenFrames(output) >= 5; };
    const Case cases[] = {
        {"frames", "frames", nullptr, {"--CaptureRate=30", "--Capture=OUT"}, "Capture interrupted.", partialWritten},
        {"frames-over-earlier",
         "frames",
         "an earlier frame",
         {"--CaptureRate=30", "--Capture=OUT"},
         "Capture interrupted.",
         partialWritten},
        {"video",
         "show.mp4",
         "the earlier video",
         {"--CaptureRate=30", "--Capture=OUT"},
         "Capture interrupted.",
         [](const fs::path& output, const std::string&) {
             std::error_code error;
             for (const fs::directory_entry& entry : fs::directory_iterator(output.parent_path(), error))
                 if (entry.path().filename().string().rfind(".show.partial-", 0) == 0)
                     return fs::file_size(entry.path(), error) > 0;
             return false;
         }},
        {"benchmark",
         "figures.json",
         "the earlier figures",
         {"--LogConsole", "--Benchmark=OUT"},
         "Benchmark interrupted.",
         [](const fs::path&, const std::string& log) { return log.find("loading done") != std::string::npos; }},
    };
    for (const Case& c : cases) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
            const fs::path logs = Fresh(std::string(c.name) + "-logs");
            const fs::path folder = Fresh(c.name);
            const fs::path output = folder / c.output;
            const bool frames = fs::path(c.output).extension().empty();
            if (frames) {
                fs::create_directories(output);
                for (int i = 0; c.earlier && i < 3; ++i)
                    std::ofstream(output / ("frame_00000" + std::to_string(i) + ".png")) << c.earlier << i;
            } else if (c.earlier) {
                std::ofstream(output) << c.earlier;
            }
            const std::map<std::string, std::string> before = program::Contents(folder);
            std::vector<std::string> options = c.options;
            for (std::string& option : options)
                if (const size_t at = option.find("OUT"); at != std::string::npos)
                    option.replace(at, 3, output.string());

            const Interrupted run = RunAndInterrupt(logs, options, signal,
                                                    [&](const std::string& log) { return c.started(output, log); });
            EXPECT_EQ(run.exitCode, 128 + signal) << run.log;
            EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("Captured"), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("Broken pipe"), std::string::npos) << run.log;
            EXPECT_EQ(run.out, "") << "an interrupted run reports no result";
            EXPECT_EQ(program::Differences(before, program::Contents(folder)), "")
                << "the interrupted run's output stays, or an earlier one changed";
        }
    }
}

}  // namespace
