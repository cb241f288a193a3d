#include "platform/sdl/Desktop.h"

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

void NameWindowClass(const char* name)
{
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", name, 1);
}

}  // namespace platform
