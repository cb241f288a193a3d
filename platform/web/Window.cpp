// The browser's window: the page's canvas with a WebGL 2 context, html5.h key events, and a
// counter that follows the music while it plays.
#include "platform/web/MainWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>

#include "Common/TextCodePage.h"
#include "platform/web/WebHost.h"

namespace platform {

namespace {

const char* const CanvasTarget = "#canvas";

// The canvas keeps its context for the page's lifetime; every run draws with the same one.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
MainWindow* activeWindow = nullptr;
bool keysDown[4] = {};
uint64_t musicClockBase = 0;  // wall counter when the music was unpaused
bool musicClockRunning = false;
uint64_t lastCounter = 0;  // what the program read last: the time its latest frame shows
uint32_t framesPresented = 0;

uint64_t WallMicroseconds()
{
    return static_cast<uint64_t>(emscripten_get_now() * 1000.0);
}

Key KeyFromCode(const char* code)
{
    if (std::strcmp(code, "Escape") == 0)
        return Key::Escape;
    if (std::strcmp(code, "KeyZ") == 0)
        return Key::Z;
    if (std::strcmp(code, "KeyX") == 0)
        return Key::X;
    return Key::Other;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    const Key key = KeyFromCode(e->code);
    // The page keeps every other key, and every key while it holds the show before Play.
    if (key == Key::Other || !activeWindow || HostHoldsShow())
        return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    keysDown[int(key)] = down;
    Event event;
    event.type = down ? Event::Type::KeyDown : Event::Type::KeyUp;
    event.key = key;
    activeWindow->Queue(event);
    return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*)
{
    // Keys let go while the page is in the background never report their release.
    for (bool& down : keysDown)
        down = false;
    return EM_FALSE;
}

void ListenForKeys(bool on)
{
    const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(target, nullptr, EM_TRUE, on ? OnKey : nullptr);
    emscripten_set_keyup_callback(target, nullptr, EM_TRUE, on ? OnKey : nullptr);
    emscripten_set_blur_callback(target, nullptr, EM_TRUE, on ? OnBlur : nullptr);
    OnBlur(0, nullptr, nullptr);
}

bool MakeContext()
{
    if (context)
        return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The window only receives the finished picture (see GlDevice::Present): no depth, no
    // multisampling, and no alpha, which would let the page show through the picture.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Each extension the browser is asked for costs a wait on its drawing side: only those the
    // device asks for (epoxy_has_gl_extension) are turned on.
    attributes.enableExtensionsByDefault = EM_FALSE;
    context = emscripten_webgl_create_context(CanvasTarget, &attributes);
    if (context <= 0) {
        context = 0;
        return false;
    }
    return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

}  // namespace

// A page has no window class.
void SetWindowClass(const std::string&) {}

bool InitVideo(bool)
{
    return true;
}

void QuitVideo() {}

// The page is the display, in capture mode too.
bool HasDisplay()
{
    return true;
}

std::string WhyNoDisplay()
{
    return {};
}

MainWindow::MainWindow(const WindowDesc& desc) : width_(desc.width), height_(desc.height), hidden_(desc.hidden)
{
    activeWindow = this;
    framesPresented = 0;
    ListenForKeys(true);
}

MainWindow::~MainWindow()
{
    ListenForKeys(false);
    ShowCursor(true);
    activeWindow = nullptr;
}

bool MainWindow::PollEvent(Event& event)
{
    if (events_.empty())
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void MainWindow::PostCloseRequest()
{
    Event event;
    event.type = Event::Type::CloseRequest;
    events_.push_back(event);
}

// The page owns its title: it reports the state of a capture there.
void MainWindow::SetCaption(const std::string&) {}

void MainWindow::ShowCursor(bool show)
{
    // JavaScript: the formatter would take it for C++.
    // clang-format off
    EM_ASM({
        const canvas = Module['canvas'];
        if (canvas) canvas.style.cursor = $0 ? "" : "none";
    }, show);
    // clang-format on
}

void MainWindow::SwapBuffers()
{
    ++framesPresented;
}

void MainWindow::DrawableSize(int& width, int& height) const
{
    emscripten_get_canvas_element_size(CanvasTarget, &width, &height);
}

std::unique_ptr<Window> CreateMainWindow(const WindowDesc& desc)
{
    if (desc.width == 0 || desc.height == 0) {
        web::NoteError("The picture size " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                       " is empty.");
        return nullptr;
    }
    // The drawing buffer is the back buffer; the page scales the element on the screen.
    if (emscripten_set_canvas_element_size(CanvasTarget, int(desc.width), int(desc.height)) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        web::NoteError("The page has no canvas with the id \"canvas\".");
        return nullptr;
    }
    if (!MakeContext()) {
        web::NoteError("WebGL 2 is not available");
        return nullptr;
    }
    return std::make_unique<MainWindow>(desc);
}

uint64_t PerformanceFrequency()
{
    return 1000000;
}

// Before the music is unpaused, and without music, the page's clock; while the music plays,
// the moment of the unpause plus what the music has played, so picture and sound stay together,
// also after the tab was hidden (the frames then catch up as after a stall).
uint64_t PerformanceCounter()
{
    lastCounter = WallMicroseconds();
    if (musicClockRunning) {
        const double played = web::MusicPlayedSeconds();
        if (played >= 0.0)
            lastCounter = musicClockBase + static_cast<uint64_t>(played * 1e6);
    }
    return lastCounter;
}

void web::StartMusicClock()
{
    musicClockBase = WallMicroseconds();
    musicClockRunning = true;
}

void web::StopMusicClock()
{
    musicClockRunning = false;
}

bool IsKeyDown(Key key)
{
    return key != Key::Other && keysDown[int(key)];
}

void ShowMessageBox(const std::u16string&, const std::u16string& text, bool error)
{
    std::string body = common::Utf16ToUtf8(text);
    for (char& c : body)
        if (c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", body.c_str());
    if (error)
        web::NoteError(body);
}

std::vector<DisplayMode> ListDisplayModes()
{
    return {};
}

DisplayMode DesktopDisplayMode()
{
    return {};
}

}  // namespace platform

// For the page and its tests (see zorvex-post.js): frames presented since the window opened, and
// the demo time of the latest frame while the music drives the clock (-1 otherwise).
extern "C" {

EMSCRIPTEN_KEEPALIVE uint32_t zorvex_frames()
{
    return platform::framesPresented;
}

// The page's own buttons for Z and X (0 and 1), held while pressed; only while the show plays.
EMSCRIPTEN_KEEPALIVE void zorvex_hold_key(int key, int down)
{
    const platform::Key held = key == 0 ? platform::Key::Z : platform::Key::X;
    if (platform::activeWindow && !platform::HostHoldsShow())
        platform::keysDown[int(held)] = down != 0;
}

EMSCRIPTEN_KEEPALIVE double zorvex_demo_time()
{
    if (!platform::musicClockRunning || platform::lastCounter < platform::musicClockBase)
        return -1.0;
    return double(platform::lastCounter - platform::musicClockBase) / 1e6;
}

}  // extern "C"
