#include "platform/sdl/MainWindow.h"
#include "platform/sdl/Desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/TextCodePage.h"

namespace platform {

namespace {

bool IsHeadlessDriver(const char* name)
{
    // A null name, from an unset variable or no current driver, does not count as headless.
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool StartVideo(const char* driver)
{
    // A null driver leaves the choice to SDL.
    if (driver)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Keys go by their label in the current layout, as virtual keys do: on AZERTY the key marked Z
// is Z wherever it sits.
SDL_Keycode KeycodeOf(Key key)
{
    switch (key) {
    case Key::Escape: return SDLK_ESCAPE;
    case Key::Z: return SDLK_z;
    case Key::X: return SDLK_x;
    case Key::Other: break;
    }
    return SDLK_UNKNOWN;
}

// Searches through KeycodeOf instead of keeping a second table, so the two directions cannot
// disagree. A new key must be added to this list as well as to the switch.
Key KeyFromKeycode(SDL_Keycode code)
{
    for (const Key key : {Key::Escape, Key::Z, Key::X})
        if (KeycodeOf(key) == code)
            return key;
    return Key::Other;
}

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// A window with its OpenGL context, current; false with a message on stderr.
bool OpenGlWindow(const std::string& caption, int width, int height, uint32_t flags, GlWindow& gl)
{
    gl.window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                 flags);
    if (!gl.window) {
        std::fprintf(stderr, "ZORVEX: cannot create the window: %s; the demo cannot play.\n", SDL_GetError());
        return false;
    }
    gl.context = SDL_GL_CreateContext(gl.window);
    if (!gl.context) {
        std::fprintf(stderr, "ZORVEX: cannot create an OpenGL 4.5 core context: %s; the demo cannot play.\n",
                     SDL_GetError());
        SDL_DestroyWindow(gl.window);
        return false;
    }
    SDL_GL_MakeCurrent(gl.window, gl.context);
    return true;
}

void CloseGlWindow(GlWindow& gl)
{
    SDL_GL_DeleteContext(gl.context);
    SDL_DestroyWindow(gl.window);
    gl = {};
}

}  // namespace

void SetWindowClass(const std::string& name)
{
    NameWindowClass(name.c_str());
}

bool InitVideo(bool offscreen)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (offscreen ? StartVideo(OffscreenVideoDriver()) : (StartVideo(WindowVideoDriver()) || StartVideo("offscreen")))
        return true;
    std::fprintf(stderr, "ZORVEX: cannot start video: %s; the demo cannot play.\n", SDL_GetError());
    return false;
}

void QuitVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool HasDisplay()
{
    return SDL_WasInit(SDL_INIT_VIDEO) && !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
}

std::string WhyNoDisplay()
{
    const std::string missing = MissingDisplayLibrary();
    return missing.empty() ? std::string() : "No display can be used: " + missing + ".";
}

MainWindow::MainWindow(SDL_Window* window, SDL_GLContext context, const WindowDesc& desc)
    : window_(window), context_(context), width_(desc.width), height_(desc.height)
{
}

MainWindow::~MainWindow()
{
    // The context goes first, while the window it was created for still exists.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

// Returns true for each event taken from the queue, even one the platform has no use for, so a
// caller can loop until false without stopping early at a mouse move.
bool MainWindow::PollEvent(Event& event)
{
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return false;
    // Clears what the caller's last event left behind; an event not handled below comes back in
    // this default state.
    event = Event{};
    switch (e.type) {
    case SDL_QUIT: event.type = Event::Type::CloseRequest; break;
    case SDL_WINDOWEVENT:
        // SDL normally follows the closing of the last window with SDL_QUIT, so one click can
        // yield two close requests.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            event.type = Event::Type::CloseRequest;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat arrives as further SDL_KEYDOWN events, so a held key can report KeyDown many
        // times without a KeyUp between.
        event.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
        event.key = KeyFromKeycode(e.key.keysym.sym);
        break;
    default: break;
    }
    return true;
}

// Goes through SDL's queue, so PollEvent reports it as a CloseRequest after the events already
// waiting.
void MainWindow::PostCloseRequest()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void MainWindow::SetCaption(const std::string& caption)
{
    SDL_SetWindowTitle(window_, caption.c_str());
}

void MainWindow::ShowCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

std::unique_ptr<Window> CreateMainWindow(const WindowDesc& desc)
{
    if (!InitVideo(false))
        return nullptr;
    if (desc.width == 0 || desc.height == 0) {
        std::fprintf(stderr, "ZORVEX: cannot create the window: the size %ux%u is empty; the demo cannot play.\n",
                     desc.width, desc.height);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window only receives the finished picture; depth lives with the off-screen targets.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // The driver's limits are known only once a context exists, and a window of a size it refuses
    // would already have taken that memory: they are asked of a small hidden window first. A
    // hidden window (capture) stays that one: the device draws into a back buffer of its own.
    constexpr int ProbeSize = 64;
    GlWindow gl;
    if (!OpenGlWindow(desc.caption, ProbeSize, ProbeSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN, gl))
        return nullptr;
    if (const std::string problem = BackBufferSizeProblem(desc.width, desc.height); !problem.empty()) {
        std::fprintf(stderr, "ZORVEX: cannot draw at %u x %u: %s; the demo cannot play.\n", desc.width, desc.height,
                     problem.c_str());
        CloseGlWindow(gl);
        return nullptr;
    }
    if (!desc.hidden) {
        // Made before the small one goes, so that SDL keeps the driver loaded.
        GlWindow probe = gl;
        uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
        if (desc.fullScreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        const bool opened = OpenGlWindow(desc.caption, int(desc.width), int(desc.height), flags, gl);
        CloseGlWindow(probe);
        if (!opened)
            return nullptr;
    }
    // Off screen nobody waits for a monitor, so only a real display is worth the message.
    if (SDL_GL_SetSwapInterval(desc.swapInterval) != 0 && desc.swapInterval != 0 && HasDisplay())
        std::fprintf(stderr,
                     "ZORVEX: vertical synchronisation is not available (%s); frames are shown as soon as they are "
                     "drawn and may tear.\n",
                     SDL_GetError());
    return std::make_unique<MainWindow>(gl.window, gl.context, desc);
}

uint64_t PerformanceCounter()
{
    return SDL_GetPerformanceCounter();
}

uint64_t PerformanceFrequency()
{
    return SDL_GetPerformanceFrequency();
}

// Reads SDL's key table, which changes only as events are pumped, as PollEvent does. Key::Other
// stands for no particular key and is never down.
bool IsKeyDown(Key key)
{
    if (key == Key::Other)
        return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // The state is kept per key position: ask where the labelled key sits now.
    const SDL_Scancode code = SDL_GetScancodeFromKey(KeycodeOf(key));
    return state && code != SDL_SCANCODE_UNKNOWN && int(code) < count && state[code] != 0;
}

void ShowMessageBox(const std::u16string& caption, const std::u16string& text, bool error)
{
    // Lines joined with CR LF become plain newlines; a NUL or other control character is shown
    // as \xHH, so the text arrives whole in the terminal and the box. The line break that ends
    // a system's error text ends no line here.
    std::string body = common::Utf16ToVisibleUtf8(text);
    while (!body.empty() && body.back() == '\n')
        body.pop_back();
    std::fwrite(body.data(), 1, body.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);

    // Before video starts, a box is still possible when a desktop session is reachable. Started
    // by the console companion, the console shows the text and nobody waits for a box.
    const bool display = !StartedByConsoleCompanion() &&
                         (SDL_WasInit(SDL_INIT_VIDEO)
                              ? HasDisplay()
                              : !IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER")) && DesktopReachable());
    if (display)
        SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                                 common::Utf16ToVisibleUtf8(caption).c_str(), body.c_str(), nullptr);
}

std::vector<DisplayMode> UsableDisplayModes(const std::vector<DisplayMode>& modes)
{
    std::vector<DisplayMode> usable;
    // SDL counts only the bits in use, so a four-byte XRGB8888 pixel reports 24; that is why both
    // depths pass, while a 16-bit mode is dropped.
    for (const DisplayMode& mode : modes)
        if ((mode.bitsPerPixel == 32 || mode.bitsPerPixel == 24) && mode.width > 0 && mode.height > 0)
            usable.push_back(mode);
    return usable;
}

std::vector<DisplayMode> ListDisplayModes()
{
    std::vector<DisplayMode> modes;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    // A negative count, SDL's error result, skips the loop and gives an empty list. Negative sizes
    // become 0 before the unsigned cast, so the filter drops them instead of seeing huge numbers.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back({uint32_t(std::max(mode.w, 0)), uint32_t(std::max(mode.h, 0)),
                             uint32_t(std::max(mode.refresh_rate, 0)), uint32_t(SDL_BITSPERPIXEL(mode.format))});
    }
    return UsableDisplayModes(modes);
}

// Describes the first display, without the filter ListDisplayModes applies; the result is a
// default DisplayMode when video is not running or the query fails.
DisplayMode DesktopDisplayMode()
{
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return {uint32_t(mode.w), uint32_t(mode.h), uint32_t(std::max(mode.refresh_rate, 0)),
            SDL_BITSPERPIXEL(mode.format)};
}

}  // namespace platform
