#include "app/Configure.h"

#include "app/Capture.h"
#include "app/ConfigDialog.h"
#include "app/ProgramConfig.h"
#include "core/Settings.h"
#include "Common/CmdLineParser.h"
#include "Common/Conversions.h"
#include "Common/TextCodePage.h"
#include "platform/Window.h"

#include <sys/stat.h>

namespace {

enum OptionId {
    ResX = 1, ResY, RefreshRate, FullScreen, VSync, Config, ConfigWindow, LogConsole, NoMusic,
    // Our additions for rendering to files.
    Capture, CaptureRate, CaptureStart, CaptureEnd,
};

bool IsFile(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ToUint(const std::u16string& text, uint32_t& out)
{
    return common::StrToUint(text, out, 10) == 0;
}

bool ToSeconds(const std::u16string& text, double& out)
{
    return common::StrToFloat(text, out) == 0 && out >= 0.0;
}

// Applies one option; false when its value does not convert.
bool ApplyOption(Settings& s, int32_t id, const std::u16string& value, bool& stop)
{
    PresentParameters& p = s.presentParameters;
    bool flag = false;
    switch (id) {
    case ResX:
        if (!ToUint(value, p.BackBufferWidth)) return false;
        s.displayMask |= 1;
        return true;
    case ResY:
        if (!ToUint(value, p.BackBufferHeight)) return false;
        s.displayMask |= 2;
        return true;
    case RefreshRate:
        if (!ToUint(value, p.FullScreen_RefreshRateInHz)) return false;
        s.displayMask |= 4;
        return true;
    case FullScreen:
        if (!common::StrToBool(value, flag)) return false;
        p.Windowed = flag ? 0 : 1;
        return true;
    case VSync:
        if (!common::StrToBool(value, flag)) return false;
        p.PresentationInterval = flag ? PresentIntervalOne : PresentIntervalImmediate;
        return true;
    case Config:
        stop = !LoadProgramConfig(value, s);
        return true;
    case ConfigWindow:
        stop = !RunConfigDialog();
        return true;
    case LogConsole:
        s.logConsole = true;
        return true;
    case NoMusic:
        s.musicEnabled = false;
        return true;
    case Capture:
        captureOptions.active = !value.empty();
        captureOptions.path = common::Utf16ToUtf8(value);
        return captureOptions.active;
    case CaptureRate:
        return ToUint(value, captureOptions.rate) && captureOptions.rate > 0 && captureOptions.rate <= 1000;
    case CaptureStart:
        return ToSeconds(value, captureOptions.start);
    case CaptureEnd:
        return ToSeconds(value, captureOptions.end);
    default:
        return false;
    }
}

void ShowSyntaxError()
{
    platform::ShowMessageBox(u"ZORVEX", u"Command line parameters syntax error.", true);
}

}  // namespace

bool ParseCommandLine(Settings& s, const std::vector<std::u16string>& arguments)
{
    common::CmdLineParser parser(arguments);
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
    for (;;) {
        switch (parser.Next()) {
        case common::ParseResult::Finished:
            return true;
        case common::ParseResult::Option: {
            bool stop = false;
            if (!ApplyOption(s, parser.optionId, parser.value, stop)) {
                ShowSyntaxError();
                return false;
            }
            if (stop)
                return false;  // the loader showed its message, or the dialog was cancelled
            break;
        }
        case common::ParseResult::Argument:
        case common::ParseResult::SyntaxError:
            ShowSyntaxError();
            return false;
        }
    }
}

bool Configure(const std::vector<std::u16string>& arguments)
{
    if (!ParseCommandLine(settings, arguments))
        return false;
    if (settings.displayMask != 7 && IsFile("Config.dat") && !LoadProgramConfig(u"Config.dat", settings))
        return false;
    if (settings.displayMask != 7) {
        if (captureOptions.active) {
            // A capture never asks: what the command line left open takes the video default.
            PresentParameters& p = settings.presentParameters;
            if (!(settings.displayMask & 1)) p.BackBufferWidth = 1920;
            if (!(settings.displayMask & 2)) p.BackBufferHeight = 1080;
        } else if (!RunConfigDialog()) {
            return false;
        }
    }
    settings.screenWidth = static_cast<float>(settings.presentParameters.BackBufferWidth);
    settings.screenHeight = static_cast<float>(settings.presentParameters.BackBufferHeight);
    return true;
}
