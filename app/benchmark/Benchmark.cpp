/*
 * Times every frame of the show, and after every eighth one a floor frame, the cheapest pass
 * through the same chain, to compare with. BenchmarkLoadStarted and BenchmarkLoadEnded enclose
 * loading, BenchmarkFrame then runs once per frame, and FinishBenchmark prints the tables and
 * writes the optional JSON file. Samples gather in file-level vectors, both for the whole run and
 * per section of the show, a section being opened when the timeline's cue moves on. Medians and
 * percentiles are computed only at the end. The split run also records the time of each stage, at
 * the price of slower frames.
 */
#include "app/benchmark/Benchmark.h"

#include "app/benchmark/AllocationCount.h"
#include "app/capture/PartialFile.h"
#include "app/Shell.h"
#include "core/DemoClock.h"
#include "core/SceneState.h"
#include "core/StageTimes.h"
#include "core/Settings.h"
#include "demo/PostProcess.h"
#include "demo/Timeline.h"
#include "platform/ProcessFigures.h"
#include "platform/Window.h"
#include "Common/SystemFiles.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <vector>

// stages chooses the split run and its table; an empty jsonPath means that no figures file is
// written.
BenchmarkOptions benchmarkOptions;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FloorEvery = 8;  // one floor frame after every eighth show frame

// The split run's columns: a stage goes to the first column of its group whose name it has (any
// name where none is given).
struct StageColumn {
    const char* title;
    StageGroup group;
    const char* name;
};
// The order fixes the printed columns and the index into every StageRow. Within the chain only
// these four names have a column: a chain stage with another name is left out of the row, though
// its time is still in the frame's.
constexpr StageColumn stageColumns[] = {
    {"update", StageGroup::Update, nullptr},   {"scene", StageGroup::Scene, nullptr},
    {"overlay", StageGroup::Overlay, nullptr}, {"bright", StageGroup::Chain, "bright"},
    {"blur h", StageGroup::Chain, "blur h"},   {"blur v", StageGroup::Chain, "blur v"},
    {"final", StageGroup::Chain, "final"},
};
constexpr size_t StageColumnCount = std::size(stageColumns);
using StageRow = std::array<double, StageColumnCount>;

// One named part of the scenes' drawing over a section, in the order the parts first came.
struct ScenePart {
    // The stage's own pointer, not a copy, so the text has to live until the tables are printed.
    const char* name;
    std::vector<double> ms;
};

// A stretch of the show reported as one line. ms and cpuMs get one entry per show frame; the floor
// vectors get one per floor frame and may stay empty in a short section.
struct Section {
    std::string name;
    // The cue number divided by CueSectionStep, compared with the current one to notice a new
    // section.
    uint32_t key = 0;
    double startSeconds = 0.0, endSeconds = 0.0;
    std::vector<double> ms;
    std::vector<double> cpuMs;
    double slowestAt = 0.0;  // seconds into the show of the slowest frame
    // The floor frames run during this section: a load that changes over the run moves both.
    std::vector<double> floorMs;
    std::vector<double> floorCpuMs;
    // The split run only.
    std::vector<StageRow> stageRows;
    std::vector<ScenePart> sceneParts;
    // All stages of the frame at slowestAt, replaced whenever a slower frame comes.
    std::vector<StageTime> slowestStages;
};

Clock::time_point loadStart;
double loadMs = 0.0;
std::vector<Section> sections;
std::vector<double> showMs;
std::vector<double> floorMs;
std::vector<double> floorCpuMs;
std::vector<StageRow> floorStageRows;
// How often each kind of scene has begun a section, for names such as "circle 2".
std::map<SceneKind, int> runsOfKind;
uint64_t allocationsAtStart = 0;
bool floorReady = false;
double cpuClockStep = 0.0;  // ms
// The system's one-minute load average as the show started and as it ended (negative: not kept).
double loadAverageStart = -1.0;
double loadAverageEnd = -1.0;

// The process clock's step. Windows advances it once per scheduler tick (15.6 ms), more than a
// whole frame: per-frame processor times read from it would be noise, and are not given.
double ProcessClockStep()
{
    // Bounds both waits together, so a clock that hardly moves cannot hold up the start for longer
    // than about 200 ms.
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(200);
    double before = platform::ProcessCpuMilliseconds(), now = before;
    // Two changes are awaited because the first wait begins somewhere inside a step. Only the
    // second runs from edge to edge: readings of 100.0, 115.6 and 131.2 give 15.6.
    for (int change = 0; change < 2 && Clock::now() < giveUp;) {
        before = now;
        // Spins on purpose: processor time advances only while the process works, so a sleep here
        // would stop the very clock being watched.
        while ((now = platform::ProcessCpuMilliseconds()) == before && Clock::now() < giveUp) {
        }
        ++change;
    }
    return now - before;
}

// At most 1 ms per step counts as fine enough for one frame; a step of 15.6 ms turns the processor
// columns off.
bool CpuPerFrame()
{
    return cpuClockStep <= 1.0;
}

// A processor-time figure for the table or the figures file, or what stands for one not given.
std::string CpuCell(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%8.2f", ms);
    // The dash is padded to eight characters, the width of %8.2f, so the columns stay aligned.
    return CpuPerFrame() ? text : "       -";
}

std::string CpuJson(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    // null without quotes, so that a reader of the file finds either a number or nothing, never a
    // string.
    return CpuPerFrame() ? text : "null";
}

std::string LoadAverageJson(double load)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", load);
    return load >= 0.0 ? text : "null";
}

// Below either table: how busy the machine was, since every figure above depends on it.
void PrintLoadAverage()
{
    if (loadAverageStart < 0.0 || loadAverageEnd < 0.0)
        std::printf("load average: not kept by this system\n");
    else
        std::printf("load average (1 minute): %.2f as the show started, %.2f as it ended\n", loadAverageStart,
                    loadAverageEnd);
}

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

const char* KindName(SceneKind kind)
{
    switch (kind) {
    case SceneKind::Circle: return "circle";
    case SceneKind::Frame: return "frame";
    case SceneKind::Totem: return "totem";
    case SceneKind::Landscape: return "landscape";
    case SceneKind::FluidTunnel: return "tunnel";
    case SceneKind::None: return "credits";
    }
    return "?";
}

// Cue numbers count a scene run in thousands and a new variant of it in half thousands (Frame
// and Landscape looks, the blurred landscape); restarts of the Circle stay in the same section,
// and so does the tunnel when its grain starts.
bool StartsSection(uint32_t key)
{
    // Also keeps the test below from calling back() on an empty vector, at the very first frame.
    if (sections.empty())
        return true;
    // The tunnel is recognised by the start of its section's name, so the text that KindName
    // returns for it has to match this one.
    return sections.back().key != key &&
           !(sceneKind == SceneKind::FluidTunnel && sections.back().name.starts_with("tunnel"));
}

// Returns the section the frame belongs to, opening one if needed. The reference is good only
// until the next section is added, since push_back may move the vector's elements; BenchmarkFrame
// asks anew each frame.
Section& CurrentSection(double seconds)
{
    const uint32_t key = timeline.timelineState / CueSectionStep;
    if (StartsSection(key)) {
        Section section;
        section.key = key;
        section.startSeconds = seconds;
        section.name = KindName(sceneKind);
        // The map starts each kind at 0 and the count is raised before use, so the first is
        // "circle 1". The credits get no number.
        if (sceneKind != SceneKind::None)
            section.name += " " + std::to_string(++runsOfKind[sceneKind]);
        sections.push_back(std::move(section));
    }
    return sections.back();
}

// Takes a copy because it sorts, leaving the caller's samples in frame order. The result is a
// measured value, never one between two: of ten values share 0.5 gives index 5, and 0.95 gives
// 0.95 * 9 + 0.5 = 9.05, so index 9. Share 1.0 is the maximum, and no samples give 0.
double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * double(values.size() - 1) + 0.5));
    return values[index];
}

// Folds one frame's stages into the table's columns. Several stages that fall in one column are
// added up, and a column without a stage stays 0.
StageRow RowOf(const std::vector<StageTime>& stages)
{
    StageRow row{};
    for (const StageTime& stage : stages)
        for (size_t c = 0; c < StageColumnCount; ++c)
            if (stageColumns[c].group == stage.group &&
                (!stageColumns[c].name || std::strcmp(stageColumns[c].name, stage.name) == 0)) {
                row[c] += stage.ms;
                // Stops at the first matching column, so no stage is counted twice.
                break;
            }
    return row;
}

// Each column's median over the rows.
StageRow MedianRow(const std::vector<StageRow>& rows)
{
    StageRow medians{};
    // One buffer serves all columns, as Percentile sorts its own copy. Each column's median may
    // come from a different frame, so a row need not add up to the frame's median.
    std::vector<double> column(rows.size());
    for (size_t c = 0; c < StageColumnCount; ++c) {
        for (size_t r = 0; r < rows.size(); ++r)
            column[r] = rows[r][c];
        medians[c] = Percentile(column, 0.5);
    }
    return medians;
}

// Adds a frame's scene stages to the section's parts by name. A part that was not drawn in a frame
// gets no sample, so its median covers only the frames that drew it.
void AddSceneParts(std::vector<ScenePart>& parts, const std::vector<StageTime>& stages)
{
    for (const StageTime& stage : stages) {
        if (stage.group != StageGroup::Scene)
            continue;
        // Compares the text and not the pointers, since equal names may be stored at different
        // addresses.
        auto part = std::find_if(parts.begin(), parts.end(),
                                 [&](const ScenePart& p) { return std::strcmp(p.name, stage.name) == 0; });
        if (part == parts.end())
            part = parts.insert(parts.end(), ScenePart{stage.name, {}});
        part->ms.push_back(stage.ms);
    }
}

// The stage that took longest in a frame, as "final 12.31".
std::string DearestStage(const std::vector<StageTime>& stages)
{
    const auto dearest = std::max_element(stages.begin(), stages.end(),
                                          [](const StageTime& a, const StageTime& b) { return a.ms < b.ms; });
    // No stages were recorded for the frame; max_element then returns the end, which must not be
    // read.
    if (dearest == stages.end())
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f", dearest->name, dearest->ms);
    return text;
}

// Puts quotes around the text and a backslash before each quote or backslash in it; other bytes,
// UTF-8 included, pass unchanged.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string JsonNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string StagesJson(const StageRow& row)
{
    std::string out = "{";
    for (size_t c = 0; c < StageColumnCount; ++c)
        out += (c ? ", " : "") + JsonString(stageColumns[c].title) + ": " + JsonNumber(row[c]);
    return out + "}";
}

bool WriteJson(const std::string& path, double floor, double whole, double allocationsPerFrame, double peakMb,
               double floorCpu, double wholeCpu)
{
    // Written under another name and renamed at the end, so a run that fails midway does not leave
    // half a file at the requested path.
    const std::string partial = PartialPath(path);
    FILE* file = common::OpenFile(partial, "w");
    if (!file) {
        std::fprintf(stderr, "ZORVEX: cannot write the benchmark figures to \"%s\".\n", path.c_str());
        return false;
    }
    const PresentParameters& p = settings.presentParameters;
    std::fprintf(file, "{\n  \"width\": %u,\n  \"height\": %u,\n  \"floor_ms\": %.3f,\n  \"whole_ms\": %.3f,\n",
                 p.BackBufferWidth, p.BackBufferHeight, floor, whole);
    std::fprintf(file, "  \"floor_cpu_ms\": %s,\n  \"whole_cpu_ms\": %s,\n", CpuJson(floorCpu).c_str(),
                 CpuJson(wholeCpu).c_str());
    std::fprintf(file, "  \"load_ms\": %.1f,\n  \"stages\": %s,\n", loadMs, benchmarkOptions.stages ? "true" : "false");
    std::fprintf(file, "  \"load_average\": {\"start\": %s, \"end\": %s},\n", LoadAverageJson(loadAverageStart).c_str(),
                 LoadAverageJson(loadAverageEnd).c_str());
    // A negative value is FinishBenchmark's sign for not counted, and becomes null; 0 is a real
    // result.
    if (allocationsPerFrame >= 0.0)
        std::fprintf(file, "  \"allocations_per_frame\": %.2f,\n", allocationsPerFrame);
    else
        std::fprintf(file, "  \"allocations_per_frame\": null,\n");
    std::fprintf(file, "  \"peak_rss_mb\": %.1f,\n", peakMb);
    if (benchmarkOptions.stages)
        std::fprintf(file, "  \"floor_stages_ms\": %s,\n", StagesJson(MedianRow(floorStageRows)).c_str());
    std::fprintf(file, "  \"sections\": [\n");
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        std::string stageFields;
        // The extra fields begin with a comma, because they follow floor_cpu_ms inside the same
        // object; in the ordinary run the string stays empty.
        if (benchmarkOptions.stages) {
            stageFields = ", \"stages_ms\": " + StagesJson(MedianRow(s.stageRows)) + ", \"scene_parts_ms\": {";
            for (size_t p = 0; p < s.sceneParts.size(); ++p)
                stageFields += (p ? ", " : "") + JsonString(s.sceneParts[p].name) + ": " +
                               JsonNumber(Percentile(s.sceneParts[p].ms, 0.5));
            stageFields += "}, \"max_stages_ms\": [";
            for (size_t t = 0; t < s.slowestStages.size(); ++t)
                stageFields += std::string(t ? ", " : "") + "[" + JsonString(s.slowestStages[t].name) + ", " +
                               JsonNumber(s.slowestStages[t].ms) + "]";
            stageFields += "]";
        }
        // The last %s is the comma between sections, left out after the final one, as JSON allows
        // none there. A section without floor frames of its own reports the floor of the whole
        // run.
        std::fprintf(file,
                     "    {\"name\": %s, \"start_s\": %.3f, \"end_s\": %.3f, \"median_ms\": %.3f, \"p95_ms\": %.3f, "
                     "\"max_ms\": %.3f, \"max_at_s\": %.3f, \"median_cpu_ms\": %s, \"floor_ms\": %.3f, "
                     "\"floor_cpu_ms\": %s%s}%s\n",
                     JsonString(s.name).c_str(), s.startSeconds, s.endSeconds, Percentile(s.ms, 0.5),
                     Percentile(s.ms, 0.95), Percentile(s.ms, 1.0), s.slowestAt,
                     CpuJson(Percentile(s.cpuMs, 0.5)).c_str(), s.floorMs.empty() ? floor : Percentile(s.floorMs, 0.5),
                     CpuJson(s.floorCpuMs.empty() ? floorCpu : Percentile(s.floorCpuMs, 0.5)).c_str(),
                     stageFields.c_str(), i + 1 < sections.size() ? "," : "");
    }
    std::fprintf(file, "  ]\n}\n");
    // Buffered output may reach the disk only on closing, so the result of fclose decides whether
    // the file counts as written.
    const bool written = std::fclose(file) == 0;
    std::error_code error;
    // Renamed only after closing, since Windows may refuse to rename a file that is still open. A
    // file already at the path is replaced.
    if (written)
        std::filesystem::rename(common::PathFromUtf8(partial), common::PathFromUtf8(path), error);
    if (!written || error) {
        std::fprintf(stderr, "ZORVEX: cannot write the benchmark figures to \"%s\".\n", path.c_str());
        // The partial file is removed, and a failure to do so goes unreported: the message above
        // already says that no figures were written.
        std::filesystem::remove(common::PathFromUtf8(partial), error);
        return false;
    }
    return true;
}

// The ordinary run: per section the frame's median, 95th percentile and slowest against the floor.
void PrintSectionTable(double floor, double whole, double floorCpu, double wholeCpu)
{
    const PresentParameters& p = settings.presentParameters;
    std::printf("ZORVEX benchmark: %u x %u, %zu frames on a %u fps clock, nothing shown or written\n\n",
                p.BackBufferWidth, p.BackBufferHeight, showMs.size(), BenchmarkRate);
    std::printf("%-14s %8s %8s %10s %8s %8s %8s %8s %8s %8s\n", "section", "start s", "end s", "median ms", "p95 ms",
                "max ms", "max at s", "x floor", "cpu ms", "x floor");
    for (const Section& s : sections) {
        const double median = Percentile(s.ms, 0.5);
        const double cpu = Percentile(s.cpuMs, 0.5);
        // Against the floor measured during the section itself when it has one.
        const double sectionFloor = s.floorMs.empty() ? floor : Percentile(s.floorMs, 0.5);
        // Falls back to the whole run's floor, as a section of fewer than eight frames may have
        // none. With a median of 6.00 ms and a floor of 1.50 ms the column shows 4.00.
        const double sectionFloorCpu = s.floorCpuMs.empty() ? floorCpu : Percentile(s.floorCpuMs, 0.5);
        std::printf("%-14s %8.2f %8.2f %10.2f %8.2f %8.2f %8.2f %8.2f %s %s\n", s.name.c_str(), s.startSeconds,
                    s.endSeconds, median, Percentile(s.ms, 0.95), Percentile(s.ms, 1.0), s.slowestAt,
                    sectionFloor > 0.0 ? median / sectionFloor : 0.0, CpuCell(cpu).c_str(),
                    CpuCell(sectionFloorCpu > 0.0 ? cpu / sectionFloorCpu : 0.0).c_str());
    }
    // The whole show is given as an average, so that long and short sections weigh by their
    // frames, while the floor it is divided by is a median.
    std::printf("%-14s %8.2f %8.2f %10.2f %8s %8.2f %8s %8.2f %s %s   (average)\n", "whole show", 0.0,
                double(showMs.size()) / BenchmarkRate, whole, "", Percentile(showMs, 1.0), "",
                floor > 0.0 ? whole / floor : 0.0, CpuCell(wholeCpu).c_str(),
                CpuCell(floorCpu > 0.0 ? wholeCpu / floorCpu : 0.0).c_str());
    std::printf("%-14s %8s %8s %10.2f %8.2f %8.2f %8s %8s %s %8s   (%zu frames between the show's)\n", "floor", "", "",
                floor, Percentile(floorMs, 0.95), Percentile(floorMs, 1.0), "", "", CpuCell(floorCpu).c_str(), "",
                floorMs.size());
    if (CpuPerFrame())
        std::printf("(cpu ms: processor time of all the program's threads, the driver's included, per frame)\n\n");
    else
        std::printf(
            "(cpu ms: not given: this system's process clock advances in steps of %.1f ms, more than a "
            "frame takes)\n\n",
            cpuClockStep);
}

// The split run: per section each stage's median, the whole frame against the floor, and the
// slowest frame with the stage that took longest in it; then the scenes' named parts.
void PrintStageTable(double floor, double whole)
{
    const PresentParameters& p = settings.presentParameters;
    std::printf(
        "ZORVEX benchmark, stages apart: %u x %u, %zu frames on a %u fps clock, the driver finished after "
        "every stage\n(so a frame takes longer than in the ordinary run); median ms per frame\n\n",
        p.BackBufferWidth, p.BackBufferHeight, showMs.size(), BenchmarkRate);
    std::printf("%-14s", "section");
    for (const StageColumn& column : stageColumns)
        std::printf(" %7s", column.title);
    std::printf(" %7s %7s %8s %7s  %s\n", "frame", "x floor", "slowest", "at s", "dearest stage in it");
    for (const Section& s : sections) {
        const StageRow row = MedianRow(s.stageRows);
        std::printf("%-14s", s.name.c_str());
        // A row has as many values as there are titles in the heading, in the same order, each a
        // space and seven characters wide.
        for (const double ms : row)
            std::printf(" %7.2f", ms);
        const double median = Percentile(s.ms, 0.5);
        const double sectionFloor = s.floorMs.empty() ? floor : Percentile(s.floorMs, 0.5);
        std::printf(" %7.2f %7.2f %8.2f %7.2f  %s\n", median, sectionFloor > 0.0 ? median / sectionFloor : 0.0,
                    Percentile(s.ms, 1.0), s.slowestAt, DearestStage(s.slowestStages).c_str());
    }
    std::printf("%-14s", "floor");
    const StageRow floorRow = MedianRow(floorStageRows);
    for (const double ms : floorRow)
        std::printf(" %7.2f", ms);
    std::printf(" %7.2f   (the scene: only a clear; %zu frames between the show's)\n", floor, floorMs.size());
    // Fills the stage columns with blanks: seven columns of eight characters make 56, less one for
    // the space already in the format, so 55. The average then stands under "frame".
    std::printf("%-14s %*s %7.2f %7.2f   (average)\n\n", "whole show", int(8 * StageColumnCount - 1), "", whole,
                floor > 0.0 ? whole / floor : 0.0);
    std::printf("the scenes' parts, median ms per frame (draw: what a scene drew after its last named part):\n");
    for (const Section& s : sections) {
        std::printf("  %-14s", s.name.c_str());
        for (size_t i = 0; i < s.sceneParts.size(); ++i)
            std::printf("%s%s %.2f", i ? ", " : "", s.sceneParts[i].name, Percentile(s.sceneParts[i].ms, 0.5));
        std::printf("\n");
    }
    std::printf("\n");
}

}  // namespace

// Must come before BenchmarkLoadEnded, which measures from this moment.
void BenchmarkLoadStarted()
{
    loadStart = Clock::now();
}

// Closes the loading time and prepares the run. False means that the chain or the floor is missing
// and there is nothing to compare with, so the benchmark should not go on.
bool BenchmarkLoadEnded()
{
    // Waits for the drawing that loading has queued; otherwise part of its cost would fall on the
    // first frame and not on the loading time.
    platform::FinishDrawing(*device);
    loadMs = Milliseconds(loadStart, Clock::now());
    // One line for what stops it: the chain's own warning says why the chain is missing, and the
    // floor's effect names itself when it does not load.
    if (!SceneSurface())
        std::fprintf(stderr,
                     "ZORVEX: the benchmark measures the post-processing chain, which did not load; it "
                     "cannot run.\n");
    // The floor is loaded only when the scene surface exists, so a missing chain is not followed
    // by a second error.
    floorReady = SceneSurface() && LoadPostProcessFloor();
    // Room for 130 seconds of frames, to avoid moving the samples during the run; a longer show
    // merely grows the vector.
    showMs.reserve(size_t(BenchmarkRate) * 130);
    floorMs.reserve(showMs.capacity() / FloorEvery + 1);
    allocationsAtStart = CountedAllocations();
    // May spin for up to 200 ms, so it comes after the loading time is taken and before the first
    // frame.
    cpuClockStep = ProcessClockStep();
    SetStageTiming(benchmarkOptions.stages);
    loadAverageStart = platform::LoadAverage();
    return floorReady;
}

// Renders and times one show frame, then perhaps a floor frame. Needs a successful
// BenchmarkLoadEnded first, and demoClock already set to this frame's time.
void BenchmarkFrame()
{
    const double seconds = double(demoClock.now) / double(demoClock.frequency);
    // Looked up before counting and timing begin, since opening a section allocates.
    Section& section = CurrentSection(seconds);
    // Only the frame's own work counts: not the benchmark's bookkeeping, nor the floor.
    SetAllocationCounting(true);
    BeginStages();
    const Clock::time_point start = Clock::now();
    const double cpuStart = platform::ProcessCpuMilliseconds();
    RenderFrame();
    // Drawing calls may return before the work is done; without this wait the time would cover
    // little more than handing the commands over.
    platform::FinishDrawing(*device);
    const double ms = Milliseconds(start, Clock::now());
    section.cpuMs.push_back(platform::ProcessCpuMilliseconds() - cpuStart);
    SetAllocationCounting(false);
    // Compares with the earlier frames only, so this frame's time must not be added until
    // afterwards; the first frame of a section always enters. The search through all samples lies
    // outside the measured time.
    if (section.ms.empty() || ms > *std::max_element(section.ms.begin(), section.ms.end())) {
        section.slowestAt = seconds;
        section.slowestStages = FrameStages();
    }
    if (benchmarkOptions.stages) {
        // Taken before the floor frame below calls BeginStages again for stages of its own.
        section.stageRows.push_back(RowOf(FrameStages()));
        AddSceneParts(section.sceneParts, FrameStages());
    }
    section.ms.push_back(ms);
    // The end of this frame, not its start, so a section of a single frame still has a length of
    // one frame.
    section.endSeconds = seconds + 1.0 / BenchmarkRate;
    showMs.push_back(ms);

    // Counts frames over the whole show and not per section: floor frames follow show frames 8,
    // 16, 24 and so on, wherever a section begins.
    if (floorReady && showMs.size() % FloorEvery == 0) {
        BeginStages();
        const Clock::time_point floorStart = Clock::now();
        const double cpuStart = platform::ProcessCpuMilliseconds();
        RunPostProcessFloor();
        platform::FinishDrawing(*device);
        floorMs.push_back(Milliseconds(floorStart, Clock::now()));
        if (benchmarkOptions.stages)
            floorStageRows.push_back(RowOf(FrameStages()));
        floorCpuMs.push_back(platform::ProcessCpuMilliseconds() - cpuStart);
        // The same sample also goes to the current section, so that its frames are compared with a
        // floor measured under the same load.
        section.floorMs.push_back(floorMs.back());
        section.floorCpuMs.push_back(floorCpuMs.back());
    }
}

// Reports everything gathered. Returns false only when a figures file was asked for and could not
// be written; the tables have been printed by then.
bool FinishBenchmark()
{
    const uint64_t allocations = CountedAllocations() - allocationsAtStart;
    // -1 stands for no figure, either because counting is compiled out or because no frame ran,
    // which would divide by zero.
    const double allocationsPerFrame = AllocationCountAvailable() && !showMs.empty()
                                           ? double(allocations) / double(showMs.size())
                                           : -1.0;
    const double floor = Percentile(floorMs, 0.5);
    const double whole = showMs.empty() ? 0.0
                                        : std::accumulate(showMs.begin(), showMs.end(), 0.0) / double(showMs.size());
    const double peakMb = platform::PeakResidentMegabytes();
    loadAverageEnd = platform::LoadAverage();
    // Switched off again, so that anything drawn after the benchmark is not timed stage by stage.
    SetStageTiming(false);

    const double floorCpu = Percentile(floorCpuMs, 0.5);
    // There is no list of processor times for the whole show, so they are summed over the
    // sections, which together hold each show frame once.
    double wholeCpu = 0.0;
    for (const Section& s : sections)
        wholeCpu += std::accumulate(s.cpuMs.begin(), s.cpuMs.end(), 0.0);
    wholeCpu = showMs.empty() ? 0.0 : wholeCpu / double(showMs.size());
    if (benchmarkOptions.stages)
        PrintStageTable(floor, whole);
    else
        PrintSectionTable(floor, whole, floorCpu, wholeCpu);
    PrintLoadAverage();
    std::printf("loading: %.0f ms\n", loadMs);
    if (allocationsPerFrame >= 0.0) {
        std::printf("heap allocations per frame after loading: %.2f", allocationsPerFrame);
        // These counts run from the start of the process, without a starting value subtracted;
        // they add up to the figure before them as long as counting was off until the first frame.
        const auto byLibrary = CountedAllocationsByLibrary();
        for (size_t i = 0; i < byLibrary.size(); ++i)
            std::printf("%s%s %.2f", i == 0 ? " (" : ", ", byLibrary[i].first.c_str(),
                        double(byLibrary[i].second) / double(showMs.size()));
        // The opening parenthesis is printed with the first library, so the closing one is needed
        // only when the list is not empty.
        std::printf("%s\n", byLibrary.empty() ? "" : ")");
    } else {
        std::printf("heap allocations per frame after loading: %s\n", AllocationsUncountedReason());
    }
    std::printf("peak resident memory: %.0f MB\n", peakMb);
    // Pushes the tables out before the file is attempted, so they come ahead of an error message
    // about it on stderr.
    std::fflush(stdout);

    if (benchmarkOptions.jsonPath.empty())
        return true;
    return WriteJson(benchmarkOptions.jsonPath, floor, whole, allocationsPerFrame, peakMb, floorCpu, wholeCpu);
}
