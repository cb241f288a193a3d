/*
 * Runs a child program with one end of a pipe as its standard input or output and keeps the other
 * end as a C stream. Start stores the process handle and the stream; Kill only ends the process,
 * while Wait closes the stream, fetches the exit code and releases the handle. A Kill therefore
 * still needs a Wait after it.
 */
#include "platform/ChildProcess.h"

#include "platform/windows/SystemText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace platform {

std::string ChildProcess::Start(const std::vector<std::string>& args, ChildPipe pipe)
{
    const bool toChild = pipe == ChildPipe::ToInput;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, 0))
        return LastErrorText();
    const HANDLE theirs = toChild ? read : write;
    const HANDLE ours = toChild ? write : read;
    // Both ends were created inheritable. A child holding a copy of our write end would never see
    // its input end.
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = toChild ? theirs : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = toChild ? GetStdHandle(STD_OUTPUT_HANDLE) : theirs;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // CreateProcessW may write into the command line, so it gets a mutable buffer.
    std::wstring commandLine = WideText(QuoteCommandLine(args));
    PROCESS_INFORMATION process{};
    // No console window of its own, and out of our console's process group: Ctrl+C reaches only
    // the demo, which then stops the child.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                                        &process);
    const std::string why = started ? std::string() : LastErrorText();
    CloseHandle(theirs);
    if (!started) {
        CloseHandle(ours);
        return why;
    }
    CloseHandle(process.hThread);
    handle_ = reinterpret_cast<intptr_t>(process.hProcess);
    killed_ = false;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(ours), (toChild ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    stream_ = fd >= 0 ? _fdopen(fd, toChild ? "wb" : "rb") : nullptr;
    if (!stream_) {
        // Once made, the descriptor owns the pipe handle, so only one of the two is closed.
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(ours);
        Kill();
        Wait();
        return "cannot open the pipe";
    }
    return {};
}

void ChildProcess::Kill()
{
    if (!Running())
        return;
    TerminateProcess(reinterpret_cast<HANDLE>(handle_), 1);
    killed_ = true;
}

int ChildProcess::Wait()
{
    // Closed before the wait: a child reading until end of input could otherwise never exit.
    CloseStream();
    if (!Running())
        return -1;
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    // A killed child gives -1, not the 1 passed to TerminateProcess.
    const bool exited = GetExitCodeProcess(process, &code) && !killed_;
    CloseHandle(process);
    handle_ = NoChild;
    return exited ? int(code) : -1;
}

}  // namespace platform
