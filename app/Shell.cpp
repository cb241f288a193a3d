#include "app/Shell.h"

#include "app/benchmark/Benchmark.h"
#include "app/capture/Capture.h"
#include "app/capture/ReadBack.h"
#include "app/Configure.h"
#include "core/DemoRandom.h"
#include "core/Settings.h"
#include "core/DemoClock.h"
#include "core/StageTimes.h"
#include "demo/Overlay.h"
#include "demo/Switchboard.h"
#include "demo/Timeline.h"
#include "Common/TextCodePage.h"
#include "platform/Console.h"
#include "platform/DataPath.h"
#include "platform/Graphics.h"
#include "platform/Log.h"
#include "platform/Window.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

std::unique_ptr<platform::Window> mainWindow;

namespace {

uint32_t framesCounted = 0;
uint32_t lastFps = 0;
float lastFrameSeconds = 0.0f;

int exitResult = 0;   // -1 when a capture could not be written
size_t loadStep = 0;  // the next step of loading and rehearsal
bool loaded = false;  // every step done, and drawn
bool showStarted = false;
int64_t frameCalls = 0;          // RenderFrame calls since loading ended (capture)
int64_t captureFramePeriod = 0;  // virtual ticks per frame

// Ctrl+C, a termination request or a closed terminal (SIGINT, SIGTERM, SIGHUP): the loop ends the show at the next frame, as Escape does; a capture or a
// benchmark stopped that way is thrown away.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal)
{
    stopSignal = signal;
}

// Capture and the benchmark draw off-screen on a virtual clock.
bool OffScreen()
{
    return captureOptions.active || benchmarkOptions.active;
}

// What a run changes starts as in a fresh process: the browser plays the show again in the same
// one. Scenes set their own state when they load and start.
void ResetRunState()
{
    settings = Settings{};
    demoClock = DemoClock{};
    captureOptions = CaptureOptions{};
    benchmarkOptions = BenchmarkOptions{};
    timeline = TimelineState{};
    overlay = OverlayState{};
    framesCounted = 0;
    lastFps = 0;
    lastFrameSeconds = 0.0f;
    exitResult = 0;
    loadStep = 0;
    loaded = false;
    showStarted = false;
    frameCalls = 0;
    captureFramePeriod = 0;
    stopSignal = 0;
}

int64_t ReadCounter()
{
    // The virtual clock advances exactly one frame period per frame.
    if (OffScreen())
        return demoClock.startCounter + demoClock.loadTime + frameCalls * captureFramePeriod;
    return static_cast<int64_t>(platform::PerformanceCounter());
}

void UpdatePerformanceMonitor()
{
    ++framesCounted;
    if (demoClock.now < demoClock.fpsWindowStart + demoClock.fpsPeriod)
        return;
    lastFps = framesCounted;
    lastFrameSeconds = static_cast<float>(1.0 / lastFps);
    char caption[128];
    std::snprintf(caption, sizeof caption, "Frame=%.2f ms, FPS=%u", lastFrameSeconds * 1000.0, lastFps);
    mainWindow->SetCaption(caption);
    demoClock.fpsWindowStart += demoClock.fpsPeriod;
    framesCounted = 0;
}

// The picture composed in call k shows the update of call k - 1, that is frame k - 1.
void CaptureComposedFrame()
{
    if (exitResult != 0)
        return;  // the output already failed; the close request is on its way
    switch (CaptureFrame(captureOptions, frameCalls - 1)) {
    case CaptureTurn::Going: break;
    case CaptureTurn::RangeDone: PostCloseRequest(); break;  // nothing after the range is written, so stop here
    case CaptureTurn::Failed:
        exitResult = -1;
        PostCloseRequest();
        break;
    }
}

// What the driver could not make at the picture's size (or memory that ran out) ends the run with
// one line, rather than draw into nothing or crash inside the driver.
bool DrawingHolds(const std::string& failure)
{
    if (failure.empty())
        return true;
    const PresentParameters& p = settings.presentParameters;
    std::fprintf(stderr, "ZORVEX: cannot draw at %u x %u: %s; the demo cannot play.\n", p.BackBufferWidth,
                 p.BackBufferHeight, failure.c_str());
    exitResult = -1;
    return false;
}

bool CreateDevice()
{
    mainWindow->ShowCursor(false);
    if (settings.logConsole)
        platform::OpenLogConsole();
    platform::SetLogEnabled(settings.logConsole);
    platform::LogLine("creating the device");
    device = platform::CreateDevice(*mainWindow);
    if (!device || !DrawingHolds(platform::DeviceFailure(*device)))
        return false;
    if (platform::LogEnabled())
        platform::LogRendererInfo(*device);
    creditsFont = gfx::CreateFont(*device, static_cast<int>(settings.presentParameters.BackBufferHeight) / 7, 700,
                                  "Verdana", "playing without the credits");
    whiteTexture = CreateSolidTexture(0xFFFFFFFFu);
    platform::LogLine("loading the demo");
    return true;
}

// Loading, then a rehearsal of every look, one step per turn of the loop. The rehearsal puts back
// everything it changes, so skipping it changes no frame: the test build's ZORVEX_SKIP_REHEARSAL
// is there for the test that checks this.
size_t LoadingSteps()
{
#ifdef ZORVEX_TEST_SWITCHES
    const bool rehearse = !std::getenv("ZORVEX_SKIP_REHEARSAL");
#else
    constexpr bool rehearse = true;
#endif
    return LoadStepCount() + (rehearse ? RehearsalLookCount() : 0);
}

// False when the program cannot go on. A step waits until the driver has finished the last
// one's drawing, so that a browser page is never blocked on work queued long before.
bool ContinueLoading()
{
    if (!platform::DrawingCaughtUp(*device))
        return true;
    const size_t steps = LoadingSteps();
    if (loadStep == steps) {
        loaded = true;
        platform::ReportLoading(steps, steps);
        platform::LogLine("loading done");
        return !benchmarkOptions.active || BenchmarkLoadEnded();
    }
    if (loadStep < LoadStepCount()) {
        RunLoadStep(loadStep);
    } else {
        // Only what the look's draws need built counts, not their pixels: a small corner will do.
        platform::LimitDrawing(*device, 16);
        RehearseLook(loadStep - LoadStepCount());
        platform::LimitDrawing(*device, 0);
    }
    ++loadStep;
    platform::FenceDrawing(*device);
    if (loadStep < steps)
        platform::ReportLoading(loadStep, steps);
    return true;
}

// The clock starts with the show, once loading is over and the host lets it begin.
void StartShowClock()
{
    StartShow();
    demoClock.loadTime = ReadCounter() - demoClock.startCounter;
    if (settings.performanceMonitor) {
        demoClock.fpsWindowStart = 0;
        demoClock.fpsPeriod = demoClock.frequency;  // the caption changes once a second
        framesCounted = 0;
        lastFps = 0;
    }
    showStarted = true;
}

void ReleaseEverything()
{
    if (device)
        ReleaseAll();
    whiteTexture.reset();
    creditsFont.reset();
    device.reset();
}

platform::WindowDesc MainWindowDesc()
{
    const PresentParameters& p = settings.presentParameters;
    platform::WindowDesc desc;
    desc.caption = "ZORVEX";
    desc.width = p.BackBufferWidth;
    desc.height = p.BackBufferHeight;
    desc.fullScreen = p.Windowed == 0 && !OffScreen();
    desc.swapInterval = (p.PresentationInterval == PresentIntervalImmediate || OffScreen()) ? 0 : 1;
    desc.hidden = OffScreen();
    return desc;
}

// Handles every waiting event, then renders one frame; false once a close request arrived.
bool TakeTurn()
{
    if (stopSignal)
        return false;
    platform::Event event;
    while (mainWindow->PollEvent(event)) {
        if (event.type == platform::Event::Type::KeyDown && event.key == platform::Key::Escape)
            PostCloseRequest();
        else if (event.type == platform::Event::Type::CloseRequest)
            return false;
    }
    if (!loaded) {
        if (ContinueLoading())
            return true;
        exitResult = -1;
        return false;
    }
    if (!showStarted) {
        if (platform::HostHoldsShow())
            return true;
        StartShowClock();
    }
    if (benchmarkOptions.active)
        BenchmarkFrame();
    else
        RenderFrame();
    return true;
}

bool LoopTurn()
{
    try {
        return TakeTurn() && DrawingHolds(platform::DeviceFailure(*device));
    } catch (const std::bad_alloc&) {
        return DrawingHolds("out of memory");
    }
}

// An off-screen run stopped by a signal writes nothing of its own, says so and fails: an earlier
// video, frame or figures file stays as it was.
void AbandonInterruptedRun()
{
    CloseFrameCapture(captureOptions, false);
    if (captureOptions.active)
        std::fprintf(stderr, "Capture interrupted.\n");
    else
        std::fprintf(stderr, "Benchmark interrupted.\n");
    exitResult = 128 + stopSignal;
}

int FinishDemo()
{
    // A stop request also counts while the output is being finished (ffmpeg ending, ffprobe
    // checking, the last frames going out); once the output is in place the run has succeeded.
    bool finished = false;
    if (!(OffScreen() && stopSignal)) {
        if (FrameCaptureOpen() && !(finished = CloseFrameCapture(captureOptions, exitResult == 0)))
            exitResult = -1;
        if (benchmarkOptions.active && showStarted && !stopSignal && !(finished = FinishBenchmark()))
            exitResult = -1;
    }
    if (OffScreen() && stopSignal && !finished)
        AbandonInterruptedRun();
    ReleaseEverything();
    mainWindow.reset();
    platform::QuitVideo();
    return exitResult;
}

std::u16string MissingDataMessage(const std::string& folder)
{
    return u"The Data folder was not found: ZORVEX looked for it in " + common::Utf8ToUtf16(folder) +
           u".\r\nUnpack the whole archive, then start the program from the folder it was unpacked into, "
           u"with Data beside it.";
}

bool DataFolderThere()
{
    if (platform::DataFolderFound())
        return true;
    platform::ShowMessageBox(u"ZORVEX", MissingDataMessage(platform::DataFolder()), true);
    return false;
}

}  // namespace

void PostCloseRequest()
{
    if (mainWindow)
        mainWindow->PostCloseRequest();
}

std::unique_ptr<gfx::Texture> CreateSolidTexture(uint32_t colour)
{
    std::unique_ptr<gfx::Texture> texture = device->CreateTexture(8, 8, 1, gfx::Pool::Managed, gfx::Format::A8R8G8B8);
    gfx::LockedRect locked;
    if (!texture || !texture->LockRect(0, locked, 0))
        return texture;
    for (int y = 0; y < 8; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (int x = 0; x < 8; ++x)
            row[x] = colour;
    }
    texture->UnlockRect(0);
    return texture;
}

void RenderFrame()
{
    if (!device)
        return;
    ComposeFrame();
    if (captureOptions.active && frameCalls > 0)
        CaptureComposedFrame();

    demoClock.now = ReadCounter() - demoClock.startCounter - demoClock.loadTime;
    demoClock.frameDelta = demoClock.now - demoClock.previous;
    if (settings.performanceMonitor)
        UpdatePerformanceMonitor();
    const bool showOver = UpdateTimeline();
    UpdateFrame();
    MarkStage(StageGroup::Update, "update");
    if (showOver)
        PostCloseRequest();
    demoClock.previous = demoClock.now;
    if (!OffScreen())
        device->Present();
    ++frameCalls;
}

int RunDemo(const std::vector<std::u16string>& arguments)
{
    ResetRunState();
    DemoRandom::state = DemoRandom::Seed;
    // Before anything can start video: the dialog may open the first window.
    platform::SetWindowClass("Tessmoor10");
    demoClock.frequency = static_cast<int64_t>(platform::PerformanceFrequency());
    demoClock.startCounter = static_cast<int64_t>(platform::PerformanceCounter());

    // The command line is settled first (a faulty option is named as such); without the Data
    // folder nothing could be drawn or played, so that is said before Config.dat or the dialog
    // is consulted. A single missing file is only warned about, when it is loaded.
    if (!Configure(arguments, DataFolderThere))
        return -1;
    if (OffScreen()) {
        // A virtual counter whose frame period is a whole number of ticks.
        demoClock.frequency = int64_t(captureOptions.active ? captureOptions.rate : BenchmarkRate) * 1000000;
        captureFramePeriod = 1000000;
        demoClock.startCounter = 0;
        settings.musicEnabled = false;  // nothing off-screen plays sound live
    }
    const PresentParameters& size = settings.presentParameters;
    if (captureOptions.active && !AnnounceCapture(captureOptions, size.BackBufferWidth, size.BackBufferHeight))
        return -1;
    if (!platform::InitVideo(OffScreen()))
        return -1;
    if (!OffScreen() && !platform::HasDisplay()) {
        const std::string why = platform::WhyNoDisplay();
        platform::ShowMessageBox(u"ZORVEX",
                                 why.empty() ? u"No display is available to show the demo. "
                                               u"To render it without one, give --Capture=FOLDER."
                                             : common::Utf8ToUtf16(why) +
                                                   u" To render the demo without a display, give --Capture=FOLDER.",
                                 true);
        platform::QuitVideo();
        return -1;
    }

    if (benchmarkOptions.active)
        BenchmarkLoadStarted();
    platform::CatchStopRequests(OnStopSignal);
    mainWindow = platform::CreateMainWindow(MainWindowDesc());
    if (!mainWindow || !CreateDevice() ||
        (captureOptions.active && !OpenFrameCapture(captureOptions, size.BackBufferWidth, size.BackBufferHeight))) {
        ReleaseEverything();
        mainWindow.reset();
        platform::QuitVideo();
        return -1;
    }

    platform::OfferLookProbe({[] { BeginLook(DearestLook()); }, DrawLookFrame, EndLook});
    return platform::RunMainLoop(LoopTurn, FinishDemo);
}
