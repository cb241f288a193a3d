#include "platform/sdl/Desktop.h"

#include <dlfcn.h>
#include <SDL.h>

#include <cstdlib>

namespace platform {

const char* OffscreenVideoDriver()
{
    return "offscreen";
}

bool DesktopReachable()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool StartedByConsoleCompanion()
{
    return false;
}

const char* WindowVideoDriver()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return nullptr;  // the user's choice
    // Wayland finds its socket in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY names it in full.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (std::getenv("XDG_RUNTIME_DIR") || (wayland && wayland[0] == '/'))
        return nullptr;
    return std::getenv("DISPLAY") ? "x11" : "offscreen";
}

namespace {

void IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundLibrary()
{
    // SDL loads ALSA itself when it needs it; loaded here first, the library is the same one and
    // keeps the handler. Without ALSA there is nothing to quieten.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreSoundLibraryError);
}

void NameWindowClass(const char* name)
{
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", name, 1);
}

}  // namespace platform
