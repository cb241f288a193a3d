#include "platform/Console.h"

#include "Common/CmdLineParser.h"
#include "Common/TextCodePage.h"
#include "platform/windows/CommandLine.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <io.h>

namespace platform {

namespace {

void (*stopHandler)(int) = nullptr;
volatile LONG stopRequest = 0;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    InterlockedCompareExchange(&stopRequest, interrupt ? SIGINT : SIGTERM, 0);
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

std::vector<std::u16string> ArgumentsOfCommandLine(std::wstring_view commandLine)
{
    // The wide command line spells every file name (argv has the ANSI code page); the parser's
    // own splitter reads it.
    const std::wstring_view tail = CommandLineTail(commandLine);
    common::CmdLineParser splitter(std::u16string_view(reinterpret_cast<const char16_t*>(tail.data()), tail.size()));
    std::vector<std::u16string> arguments;
    for (std::u16string argument; splitter.NextArgument(argument);)
        arguments.push_back(argument);
    return arguments;
}

std::vector<std::u16string> ProgramArguments(int, char**)
{
    return ArgumentsOfCommandLine(GetCommandLineW());
}

std::string ProgramName(int, char**)
{
    // The first word of the command line, as typed ("zorvex", "C:\Demo\zorvex.exe"), without
    // its quotes, its folder and the blanks after it.
    const std::wstring_view line = GetCommandLineW();
    std::wstring_view started = line.substr(0, line.size() - CommandLineTail(line).size());
    while (!started.empty() && (started.back() == L' ' || started.back() == L'\t'))
        started.remove_suffix(1);
    std::u16string name;
    for (const wchar_t c : started)
        if (c == L'\\' || c == L'/' || c == L':')
            name.clear();
        else if (c != L'"')
            name += char16_t(c);
    return name.empty() ? "zorvex.exe" : common::Utf16ToUtf8(name);
}

void ConnectConsole()
{
    // The console of the program that started us, when it has one (a prompt, zorvex.com): it
    // shows what we print where nobody redirected it, and sends us its Ctrl+C.
    const bool out = Usable(STD_OUTPUT_HANDLE), err = Usable(STD_ERROR_HANDLE);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
    // Our text is UTF-8.
    SetConsoleOutputCP(CP_UTF8);
}

void OpenLogConsole()
{
    // Started without a console and without redirection (a double-click): a console of our
    // own. Output that goes somewhere already stays there.
    const bool out = Usable(STD_OUTPUT_HANDLE), in = Usable(STD_INPUT_HANDLE);
    if (GetConsoleWindow() != nullptr || Usable(STD_ERROR_HANDLE) || !AllocConsole())
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!in)
        std::freopen("CONIN$", "r", stdin);
    std::freopen("CONOUT$", "w", stderr);
    for (std::FILE* stream : {stdout, stdin, stderr})
        std::setvbuf(stream, nullptr, _IONBF, 0);
    SetConsoleOutputCP(CP_UTF8);
}

bool ErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

void CatchStopRequests(void (*onStop)(int signal))
{
    stopHandler = onStop;
    InterlockedExchange(&stopRequest, 0);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int StopRequest()
{
    return int(stopRequest);
}

}  // namespace platform
