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

// A library of the system that SDL opens itself, and the Debian package that holds it.
struct SystemLibrary {
    const char* file;
    const char* package;
};

[[maybe_unused]] bool Installed(const SystemLibrary& library)
{
    void* handle = dlopen(library.file, RTLD_LAZY | RTLD_LOCAL);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

}  // namespace

std::string MissingDisplayLibrary()
{
#ifdef SDL_VIDEO_DRIVER_X11_DYNAMIC
    // Without either, SDL's X11 driver does not start.
    const char* display = std::getenv("DISPLAY");
    if (!display)
        return {};
    for (const SystemLibrary& library : {SystemLibrary{SDL_VIDEO_DRIVER_X11_DYNAMIC, "libx11-6"},
                                         SystemLibrary{SDL_VIDEO_DRIVER_X11_DYNAMIC_XEXT, "libxext6"}})
        if (!Installed(library))
            return std::string("the display ") + display + " needs the X11 library " + library.file +
                   ", which is not installed (on Debian and Ubuntu: the package " + library.package + ")";
#endif
    return {};
}

std::string MissingSoundLibraries()
{
#if defined(SDL_AUDIO_DRIVER_ALSA_DYNAMIC) && defined(SDL_AUDIO_DRIVER_PULSEAUDIO_DYNAMIC)
    const SystemLibrary alsa{SDL_AUDIO_DRIVER_ALSA_DYNAMIC, "libasound2"};
    const SystemLibrary pulse{SDL_AUDIO_DRIVER_PULSEAUDIO_DYNAMIC, "libpulse0"};
    if (!Installed(alsa) && !Installed(pulse))
        return std::string("no sound library is installed: ") + alsa.file + " for ALSA or " + pulse.file +
               " for PulseAudio (on Debian and Ubuntu: the package " + alsa.package + " or " + pulse.package + ")";
#endif
    return {};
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
