#pragma once
// The main window and its events, the counter, key state, message boxes and display modes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace platform {

// The window class of every window the program opens (X11's WM_CLASS, the registered class on
// Windows). Both are taken once, when video starts, so this comes before InitVideo.
void SetWindowClass(const std::string& name);

// Video start-up. Capture runs without a display: it selects SDL's offscreen driver when no
// display is reachable (or always when `offscreen`; on Windows a window never shown instead). False (with a message on stderr) when no
// video driver could be started.
bool InitVideo(bool offscreen);
void QuitVideo();
bool HasDisplay();  // a real (non-offscreen) video driver is running
// Why no display could be used although the environment names one (a library of the window
// system is not installed), as a sentence for the user; empty when there is nothing to add.
std::string WhyNoDisplay();

struct WindowDesc {
    std::string caption;  // UTF-8
    uint32_t width = 0;   // client area = back buffer
    uint32_t height = 0;
    bool fullScreen = false;  // borderless desktop-size window; the back buffer keeps its size
    int swapInterval = 1;     // 1 = wait for vblank, 0 = immediate
    bool hidden = false;      // capture: never shown
};

enum class Key { Other, Escape, Z, X };

struct Event {
    enum class Type { CloseRequest, KeyDown, KeyUp, Other } type = Type::Other;
    Key key = Key::Other;
};

class Window {
public:
    virtual ~Window() = default;
    virtual bool PollEvent(Event& event) = 0;                 // never blocks
    virtual void PostCloseRequest() = 0;                      // queues a CloseRequest event
    virtual void SetCaption(const std::string& caption) = 0;  // UTF-8
    virtual void ShowCursor(bool show) = 0;
};

// Null (with a message on stderr) when the window or its OpenGL context cannot be made.
std::unique_ptr<Window> CreateMainWindow(const WindowDesc& desc);
// Empty when the OpenGL driver draws a `width` x `height` back buffer, else why not, naming the
// largest size it draws (the least of its texture, renderbuffer and viewport limits). Asks the
// current context, before anything of that size exists.
std::string BackBufferSizeProblem(uint32_t width, uint32_t height);
// The device draws into an off-screen back buffer of the window's size; Present shows it.
std::unique_ptr<gfx::Device> CreateDevice(Window& window);
// Empty while every target and buffer the device made has its memory; else what could not be
// made (the driver out of memory, a render target incomplete): the picture would be lost or the
// driver crash, so the run ends.
std::string DeviceFailure(gfx::Device& device);
// The capture's read-back, without stalling the drawing: StartReadBack has the driver copy the
// picture just drawn aside, and FinishReadBack hands back the oldest picture started as tightly
// packed RGB8 rows, top row first, waiting only for what the driver has not finished yet. The caller bounds how
// many are pending (each holds one back buffer's worth of memory).
void StartReadBack(gfx::Device& device);
void FinishReadBack(gfx::Device& device, std::vector<uint8_t>& rgb);
// Returns when everything drawn so far is finished (the benchmark times whole frames).
void FinishDrawing(gfx::Device& device);
// The same in steps: FenceDrawing marks what has been drawn so far, DrawingCaughtUp tells
// whether the driver has finished it (true when nothing is marked) and built every effect's
// programs. The desktop waits a little for it (at most 20 ms, so a loop around it still reads
// events); the browser never waits.
void FenceDrawing(gfx::Device& device);
bool DrawingCaughtUp(gfx::Device& device);
// While `pixels` > 0 everything drawn stays inside the top-left `pixels` square of its target
// (the rehearsal: the driver builds what each draw needs at little cost); 0 lifts the limit.
void LimitDrawing(gfx::Device& device, int pixels);
int DrawingLimit(gfx::Device& device);
// A log line on stderr naming the OpenGL renderer and version.
void LogRendererInfo(gfx::Device& device);

uint64_t PerformanceCounter();
uint64_t PerformanceFrequency();
bool IsKeyDown(Key key);  // current keyboard state

// Always writes the text (UTF-8, lines joined by newlines) to stderr; shows a box too when a
// display exists.
void ShowMessageBox(const std::u16string& caption, const std::u16string& text, bool error);

struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;  // 0 = unknown rate
    uint32_t bitsPerPixel = 32;
};
std::vector<DisplayMode> ListDisplayModes();  // default display, usable modes only
// The modes a back buffer can take: 24 or 32 bits per pixel and a size.
std::vector<DisplayMode> UsableDisplayModes(const std::vector<DisplayMode>& modes);
DisplayMode DesktopDisplayMode();

// PNG of RGB8 rows, top row first, in memory (false, with `png` empty, when the size does not
// match the pixels or memory runs out), and written as it is (errno saying why when that fails).
bool EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, std::vector<uint8_t>& png);
bool WriteEncodedPng(const std::string& path, const std::vector<uint8_t>& png);

// Runs the program's frames: `turn` until it returns false, then `finish`, whose result is the
// program's. The desktop loops right here and returns that result. In the browser the page's
// animation frames run the turns: this returns 0 at once and the page hears how the program ended.
int RunMainLoop(std::function<bool()> turn, std::function<int()> finish);

// The program loads in the frame loop, one step per turn, and tells the host how far it is. The
// browser's page holds the loaded show until the viewer presses Play; the desktop never holds it.
void ReportLoading(size_t done, size_t total);
bool HostHoldsShow();
// While it holds the show, the browser may time the show's dearest look to choose a picture
// size: `begin` sets the look up, each `frame` draws one frame of it off-screen, `end` leaves
// the show as it was.
struct LookProbe {
    std::function<void()> begin, frame, end;
};
void OfferLookProbe(LookProbe probe);

// In the browser the page that asked for a capture takes the frames itself, one PNG at a time;
// on the desktop no such host exists and frames go to files or ffmpeg.
bool HostTakesFrames();
bool HandFrameToHost(int64_t index, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);

}  // namespace platform
