// The program as a user starts it: information options, capture options it refuses before
// anything runs, an output it cannot create, and a show without its data.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string Program = program::Zorvex();

// Runs `program` with `arguments` headless, from `folder`.
program::Outcome RunProgram(const std::string& program, const std::string& arguments, const TempFolder& folder)
{
    return program::RunToEnd(program::Words(arguments), "cd '" + folder.Path() + "'", program);
}

size_t FilesIn(const std::string& folder)
{
    std::error_code error;
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

// A copy of the program in folder/bin, with an empty Data folder beside it or none.
fs::path ProgramCopy(const TempFolder& folder, bool emptyData)
{
    fs::create_directories(folder / (emptyData ? "bin/Data" : "bin"));
    const fs::path copy = folder / "bin/zorvex";
    fs::copy_file(Program, copy);
    fs::permissions(copy, fs::perms::owner_exec, fs::perm_options::add);
    return copy;
}

}  // namespace

TEST(ProgramRun, HelpAndVersionPrintAndEndWithoutRunning)
{
    const TempFolder folder;
    for (const char* option : {"--help", "-h"}) {
        const program::Outcome run = RunProgram(Program, option, folder);
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.out.rfind("Usage: zorvex [options]\n", 0), 0u) << run.out;
        for (const char* name :
             {"--ResX=", "--ResY=", "--RefreshRate=", "--FullScreen=", "--VSync=", "--Config=", "--ConfigWindow",
              "--LogConsole", "--NoMusic", "--Capture=", "--CaptureRate=", "--CaptureStart=", "--CaptureEnd=", "--help",
              "--version"})
            EXPECT_NE(run.out.find(name), std::string::npos) << name;
        EXPECT_EQ(run.err, "");
    }
    // Even after other options, and before any of them is looked at.
    const program::Outcome version = RunProgram(Program, "--ResX=abc --version", folder);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("ZORVEX ") + ZORVEX_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

// Refused before the window exists: exit status 255, a message naming the fault, no frame.
TEST(ProgramRun, CaptureOptionsThatCannotWorkEndAtOnce)
{
    const TempFolder folder;
    fs::create_directories(folder / "frames");
    std::ofstream(folder / "file") << "a file where a folder should go";
    const std::string display = "--ResX=64 --ResY=36 --RefreshRate=60 ";
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--Capture=frames --CaptureStart=2 --CaptureEnd=1",
         "The capture range 2 s to 1 s holds no frame: the show runs from 0 s to 128 s."},
        {"--Capture=frames --CaptureStart=200", "The capture range 200 s to the end holds no frame"},
        {"--CaptureStart=200", "The option \"--CaptureStart=200\" needs --Capture=PATH, which is not given."},
        {"--Capture= --CaptureEnd=1", "Command line parameters syntax error."},
        {"--Capture=file/frames --CaptureEnd=0.1", "cannot create the capture folder \"file/frames\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const program::Outcome run = RunProgram(Program, display + c.arguments, folder);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(FilesIn(folder / "frames"), 0u);
        EXPECT_TRUE(fs::is_regular_file(folder / "file"));
    }
}

// A copy of the program with no Data folder anywhere near it says where it looked and what to
// do once its command line is read, and ends before anything else (no dialog, no window, no
// frame).
TEST(ProgramRun, WithoutItsDataFolderTheProgramSaysWhereItLooked)
{
    const TempFolder folder;
    const fs::path copy = ProgramCopy(folder, false);
    for (const char* arguments : {"--ResX=64 --ResY=36 --RefreshRate=60 --Capture=frames --CaptureRate=2", ""}) {
        const program::Outcome run = RunProgram(copy, arguments, folder);
        EXPECT_EQ(run.exitCode, 255) << arguments;
        EXPECT_EQ(run.err, "The Data folder was not found: ZORVEX looked for it in " + (folder / "bin/Data") +
                               ".\nUnpack the whole archive, then start the program from the folder it was unpacked "
                               "into, with Data beside it.\n");
        EXPECT_FALSE(fs::exists(folder / "frames"));
    }
    // The command line is read first: a faulty option is named as such.
    const program::Outcome faulty = RunProgram(copy, "--ResX=abc", folder);
    EXPECT_EQ(faulty.exitCode, 255);
    EXPECT_EQ(faulty.err, "Command line parameters syntax error.\n");
}

// A copy of the program with an empty Data folder warns once for every file it misses, naming
// it, and still plays the whole show (two frames a second) and ends well.
TEST(ProgramRun, WithoutItsDataFilesTheShowStillPlays)
{
    const TempFolder folder;
    const program::Outcome run = RunProgram(ProgramCopy(folder, true),
                                            "--ResX=64 --ResY=36 --RefreshRate=60 --Capture=frames --CaptureRate=2",
                                            folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FilesIn(folder / "frames"), 256u) << "two frames a second for 128 seconds";

    // Every warning names one file of the build's data, no file twice, and the chain's and the
    // Frame scene's files are among them (a capture plays no music, so the track is not opened).
    std::map<std::string, int> named;
    const fs::path data = fs::path(ZORVEX_BIN_DIR) / "Data";
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file())
            named[fs::relative(entry.path(), data).string()] = 0;
    ASSERT_GT(named.size(), 10u);
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("ZORVEX: ", 0) != 0)
            continue;
        int files = 0;
        for (auto& [file, count] : named)
            if (line.find(file) != std::string::npos) {
                ++count;
                ++files;
            }
        EXPECT_EQ(files, 1) << line;
    }
    for (const auto& [file, count] : named)
        EXPECT_LE(count, 1) << file << " in\n" << run.err;
    for (const char* file : {"Postprocess.fo", "Noise.dds", "Frame.fo", "Frame/Tube.obj"})
        EXPECT_EQ(named[file], 1) << file << " in\n" << run.err;
}

// The benchmark's figures name the load average the run met, in the table and in the file, with
// the table's own figures; the file is whole and alone in its folder.
TEST(BenchmarkRun, TheFiguresGiveTheLoadAverageBesideTheTimes)
{
    const TempFolder folder;
    const program::Outcome run = RunProgram(Program, "--ResX=64 --ResY=36 --Benchmark=figures.json", folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::smatch table;
    ASSERT_TRUE(std::regex_search(run.out, table,
                                  std::regex("\nload average \\(1 minute\\): ([0-9]+\\.[0-9]{2}) as the show "
                                             "started, ([0-9]+\\.[0-9]{2}) as it ended\n")))
        << run.out;
    std::ifstream in(folder / "figures.json");
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(json.find("\"load_average\": {\"start\": " + table[1].str() + ", \"end\": " + table[2].str() + "}"),
              std::string::npos)
        << json;
    for (const char* field : {"\"width\": 64,", "\"height\": 36,", "\"floor_ms\": ", "\"whole_ms\": ",
                              "\"floor_cpu_ms\": ", "\"whole_cpu_ms\": ", "\"load_ms\": ", "\"peak_rss_mb\": ",
                              "{\"name\": \"credits\", \"start_s\": 0.000,", "{\"name\": \"totem 2\","})
        EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    EXPECT_EQ(json.substr(json.size() - 4), "]\n}\n");
    EXPECT_EQ(FilesIn(folder.Path()), 1u) << "only the figures file";
}
