// The page's side of the program: the page calls zorvex_play or zorvex_capture, which run the
// program with the matching command line; the page's animation frames then run the frames, and
// the page hears how the program ended (Module.zorvexEnded, zorvexDone or zorvexError).
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/GlApi.h"
#include "platform/Window.h"
#include "platform/web/WebHost.h"

namespace platform {

namespace {

web::RunMode runMode = web::RunMode::None;
bool loopRunning = false;
bool loaded = false;     // the program has finished loading
bool showGo = false;     // the viewer pressed Play: the loaded show may begin
bool stopAsked = false;  // the page wants the program to end (a new picture size)
platform::LookProbe lookProbe;
bool probing = false;        // the look is set up
GLsync lookDrawn = nullptr;  // signalled once the look's latest frame is drawn
std::function<bool()> loopTurn;
std::function<int()> loopFinish;
std::string lastError;

// The program's entry, main(), with these arguments after the program name; its result.
int RunProgram(const std::vector<std::string>& arguments)
{
    std::string list = "[";
    for (const std::string& a : arguments)
        list += (list.size() > 1 ? ",\"" : "\"") + a + "\"";
    list += "]";
    // JavaScript: the formatter would take it for C++.
    // clang-format off
    return EM_ASM_INT({ return callMain(JSON.parse(UTF8ToString($0))); }, list.c_str());
    // clang-format on
}

void TellPage(int result)
{
    const web::RunMode mode = runMode;
    runMode = web::RunMode::None;
    if (result != 0) {
        const std::string message = lastError.empty() ? "the demo stopped on an error" : lastError;
        // JavaScript: the formatter would take it for C++.
        // clang-format off
        EM_ASM({ if (Module['zorvexError']) Module['zorvexError'](UTF8ToString($0)); }, message.c_str());
    } else if (mode == web::RunMode::Capture) {
        EM_ASM({ if (Module['zorvexDone']) Module['zorvexDone'](); });
    } else {
        EM_ASM({ if (Module['zorvexEnded']) Module['zorvexEnded'](); });
        // clang-format on
    }
}

void Start(web::RunMode mode, const std::vector<std::string>& arguments)
{
    if (runMode != web::RunMode::None) {
        std::fprintf(stderr, "ZORVEX: the demo is already running.\n");
        return;
    }
    runMode = mode;
    loaded = false;
    showGo = false;
    stopAsked = false;
    lastError.clear();
    const int result = RunProgram(arguments);
    // Unless the frames have begun, the program is over already: it failed to start.
    if (!loopRunning)
        TellPage(result != 0 ? result : -1);
}

void RunTurn()
{
    if (!stopAsked && loopTurn())
        return;
    emscripten_cancel_main_loop();
    loopRunning = false;
    const int result = loopFinish();
    loopTurn = nullptr;
    loopFinish = nullptr;
    lookProbe = {};
    probing = false;
    TellPage(result);
}

}  // namespace

web::RunMode web::CurrentRunMode()
{
    return runMode;
}

void web::NoteError(const std::string& message)
{
    std::fprintf(stderr, "ZORVEX: %s\n", message.c_str());
    lastError = message;
}

int RunMainLoop(std::function<bool()> turn, std::function<int()> finish)
{
    loopTurn = std::move(turn);
    loopFinish = std::move(finish);
    loopRunning = true;
    // Play follows the screen's refresh; a capture runs as fast as it can.
    emscripten_set_main_loop(RunTurn, 0, EM_FALSE);
    if (runMode == web::RunMode::Capture)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}

void ReportLoading(size_t done, size_t total)
{
    loaded = done == total;
    // JavaScript: the formatter would take it for C++.
    // clang-format off
    EM_ASM({ if (Module['zorvexLoading']) Module['zorvexLoading']($0, $1); }, double(done), double(total));
    // clang-format on
}

bool HostHoldsShow()
{
    return runMode == web::RunMode::Play && !showGo;
}

void OfferLookProbe(LookProbe probe)
{
    lookProbe = std::move(probe);
}

void EndProbe()
{
    if (probing)
        lookProbe.end();
    probing = false;
}

bool HostTakesFrames()
{
    return runMode == web::RunMode::Capture;
}

bool HandFrameToHost(int64_t index, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> png;
    if (!EncodePng(width, height, rgb, png))
        return false;
    // JavaScript: the formatter would take it for C++.
    // clang-format off
    return EM_ASM_INT({
        if (!Module['zorvexFrame'])
            return 0;
        Module['zorvexFrame']($0, HEAPU8.slice($1, $1 + $2));
        return 1;
    }, double(index), png.data(), png.size()) != 0;
    // clang-format on
}

}  // namespace platform

// The page's two ways in, each called once per run (a later call starts the show anew).
extern "C" {

// Prepare: loads the show for a back buffer of width x height, across animation frames; the page
// hears the progress (Module.zorvexLoading) and then holds the loaded show until zorvex_play.
EMSCRIPTEN_KEEPALIVE void zorvex_prepare(int width, int height)
{
    platform::Start(platform::web::RunMode::Play,
                    {"--ResX=" + std::to_string(width), "--ResY=" + std::to_string(height), "--RefreshRate=60",
                     "--FullScreen=0"});
}

// Play: the prepared show begins with its music. Called from the Play button's click handler,
// the only place the browser lets the sound start. 0 when no show waits for it.
EMSCRIPTEN_KEEPALIVE int zorvex_play()
{
    if (platform::runMode != platform::web::RunMode::Play || platform::showGo || !platform::loaded)
        return 0;
    platform::EndProbe();
    platform::web::OpenMusicOutput();
    platform::showGo = true;
    return 1;
}

// Draws one more frame of the show's dearest look at the prepared size, off-screen (the first
// call sets the look up as well); 0 unless a loaded show is held. The page times it from the call
// to the moment zorvex_look_drawn says the browser has finished drawing it, chooses the picture
// size from a few such frames, then calls zorvex_end_probe.
EMSCRIPTEN_KEEPALIVE int zorvex_draw_look()
{
    if (!platform::lookProbe.frame || !platform::loaded || !platform::HostHoldsShow())
        return 0;
    if (!platform::probing)
        platform::lookProbe.begin();
    platform::probing = true;
    platform::lookProbe.frame();
    // A fence rather than a pixel read: reading would stall the page until the drawing is done.
    if (platform::lookDrawn)
        glDeleteSync(platform::lookDrawn);
    platform::lookDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return 1;
}

// 1 once the frame of zorvex_draw_look has been drawn. The browser tells it only between tasks,
// so the page asks again from a task of its own.
EMSCRIPTEN_KEEPALIVE int zorvex_look_drawn()
{
    if (!platform::lookDrawn)
        return 1;
    const GLenum state = glClientWaitSync(platform::lookDrawn, 0, 0);
    if (state == GL_TIMEOUT_EXPIRED)
        return 0;
    glDeleteSync(platform::lookDrawn);
    platform::lookDrawn = nullptr;
    return 1;
}

// Puts the show back as loading left it after zorvex_time_look.
EMSCRIPTEN_KEEPALIVE void zorvex_end_probe()
{
    platform::EndProbe();
}

// Ends the running program at its next frame; the page hears it as an ended show.
EMSCRIPTEN_KEEPALIVE void zorvex_stop()
{
    platform::stopAsked = platform::loopRunning;
}

// Capture: no sound, the virtual clock of --Capture; frames [start, end) seconds (end < 0: the
// whole show) go to Module.zorvexFrame as PNGs.
EMSCRIPTEN_KEEPALIVE void zorvex_capture(int width, int height, int rate, double start, double end)
{
    char startText[32], endText[32];
    std::snprintf(startText, sizeof startText, "%.17g", start);
    std::snprintf(endText, sizeof endText, "%.17g", end);
    std::vector<std::string> arguments = {"--ResX=" + std::to_string(width),
                                          "--ResY=" + std::to_string(height),
                                          "--RefreshRate=60",
                                          "--FullScreen=0",
                                          "--Capture=page",
                                          "--CaptureRate=" + std::to_string(rate),
                                          std::string("--CaptureStart=") + startText};
    if (end >= 0.0)
        arguments.push_back(std::string("--CaptureEnd=") + endText);
    platform::Start(platform::web::RunMode::Capture, arguments);
}

}  // extern "C"
