// zorvex.com, beside zorvex.exe: what a command prompt runs for "zorvex" (cmd and PowerShell
// take .com before .exe). zorvex.exe is a Windows program, which a prompt neither waits for nor
// takes an exit status from; this console program starts it with the same command line and
// the same standard handles, so that it prints into this console or wherever the output was
// redirected, waits for it and ends with its exit status.
#include "Common/SystemFiles.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// Ctrl+C reaches zorvex.exe as well (it attaches to this console), which ends the show itself;
// the launcher waits for its status.
BOOL WINAPI KeepWaiting(DWORD)
{
    return TRUE;
}

}  // namespace

int main()
{
    std::wstring program(MAX_PATH, L'\0');
    DWORD length;
    while ((length = GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()))) == program.size())
        program.resize(program.size() * 2);
    program.resize(length);
    program.replace(program.find_last_of(L'.'), std::wstring::npos, L".exe");

    // The command line as given, the program's name included, so that zorvex.exe names itself
    // as it was typed; the arguments follow unchanged.
    std::wstring commandLine = GetCommandLineW();
    SetConsoleCtrlHandler(KeepWaiting, TRUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const std::u16string why = common::SystemErrorText(common::LastSystemError());
        std::fwprintf(stderr, L"ZORVEX: cannot start %ls: %ls", program.c_str(),
                      reinterpret_cast<const wchar_t*>(why.c_str()));
        return 255;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return int(status);
}
