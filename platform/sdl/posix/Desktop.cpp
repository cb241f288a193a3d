/*
 * Names SDL's offscreen driver and detects a desktop session by its X11 or Wayland variable.
 */
#include "platform/sdl/Desktop.h"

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

}  // namespace platform
