/*
 * Fills the global settings, captureOptions and benchmarkOptions from the argument list and
 * whatever else is needed to settle the display. Configure first runs ParseCommandLine, which
 * hands each option to ApplyOption in the order given, then calls beforeAsking. While displayMask
 * is still short of DisplaySettled, it goes on to Config.dat and then to default sizes or the
 * dialog. widthSource and heightSource are kept in step with the size along the way and end up in
 * captureOptions.sizeSource. False from any stage stops the program.
 */
#include "app/Configure.h"

#include "app/benchmark/Benchmark.h"
#include "app/capture/Capture.h"
#include "app/ConfigDialog.h"
#include "app/ConfigMessage.h"
#include "app/ProgramConfig.h"
#include "core/DemoClock.h"
#include "core/Settings.h"
#include "Common/CmdLineParser.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Format.h"
#include "Common/SystemFiles.h"
#include "Common/TextCodePage.h"
#include "platform/Window.h"

#include <cstdio>
#include <filesystem>

namespace {

// An option needs an id here, a registration in AddProgramOptions and a case in ApplyOption.
// Without the case it falls to the default there, and ParseCommandLine reports its value as
// unusable.
enum OptionId {
    ResX = 1,
    ResY,
    RefreshRate,
    FullScreen,
    VSync,
    Config,
    ConfigWindow,
    LogConsole,
    NoMusic,
    // Rendering to files and measuring speed.
    Capture,
    CaptureRate,
    CaptureStart,
    CaptureEnd,
    Benchmark,
    BenchmarkStages,
};

// Where the width and the height came from, for a capture to say.
std::string widthSource, heightSource;

void SizeFrom(const std::string& source)
{
    widthSource = heightSource = source;
}

// A folder of the name is passed over; anything else is read, and refused unless a regular file.
bool IsFile(const std::string& path)
{
    std::error_code error;
    // This overload reports a failure in its result instead of throwing; a missing path gives a
    // not-found status, for which exists is false.
    const std::filesystem::file_status status = std::filesystem::status(common::PathFromUtf8(path), error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool ToUint(const std::u16string& text, uint32_t& out)
{
    return common::StrToUint(text, out, 10) == 0;
}

bool ToSeconds(const std::u16string& text, double& out)
{
    // A negative number is refused because a negative captureOptions.end stands for "to the end of
    // the show"; the comparison turns NaN away as well.
    return common::StrToFloat(text, out) == 0 && out >= 0.0;
}

// Applies one option; false when its value does not convert.
bool ApplyOption(Settings& s, int32_t id, const std::u16string& value, bool& stop)
{
    PresentParameters& p = s.presentParameters;
    bool flag = false;
    switch (id) {
    case ResX:
        if (!ToUint(value, p.BackBufferWidth))
            return false;
        // The bit keeps Configure from replacing this width with the default of a capture or
        // benchmark run.
        s.displayMask |= DisplayWidthGiven;
        widthSource = "command line";
        return true;
    case ResY:
        if (!ToUint(value, p.BackBufferHeight))
            return false;
        s.displayMask |= DisplayHeightGiven;
        heightSource = "command line";
        return true;
    case RefreshRate:
        if (!ToUint(value, p.FullScreen_RefreshRateInHz))
            return false;
        s.displayMask |= DisplayRefreshRateGiven;
        return true;
    case FullScreen:
        if (!common::StrToBool(value, flag))
            return false;
        // The option is stored inverted and sets no bit in displayMask, so it does not settle the
        // display by itself, and a configuration file loaded later overwrites it. The same holds
        // for VSync.
        p.Windowed = flag ? 0 : 1;
        return true;
    case VSync:
        if (!common::StrToBool(value, flag))
            return false;
        p.PresentationInterval = flag ? PresentIntervalOne : PresentIntervalImmediate;
        return true;
    case Config:
        // The file is applied at its place in the argument list: "--ResX=800 --Config=a.dat" ends
        // with the file's width, the reverse order with 800. A failed load sets stop and still
        // returns true, since false would make ParseCommandLine show a second message.
        stop = !LoadProgramConfig(value, s, common::FileKinds::Any);
        SizeFrom(common::Utf16ToUtf8(value));
        return true;
    case ConfigWindow: stop = !RunConfigDialog(true); return true;
    case LogConsole: s.logConsole = true; return true;
    case NoMusic: s.musicEnabled = false; return true;
    case Capture:
        // An empty path leaves the capture inactive and returns false, so "--Capture=" is reported
        // as an unusable value.
        captureOptions.active = !value.empty();
        captureOptions.path = common::FileNameToBytes(value);
        return captureOptions.active;
    case CaptureRate:
        // Zero must be refused because RunDemo multiplies the rate into the virtual clock's
        // frequency.
        return ToUint(value, captureOptions.rate) && captureOptions.rate > 0 && captureOptions.rate <= 1000;
    case CaptureStart: return ToSeconds(value, captureOptions.start);
    case CaptureEnd: return ToSeconds(value, captureOptions.end);
    case Benchmark:
    case BenchmarkStages:
        // Both options write the same fields, so the last one given decides: "--BenchmarkStages
        // --Benchmark" leaves stages off and takes the path of the second.
        benchmarkOptions.active = true;
        benchmarkOptions.stages = id == BenchmarkStages;
        benchmarkOptions.jsonPath = common::FileNameToBytes(value);
        return true;
    default: return false;
    }
}

// The one-line syntax error; the note names the argument that failed and where the options
// are listed.
void ShowSyntaxError(const Settings& s, const std::u16string& note)
{
    common::Error error(u"Command line parameters syntax error.");
    error.notes.push_back(note);
    // The settings are those read so far. "--LogConsole --ResX=abc" prints the note, while
    // "--ResX=abc --LogConsole" shows the message alone, because parsing stops before the console
    // is turned on.
    ShowConfigError(error, s);
}

void ShowArgumentError(const Settings& s, const common::CmdLineParser& parser)
{
    ShowSyntaxError(s, common::Format(u"Cannot use the argument \"#\": zorvex --help lists the options.")
                           .Arg(std::u16string_view(parser.CurrentArgument()))
                           .Str());
}

void ShowValueError(const Settings& s, const common::CmdLineParser& parser)
{
    ShowSyntaxError(s, common::Format(u"Cannot use the value \"#\" of the argument \"#\": zorvex --help lists "
                                      u"the options and their values.")
                           .Arg(std::u16string_view(parser.value))
                           .Arg(std::u16string_view(parser.CurrentArgument()))
                           .Str());
}

// A range that holds no frame of the show would run the whole show and write nothing.
bool CaptureRangeHoldsAFrame()
{
    // The range is half-open: first belongs to it, end does not, and a negative end sets no limit,
    // so first equal to end is refused. ParseCommandLine calls this without a capture too, so the
    // defaults of CaptureOptions have to pass.
    const int64_t first = FirstCaptureFrame(captureOptions);
    const int64_t end = EndCaptureFrame(captureOptions);
    if (first < int64_t(captureOptions.rate) * ShowSeconds && (end < 0 || first < end))
        return true;
    // %g writes at most 13 characters for a double, so two numbers and the words between them fit.
    char range[64];
    if (captureOptions.end < 0.0)
        std::snprintf(range, sizeof range, "%g s to the end", captureOptions.start);
    else
        std::snprintf(range, sizeof range, "%g s to %g s", captureOptions.start, captureOptions.end);
    platform::ShowMessageBox(u"ZORVEX",
                             u"The capture range " + common::Utf8ToUtf16(range) +
                                 u" holds no frame: the show runs from 0 s to " +
                                 common::Utf8ToUtf16(std::to_string(ShowSeconds)) + u" s.",
                             true);
    return false;
}

// --CaptureRate, --CaptureStart and --CaptureEnd only shape a capture. Without --Capture they
// are most likely a mistyped or forgotten --Capture, so the show does not start. `shaping` is
// the first of them as written, empty when none was given.
bool CaptureShapingHasACapture(const std::u16string& shaping)
{
    if (shaping.empty() || captureOptions.active)
        return true;
    platform::ShowMessageBox(u"ZORVEX", u"The option \"" + shaping + u"\" needs --Capture=PATH, which is not given.",
                             true);
    return false;
}

}  // namespace

void AddProgramOptions(common::CmdLineParser& parser)
{
    parser.AddOption(ResX, u"ResX", true);
    parser.AddOption(ResY, u"ResY", true);
    parser.AddOption(RefreshRate, u"RefreshRate", true);
    parser.AddOption(FullScreen, u"FullScreen", true);
    parser.AddOption(VSync, u"VSync", true);
    parser.AddOption(Config, u"Config", true);
    parser.AddOption(ConfigWindow, u"ConfigWindow", false);
    parser.AddOption(LogConsole, u"LogConsole", false);
    parser.AddOption(NoMusic, u"NoMusic", false);
    parser.AddOption(Capture, u"Capture", true);
    parser.AddOption(CaptureRate, u"CaptureRate", true);
    parser.AddOption(CaptureStart, u"CaptureStart", true);
    parser.AddOption(CaptureEnd, u"CaptureEnd", true);
    parser.AddOption(Benchmark, u"Benchmark", false, true);
    parser.AddOption(BenchmarkStages, u"BenchmarkStages", false, true);
}

bool ParseCommandLine(Settings& s, const std::vector<std::u16string>& arguments)
{
    common::CmdLineParser parser(arguments);
    AddProgramOptions(parser);
    // The two sources are globals that ResetRunState leaves alone, so a second run in the same
    // process has to start them afresh here.
    SizeFrom("default");
    std::u16string captureShaping;
    for (;;) {
        switch (parser.Next()) {
        case common::ParseResult::Finished:
            // Both checks wait for the last argument, because --Capture may follow --CaptureRate,
            // and rate, start and end together decide the range. The first failure skips the
            // second check, so one message box is shown at most.
            return CaptureShapingHasACapture(captureShaping) && CaptureRangeHoldsAFrame();
        case common::ParseResult::Option: {
            const int32_t id = parser.optionId;
            if (captureShaping.empty() && (id == CaptureRate || id == CaptureStart || id == CaptureEnd))
                captureShaping = parser.CurrentArgument();
            bool stop = false;
            if (!ApplyOption(s, parser.optionId, parser.value, stop)) {
                ShowValueError(s, parser);
                return false;
            }
            if (stop)
                return false;  // the loader showed its message, or the dialog was cancelled
            break;
        }
        // The program takes no bare arguments, so one is reported just like a syntax error.
        case common::ParseResult::Argument:
        case common::ParseResult::SyntaxError: ShowArgumentError(s, parser); return false;
        }
    }
}

bool Configure(const std::vector<std::u16string>& arguments, bool (*beforeAsking)())
{
    if (!ParseCommandLine(settings, arguments))
        return false;
    // This runs even when the command line has settled the display; a null pointer skips it.
    if (beforeAsking && !beforeAsking())
        return false;
    // Without a Config.dat the settling simply goes on below, but one that is there and cannot be
    // loaded stops the program.
    if (settings.displayMask != DisplaySettled && IsFile("Config.dat")) {
        if (!LoadProgramConfig(u"Config.dat", settings, common::FileKinds::RegularOnly))
            return false;
        // The file sets width and height together, so a source left by a single --ResX or --ResY
        // no longer applies.
        SizeFrom("Config.dat");
    }
    // Tested again because a successful load sets displayMask to DisplaySettled, which skips the
    // defaults and the dialog.
    if (settings.displayMask != DisplaySettled) {
        if (captureOptions.active || benchmarkOptions.active) {
            // Capture and the benchmark never ask: what the command line left open takes their
            // default size.
            PresentParameters& p = settings.presentParameters;
            // Each side is filled in separately: with no Config.dat, "--Capture=out --ResX=800"
            // gives 800 x 1080. When capture and benchmark are both active, the capture's sizes
            // apply.
            if (!(settings.displayMask & DisplayWidthGiven))
                p.BackBufferWidth = captureOptions.active ? 1920 : 1280;
            if (!(settings.displayMask & DisplayHeightGiven))
                p.BackBufferHeight = captureOptions.active ? 1080 : 720;
        } else if (!RunConfigDialog(false)) {
            return false;
        }
    }
    // Equal sources are named once; a capture given just --ResX, with no Config.dat, reads
    // "command line and default".
    captureOptions.sizeSource = widthSource == heightSource ? widthSource : widthSource + " and " + heightSource;
    // These are copies of the final size, so they have to be taken after the last source that can
    // change it.
    settings.screenWidth = static_cast<float>(settings.presentParameters.BackBufferWidth);
    settings.screenHeight = static_cast<float>(settings.presentParameters.BackBufferHeight);
    return true;
}
