// Files that are not what they claim to be, and sizes no driver draws: a FIFO, a device, a file of
// gigabytes or random bytes in place of a data file, or of Config.dat, and back buffers wider than
// the driver's limits or larger than the memory the process may use. Nothing hangs or crashes:
// a data file is named in its one warning and the show plays on; Config.dat and a size the program
// cannot draw end the run at once with a line that says why, and leave no output behind.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;  // -1: ended by a signal (the timeout's too)
    std::string log;
    bool outputLeft = false;  // the capture's target exists afterwards
};

// Runs a copy of the program in a folder of its own, with Data/ beside it, after `prepare` has
// changed that folder, capturing into `target`; `limit` (a shell line such as "ulimit -v 4000000")
// comes first. A run that takes more than a minute is killed: a hang is a failure, not a wait.
Outcome RunInCopy(const std::string& name, const std::function<void(const fs::path& folder)>& prepare,
                  const std::string& options, const std::string& limit = "", const std::string& target = "out")
{
    const fs::path bin = ZORVEX_BIN_DIR;
    const fs::path folder = program::Fresh(name);
    // Linked where the temporary folder shares the build's disk, else copied.
    const auto linkOrCopy = [](const fs::path& from, const fs::path& to) {
        std::error_code error;
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
        if (error)
            fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    };
    linkOrCopy(bin / "zorvex", folder / "zorvex");
    linkOrCopy(bin / "Data", folder / "Data");
    prepare(folder);
    const std::string shell = "cd '" + folder.string() + "'" + (limit.empty() ? "" : " && " + limit) +
                              "\nexport LP_NUM_THREADS=2";
    const program::Outcome run = program::RunToEnd(program::Words(options + " --Capture=" + target), shell,
                                                   (folder / "zorvex").string(), std::chrono::seconds(60));
    Outcome outcome;
    outcome.exitCode = run.exitCode;
    outcome.log = run.err;
    outcome.outputLeft = fs::exists(folder / target);
    fs::remove_all(folder);
    return outcome;
}

std::vector<std::string> WarningLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ZORVEX: ", 0) == 0 && line.find("no installed font matches") == std::string::npos)
            lines.push_back(line);
    return lines;
}

// What takes a file's place.
void Fifo(const fs::path& path)
{
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}

void Device(const fs::path& path)
{
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
}

// A file of `bytes` that takes no room on the disk (all zeros).
void Sparse(const fs::path& path, uint64_t bytes)
{
    fs::remove(path);
    std::ofstream(path, std::ios::binary).flush();
    fs::resize_file(path, bytes);
}

void RandomBytes(const fs::path& path, size_t bytes)
{
    std::mt19937 random(7);
    std::string content(bytes, '\0');
    for (char& c : content)
        c = static_cast<char>(random());
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << content;
}

void Empty(const fs::path& path)
{
    fs::remove(path);
    std::ofstream(path, std::ios::binary).flush();
}

constexpr uint64_t GiB = uint64_t(1) << 30;
const std::string ShortCapture = "--ResX=64 --ResY=36 --CaptureRate=1 --CaptureEnd=2";

TEST(HostileInput, ADataFileThatIsNoRealOneIsNamedAndTheShowPlaysOn)
{
    struct Case {
        const char* file;  // under the program's folder
        std::function<void(const fs::path&)> replace;
        const char* cause;     // what the warning says is wrong
        const char* fallback;  // and what the show does
    };
    // Only a capture that records the sound reads the track.
    const auto target = [](const Case& c) {
        return std::string(c.file).find(".ogg") != std::string::npos ? "out.mkv" : "out";
    };
    const Case cases[] = {
        {"Data/Circle.fo", Fifo, "Not a regular file but a named pipe (FIFO)", "playing without the circle"},
        {"Data/Noise.dds", Fifo, "Not a regular file but a named pipe (FIFO)", "playing without the grain"},
        {"Data/DP by Dorv.ogg", Fifo, "Not a regular file but a named pipe (FIFO)", "playing without music"},
        {"Data/Frame/Flower.obj", Fifo, "Not a regular file but a named pipe (FIFO)",
         "playing without the Flower model"},
        {"Data/Frame/Flower.obj", Device, "Not a regular file but a character device",
         "playing without the Flower model"},
        {"Data/Circle.fo", Device, "Not a regular file but a character device", "playing without the circle"},
        {"Data/Circle.fo", [](const fs::path& p) { Sparse(p, 3 * GiB); },
         "The file is over 4 MB, larger than any effect file", "playing without the circle"},
        {"Data/Frame/Flower.obj", [](const fs::path& p) { Sparse(p, 3 * GiB); },
         "The file is over 64 MB, larger than any model", "playing without the Flower model"},
        {"Data/Noise.dds", [](const fs::path& p) { Sparse(p, 5 * GiB); },
         "The file is over 128 MB, larger than any texture", "playing without the grain"},
        {"Data/DP by Dorv.ogg", [](const fs::path& p) { Sparse(p, 3 * GiB); },
         "The file is over 64 MB, larger than any soundtrack", "playing without music"},
        {"Data/DP by Dorv.ogg", [](const fs::path& p) { RandomBytes(p, 100000); }, "not an Ogg Vorbis file",
         "playing without music"},
        {"Data/Circle.fo", Empty, "the file is empty", "playing without the circle"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const Outcome run = RunInCopy(
            "data-" + std::to_string(index++), [&](const fs::path& folder) { c.replace(folder / c.file); },
            ShortCapture, "", target(c));
        SCOPED_TRACE(std::string(c.file) + ": " + c.cause + "\n" + run.log);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.log.find("Captured 2 frames"), std::string::npos);
        const std::vector<std::string> warnings = WarningLines(run.log);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], std::string("ZORVEX: ") + c.file + ": " + c.cause + "; " + c.fallback + ".");
        std::printf("%-22s %s\n", c.file, warnings[0].c_str());
    }
}

// Config.dat beside the user is read when the command line leaves the display open; one that is
// not a regular file, or holds megabytes, is refused at once in the configuration's message. A
// file named by --Config may be a pipe, and is read only as far as a configuration goes.
TEST(HostileInput, AConfigurationThatIsNoRealOneIsRefusedAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;  // in the folder the program starts in
        std::string options;
        std::string file;   // as the message names it
        const char* cause;  // its last line
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& f) { Fifo(f / "Config.dat"); }, "--ResX=64 --ResY=36", "Config.dat",
         "Not a regular file but a named pipe (FIFO)."},
        {"device", [](const fs::path& f) { Device(f / "Config.dat"); }, "--ResX=64 --ResY=36", "Config.dat",
         "Not a regular file but a character device."},
        {"huge", [](const fs::path& f) { Sparse(f / "Config.dat", 64u << 20); }, "--ResX=64 --ResY=36", "Config.dat",
         "The file is over 4 MB, larger than any configuration file."},
        {"endless pipe", [](const fs::path&) {}, "--Config=/dev/zero", "/dev/zero",
         "The file is over 4 MB, larger than any configuration file."},
    };
    for (const Case& c : cases) {
        const Outcome run = RunInCopy(std::string("config-") + c.name, c.prepare, c.options + " --CaptureEnd=1");
        SCOPED_TRACE(std::string(c.name) + "\n" + run.log);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.log.rfind("[ProgramConfig", 0), 0u);
        EXPECT_NE(run.log.find("Cannot load configuration from \"" + c.file + "\""), std::string::npos);
        EXPECT_NE(run.log.find(std::string(c.cause) + "\n"), std::string::npos);
        EXPECT_FALSE(run.outputLeft);
    }
}

// A size beyond the driver's limits is refused before anything of it exists, naming the largest
// the driver draws; one the driver allows but memory does not hold ends the run as soon as a
// target cannot be made, instead of aborting or crashing inside the driver.
TEST(HostileInput, ASizeTheDriverCannotDrawIsRefusedInOneLine)
{
    struct Case {
        const char* width;
        const char* height;
        std::string limit;  // on the address space
        const char* cause;
    };
    const Case cases[] = {
        {"2147483648", "180", "", "the largest size the OpenGL driver draws is "},
        {"4294967295", "180", "", "the largest size the OpenGL driver draws is "},
        {"20000", "100", "", "the largest size the OpenGL driver draws is "},
        {"16384", "16384", "ulimit -v 4000000", "the OpenGL driver cannot make a 16384 x 16384 render target"},
    };
    for (const Case& c : cases) {
#ifdef __SANITIZE_ADDRESS__
        // AddressSanitizer reserves terabytes of address space for its shadow: under a cap on it the
        // program cannot even start.
        if (!c.limit.empty())
            continue;
#endif
        const Outcome run = RunInCopy(
            std::string("size-") + c.width, [](const fs::path&) {},
            std::string("--ResX=") + c.width + " --ResY=" + c.height + " --CaptureRate=1 --CaptureEnd=1", c.limit);
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " " + c.limit + "\n" + run.log);
        EXPECT_EQ(run.exitCode, 255);
        const std::vector<std::string> warnings = WarningLines(run.log);
        ASSERT_EQ(warnings.size(), 1u);
        const std::string start = std::string("ZORVEX: cannot draw at ") + c.width + " x " + c.height + ": ";
        EXPECT_EQ(warnings[0].rfind(start, 0), 0u);
        EXPECT_NE(warnings[0].find(c.cause), std::string::npos);
        EXPECT_TRUE(warnings[0].ends_with("; the demo cannot play."));
        EXPECT_FALSE(run.outputLeft);
    }
}

}  // namespace
