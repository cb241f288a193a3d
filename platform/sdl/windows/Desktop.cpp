#include "platform/sdl/Desktop.h"

#include <SDL.h>
#include <SDL_main.h>

#include <windows.h>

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

// SDL is linked with the system's window and sound libraries.
std::string MissingDisplayLibrary()
{
    return {};
}

std::string MissingSoundLibraries()
{
    return {};
}

void QuietSoundLibrary() {}

void NameWindowClass(const char* name)
{
    // Registered once, before SDL's video starts, which then keeps it (also across a restart of
    // video after the dialog). CS_OWNDC as SDL's own class has it: an OpenGL window keeps its
    // device context. The class icon is the executable's first one.
    SDL_RegisterApp(name, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC, GetModuleHandleW(nullptr));
}

}  // namespace platform
