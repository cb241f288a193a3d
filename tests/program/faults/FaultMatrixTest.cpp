// Every file the build puts in Data/, missing, cut in half and replaced by random bytes: the
// show still plays to its end, writes every frame and says so in exactly one warning naming
// the file. A wire-frame model is read as far as it goes and what it holds is drawn: cut in
// half it shows in part, with a warning only where the cut leaves a line the reader has to
// decide on. Each case runs the real program in a folder of its own (the program, and Data/
// beside it with the one broken file), two at a time.
#include "tests/support/CaptureRun.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Fault { Missing, Truncated, Random };

const char* Name(Fault fault)
{
    switch (fault) {
    case Fault::Missing: return "missing";
    case Fault::Truncated: return "truncated";
    case Fault::Random: return "random";
    }
    return "";
}

struct Case {
    std::string file;  // relative to the program's folder: "Data/Noise.dds"
    Fault fault;
    int exitCode = -1;
    std::string log{};
    double bandLit = -1.0;       // the landscape atlas's cases: share of the band's middle that is lit
    double staleLit = -1.0;      // the fluid's cases: share lit where the frame must be black
    render::Image modelFrame{};  // the wire-frame models' cases: a frame that shows the model
};

// One frame a second over the whole show (128 frames) reaches every section and every cue.
// The soundtrack only matters to a video, so its cases capture one.
constexpr int FramesPerSecond = 1;
constexpr int ShowFrames = 128;

// Without its atlas the landscape must still show its sky, not black boxes where the sprites were:
// the frame at 46 s lies inside the landscape.
const std::string LandscapeAtlas = "Data/Landscape/LandscapeAssets.dds";
constexpr int LandscapeFrame = 46;

// Where the fluid is the background and cannot draw, the frame is cleared black as when it does
// not run, not left with the frame before: the top of the credits (the text sits lower) and the
// sides of the first Totem's band.
const std::string FluidEffect = "Data/FluidSim.fo";
constexpr int CreditsFrame = 6;
constexpr int TotemFrame = 52;

bool IsModel(const std::string& file)
{
    return fs::path(file).extension() == ".obj";
}

// A frame (second) of each wire-frame model's section of the timeline in which the first half of
// its file shows. The Tube's first half stays out of its camera's view all through its section.
const std::map<std::string, int> ModelFrames = {
    {"Data/Frame/CeilLines.obj", 40}, {"Data/Frame/Tower.obj", 64},     {"Data/Frame/Needles.obj", 69},
    {"Data/Frame/Flower.obj", 86},    {"Data/Frame/Framework.obj", 90},
};

// Share of the pixels that differ between two frames of the same moment (captures repeat
// exactly, so any difference is drawn).
double ChangedShare(const render::Image& a, const render::Image& b)
{
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size())
        return -1.0;
    int changed = 0;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
            changed += std::abs(a.Brightness(x, y) - b.Brightness(x, y)) > 8;
    return double(changed) / (a.width * a.height);
}

// Share of the pixels lit in the rectangle [x0, x1) x [y0, y1); 1 for a frame not written.
double LitShare(const render::Image& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    int lit = 0, all = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x, ++all)
            lit += image.Brightness(x, y) > 24;
    return all ? double(lit) / all : 1.0;
}

double BandLit(const render::Image& image)
{
    return LitShare(image, 0, image.height / 4, image.width, image.height * 3 / 4);
}

double StaleLit(const render::CaptureRun& run)
{
    const render::Image credits = render::LoadFrame(run, CreditsFrame);
    const render::Image totem = render::LoadFrame(run, TotemFrame);
    return std::max(LitShare(credits, 0, 0, credits.width, credits.height / 4),
                    LitShare(totem, 0, 0, totem.width * 15 / 100, totem.height));
}

bool IsSoundtrack(const std::string& file)
{
    return fs::path(file).extension() == ".ogg";
}

void LinkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error)
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void WriteBroken(const fs::path& original, const fs::path& to, Fault fault)
{
    std::ifstream in(original, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (fault == Fault::Truncated) {
        bytes.resize(bytes.size() / 2);
    } else {
        std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(original.string())));
        for (char& c : bytes)
            c = static_cast<char>(random());
    }
    std::ofstream(to, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void RunCase(Case& c, const fs::path& root)
{
    const fs::path bin = ZORVEX_BIN_DIR;
    const fs::path folder = root / (fs::path(c.file).stem().string() + "-" + Name(c.fault));
    fs::remove_all(folder);
    fs::create_directories(folder);
    LinkOrCopy(bin / "zorvex", folder / "zorvex");
    fs::create_directories(folder / "Data");
    for (const auto& entry : fs::recursive_directory_iterator(bin / "Data")) {
        const fs::path relative = fs::relative(entry.path(), bin);
        if (entry.is_directory()) {
            fs::create_directories(folder / relative);
        } else if (relative.string() != c.file) {
            LinkOrCopy(entry.path(), folder / relative);
        } else if (c.fault != Fault::Missing) {
            WriteBroken(entry.path(), folder / relative, c.fault);
        }
    }
    const std::string output = (folder / (IsSoundtrack(c.file) ? "show.mkv" : "frames")).string();
    const program::Outcome outcome = program::RunToEnd({"--ResX=64", "--ResY=36",
                                                        "--CaptureRate=" + std::to_string(FramesPerSecond),
                                                        "--Capture=" + output},
                                                       "cd '" + folder.string() + "'", (folder / "zorvex").string());
    c.exitCode = outcome.exitCode;
    c.log = outcome.err;
    render::CaptureRun run;
    run.folder = output;
    if (c.file == LandscapeAtlas)
        c.bandLit = BandLit(render::LoadFrame(run, LandscapeFrame));
    if (c.file == FluidEffect)
        c.staleLit = StaleLit(run);
    if (const auto model = ModelFrames.find(c.file); model != ModelFrames.end())
        c.modelFrame = render::LoadFrame(run, model->second);
    fs::remove_all(folder);
}

std::vector<std::string> DataFiles()
{
    const fs::path bin = ZORVEX_BIN_DIR;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(bin / "Data"))
        // The benchmark's pass-through floor is read by --Benchmark alone, never by a capture.
        if (entry.is_regular_file() && entry.path().filename() != "PassThrough.fo")
            files.push_back(fs::relative(entry.path(), bin).string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(FaultMatrix, EveryBrokenDataFileIsNamedOnceAndTheShowPlaysToItsEnd)
{
    const std::vector<std::string> files = DataFiles();
    ASSERT_GE(files.size(), 20u) << "the build's Data/ is incomplete";
    std::vector<Case> cases;
    for (const std::string& file : files)
        for (Fault fault : {Fault::Missing, Fault::Truncated, Fault::Random})
            cases.push_back({file, fault});

    const fs::path root = fs::path(testing::TempDir()) / ("zorvex-faults-" + std::to_string(::getpid()));
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < cases.size();) {
                try {
                    RunCase(cases[i], root);
                } catch (const std::exception& e) {
                    cases[i].log = std::string("the case could not be set up: ") + e.what();
                }
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    fs::remove_all(root);

    const std::string captured = "Captured " + std::to_string(ShowFrames) + " frames";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + Name(c.fault) + ":\n" + c.log);
        EXPECT_EQ(c.exitCode, 0);
        EXPECT_NE(c.log.find(captured), std::string::npos);
        std::vector<std::string> warnings;
        for (const std::string& line : Lines(c.log))
            if (line.rfind("ZORVEX: ", 0) == 0)
                warnings.push_back(line);
        const bool model = IsModel(c.file);
        if (model && c.fault == Fault::Truncated) {
            // The half that is left is drawn: the frame is not the bare gradient of the missing case.
            if (ModelFrames.count(c.file) > 0) {
                const auto missing = std::find_if(cases.begin(), cases.end(), [&](const Case& other) {
                    return other.file == c.file && other.fault == Fault::Missing;
                });
                EXPECT_GT(ChangedShare(c.modelFrame, missing->modelFrame), 0.03) << "the cut model is not drawn";
            }
            for (const std::string& warning : warnings)
                EXPECT_EQ(warning.find("playing without"), std::string::npos) << warning;
        }
        // A cut model warns only when the cut leaves a line the reader has to decide on; random
        // bytes may by chance hold a face at the origin, which reads without a word.
        if (model && c.fault != Fault::Missing) {
            ASSERT_LE(warnings.size(), 1u);
            if (warnings.empty()) {
                std::printf("%-36s %-9s (no warning)\n", c.file.c_str(), Name(c.fault));
                continue;
            }
        } else {
            ASSERT_EQ(warnings.size(), 1u);
        }
        EXPECT_EQ(warnings[0].rfind("ZORVEX: " + c.file + ": ", 0), 0u);
        EXPECT_EQ(warnings[0].back(), '.');
        EXPECT_EQ(warnings[0].find(ZORVEX_BIN_DIR), std::string::npos) << "the path is shown relative to Data/";
        if (c.file == LandscapeAtlas) {
            EXPECT_GT(c.bandLit, 0.9) << "the landscape without its atlas draws its sprites as black boxes";
        }
        if (c.file == FluidEffect) {
            EXPECT_LT(c.staleLit, 0.02) << "without the fluid an earlier frame shows where it should have drawn";
        }
        // For the report: the table of cases and what they print.
        std::printf("%-36s %-9s %s\n", c.file.c_str(), Name(c.fault), warnings[0].c_str());
    }
}

}  // namespace
