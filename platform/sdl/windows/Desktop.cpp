#include "platform/sdl/Desktop.h"

#include <SDL.h>
#include <SDL_main.h>

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cwctype>
#include <string>

namespace platform {

namespace {

// The full path of a process's executable; empty when it cannot be asked (it has ended).
std::wstring ProcessImage(DWORD id)
{
    std::wstring path(32768, L'\0');
    DWORD length = DWORD(path.size());
    const HANDLE process = id ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id) : nullptr;
    const bool found = process && QueryFullProcessImageNameW(process, 0, path.data(), &length);
    if (process)
        CloseHandle(process);
    path.resize(found ? length : 0);
    return path;
}

DWORD ParentProcess()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == GetCurrentProcessId())
            parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

}  // namespace

const char* OffscreenVideoDriver()
{
    return nullptr;
}

bool DesktopReachable()
{
    return true;
}

// The parent is zorvex.com when its executable is ours with .com for .exe (zorvex.com starts the
// zorvex.exe beside it).
bool StartedByConsoleCompanion()
{
    static const bool companion = [] {
        std::wstring companion = ProcessImage(GetCurrentProcessId());
        const size_t dot = companion.find_last_of(L'.');
        if (companion.empty() || dot == std::wstring::npos)
            return false;
        companion.replace(dot, std::wstring::npos, L".com");
        return Lower(ProcessImage(ParentProcess())) == Lower(companion);
    }();
    return companion;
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
