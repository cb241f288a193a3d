/*
 * Scans the command line for the two options that only print text, before the program acts on any
 * other. A parser of its own is given the program's options and then help and version, and is read
 * item by item until one of these two turns up or the arguments run out. The text goes to stdout,
 * and the result tells the caller whether something was printed. Other options and faulty
 * arguments are passed over without a message here.
 */
#include "app/Usage.h"

#include "app/Configure.h"
#include "Common/CmdLineParser.h"

#include <cstdio>

namespace {

// After the line "Usage: NAME [options]".
const char* const usage =
    "A real-time audiovisual demo. Without display options it reads Config.dat from the current\n"
    "folder, or asks with a small dialog. Escape quits; Z and X fade the overlay.\n"
    "\n"
    "  --ResX=N            back-buffer width in pixels\n"
    "  --ResY=N            back-buffer height in pixels\n"
    "  --RefreshRate=N     refresh rate in Hz (with ResX and ResY: no Config.dat, no dialog)\n"
    "  --FullScreen=BOOL   full screen (true) or a window (false)\n"
    "  --VSync=BOOL        wait for the vertical blank\n"
    "  --Config=FILE       read the settings from FILE instead of Config.dat\n"
    "  --ConfigWindow      show the configuration dialog\n"
    "  --LogConsole        print loading steps and the renderer on stderr, and notes that\n"
    "                      explain a command-line or configuration error\n"
    "  --NoMusic           play without sound\n"
    "  --Capture=PATH      render off-screen at a fixed frame rate: PATH.mp4, .mkv or .webm is a\n"
    "                      video with the soundtrack, any other PATH a folder of frame_NNNNNN.png\n"
    "  --CaptureRate=N     frames per second of a capture (default 60)\n"
    "  --CaptureStart=S    first second written by a capture (earlier frames are still computed)\n"
    "  --CaptureEnd=S      second at which a capture stops\n"
    "  --Benchmark[=FILE]  render the whole show off-screen as fast as possible (1280 x 720 unless\n"
    "                      --ResX/--ResY say otherwise) and print per section of the show the\n"
    "                      median and 95th-percentile milliseconds per frame against the floor\n"
    "                      (the post-processing passes with pass-through shaders), the loading\n"
    "                      time, heap allocations per frame and peak memory; FILE.json gets the\n"
    "                      same figures as JSON\n"
    "  --BenchmarkStages[=FILE]  the same run with the time of each stage apart: the update, the\n"
    "                      scene and its parts, the overlay and each pass of the chain, each\n"
    "                      waited for; the slowest frame of each section and its dearest stage\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "BOOL is one of 0 f F false False FALSE 1 t T true True TRUE. Options may also be written\n"
    "/Name=value or --Name value.\n"
    "\n"
    "Config.dat holds a Display block with all fourteen keys, and optional Log and Music blocks:\n"
    "  Display = { BackBufferWidth = 1280; BackBufferHeight = 720; RefreshRate = 60;\n"
    "    BackBufferFormat = X8R8G8B8; BackBufferCount = 1; MultiSampleType = NONE;\n"
    "    MultiSampleQuality = 0; SwapEffect = DISCARD; FullScreen = false;\n"
    "    EnableAutoDepthStencil = true; AutoDepthStencilFormat = D24S8;\n"
    "    PresentationInterval = ONE; DiscardDepthStencil = true; LockableBackBuffer = false; };\n"
    "  Log = { Console = false; PerformanceMonitor = false; };\n"
    "  Music = { Enabled = true; Volume = 1.0; };\n"
    "Here the size, FullScreen and PresentationInterval take effect (IMMEDIATE: no vertical\n"
    "synchronisation; DEFAULT and ONE to FOUR: wait for one vertical blank); RefreshRate and the\n"
    "other Direct3D keys are checked and otherwise ignored. Log and Music take effect as well.\n"
    "The README lists every key and value.\n";

// Both ids go into the same parser as the ids AddProgramOptions registers, so they have to differ
// from all of those; Help is 100 and Version 101.
enum InformationOption { Help = 100, Version };

}  // namespace

// The first information option wins, because the function returns as soon as it has printed:
// --version --help prints the version alone. An empty argument list gives false.
bool PrintInformationOption(const std::vector<std::u16string>& arguments, const std::string& programName)
{
    // The program's own options are known here too, so that --help counts only as an option
    // of its own: in --Config --help it is the name of a file.
    common::CmdLineParser parser(arguments);
    AddProgramOptions(parser);
    parser.AddOption(Help, u"help", false);
    parser.AddShortOption(Help, u'h', false);
    parser.AddOption(Version, u"version", false);
    // One call of Next per turn. The loop has no condition, so it ends only through the returns:
    // at Finished, or at the first help or version option.
    for (;;) {
        switch (parser.Next()) {
        case common::ParseResult::Finished: return false;
        case common::ParseResult::Option:
            // Reached by --help and by -h alike, since both are registered under the same id.
            if (parser.optionId == Help) {
                std::printf("Usage: %s [options]\n", programName.c_str());
                // fputs writes the text as it stands, so a percent sign added to it needs no
                // doubling, as it would in the printf above.
                std::fputs(usage, stdout);
                return true;
            }
            if (parser.optionId == Version) {
                // ZORVEX_VERSION has to expand to a C string, since it is printed with %s.
                std::printf("ZORVEX %s\n", ZORVEX_VERSION);
                return true;
            }
            // One of the program's own options: this leaves the switch, not the loop, and the
            // search goes on with the next argument.
            break;
        case common::ParseResult::Argument:
        case common::ParseResult::SyntaxError: break;  // reported when the options are applied
        }
    }
}
