#include "platform/sdl/Desktop.h"

namespace platform {

const char* OffscreenVideoDriver()
{
    return nullptr;
}

bool DesktopReachable()
{
    return true;
}

const char* WindowVideoDriver()
{
    return nullptr;
}

void QuietSoundLibrary() {}

}  // namespace platform
