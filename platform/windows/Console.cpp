#include "platform/Console.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <io.h>

namespace platform {

namespace {

void (*stopHandler)(int) = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    stopHandler(interrupt ? SIGINT : SIGTERM);
    if (!interrupt)
        // Windows ends the program once this returns: the frame loop gets a moment to close the
        // show and throw away an unfinished capture.
        Sleep(3000);
    return TRUE;
}

// A handle already given to us (a file, a pipe, a console) is kept: output redirected by the
// caller stays redirected.
bool Usable(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::vector<std::u16string> ProgramArguments(int, char**)
{
    // argv holds the arguments in the ANSI code page, which cannot spell every file name.
    std::vector<std::u16string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        arguments.emplace_back(reinterpret_cast<const char16_t*>(wide[i]));
    LocalFree(wide);
    return arguments;
}

void ConnectConsole()
{
    const bool out = Usable(STD_OUTPUT_HANDLE), err = Usable(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
    // Our text is UTF-8.
    SetConsoleOutputCP(CP_UTF8);
}

bool ErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

void CatchStopRequests(void (*onStop)(int signal))
{
    stopHandler = onStop;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace platform
