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
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool StartVideo(const char* driver)
{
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

Key KeyFromKeycode(SDL_Keycode code)
{
    for (const Key key : {Key::Escape, Key::Z, Key::X})
        if (KeycodeOf(key) == code)
            return key;
    return Key::Other;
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

MainWindow::MainWindow(SDL_Window* window, SDL_GLContext context, const WindowDesc& desc)
    : window_(window), context_(context), width_(desc.width), height_(desc.height)
{
}

MainWindow::~MainWindow()
{
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

bool MainWindow::PollEvent(Event& event)
{
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return false;
    event = Event{};
    switch (e.type) {
    case SDL_QUIT: event.type = Event::Type::CloseRequest; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            event.type = Event::Type::CloseRequest;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
        event.key = KeyFromKeycode(e.key.keysym.sym);
        break;
    default: break;
    }
    return true;
}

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

    uint32_t flags = SDL_WINDOW_OPENGL | (desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (desc.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(desc.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          int(desc.width), int(desc.height), flags);
    if (!window) {
        std::fprintf(stderr, "ZORVEX: cannot create the window: %s; the demo cannot play.\n", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "ZORVEX: cannot create an OpenGL 4.5 core context: %s; the demo cannot play.\n",
                     SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // Off screen nobody waits for a monitor, so only a real display is worth the message.
    if (SDL_GL_SetSwapInterval(desc.swapInterval) != 0 && desc.swapInterval != 0 && HasDisplay())
        std::fprintf(stderr,
                     "ZORVEX: vertical synchronisation is not available (%s); frames are shown as soon as they are "
                     "drawn and may tear.\n",
                     SDL_GetError());
    return std::make_unique<MainWindow>(window, context, desc);
}

uint64_t PerformanceCounter()
{
    return SDL_GetPerformanceCounter();
}

uint64_t PerformanceFrequency()
{
    return SDL_GetPerformanceFrequency();
}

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
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back({uint32_t(std::max(mode.w, 0)), uint32_t(std::max(mode.h, 0)),
                             uint32_t(std::max(mode.refresh_rate, 0)), uint32_t(SDL_BITSPERPIXEL(mode.format))});
    }
    return UsableDisplayModes(modes);
}

DisplayMode DesktopDisplayMode()
{
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return {uint32_t(mode.w), uint32_t(mode.h), uint32_t(std::max(mode.refresh_rate, 0)),
            SDL_BITSPERPIXEL(mode.format)};
}

}  // namespace platform
