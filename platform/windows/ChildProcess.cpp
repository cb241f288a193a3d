#include "platform/ChildProcess.h"

#include "platform/Console.h"

#include "platform/windows/SystemText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

// One job for every child: it kills them when its last handle closes, which is when our program
// ends, however it ends.
HANDLE ChildJob()
{
    static const HANDLE job = [] {
        const HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created && !SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            CloseHandle(created);
            return HANDLE(nullptr);
        }
        return created;
    }();
    return job;
}

// An anonymous file in the temporary folder, gone once closed, that the child inherits as its
// stderr.
std::FILE* OpenErrorFile(SECURITY_ATTRIBUTES& inheritable)
{
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"zvx", 0, name))
        return nullptr;
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    std::FILE* stream = fd >= 0 ? _fdopen(fd, "w+b") : nullptr;
    if (!stream) {
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(file);
    }
    return stream;
}

}  // namespace

std::string ChildProcess::Start(const std::vector<std::string>& args, ChildPipe pipe)
{
    const bool toChild = pipe == ChildPipe::ToInput;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, 0))
        return LastErrorText();
    const HANDLE theirs = toChild ? read : write;
    const HANDLE ours = toChild ? write : read;
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    errors_ = OpenErrorFile(inheritable);
    const HANDLE errorHandle = errors_ ? reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(errors_)))
                                       : GetStdHandle(STD_ERROR_HANDLE);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = toChild ? theirs : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = toChild ? GetStdHandle(STD_OUTPUT_HANDLE) : theirs;
    startup.hStdError = errorHandle;
    std::wstring commandLine = WideText(QuoteCommandLine(args));
    PROCESS_INFORMATION process{};
    // No console window of its own, and out of our console's process group: Ctrl+C reaches only
    // the demo, which then stops the child. It starts suspended, so that it runs only inside the
    // job.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED, nullptr,
                                        nullptr, &startup, &process);
    const std::string why = started ? std::string() : LastErrorText();
    CloseHandle(theirs);
    if (errors_)
        SetHandleInformation(errorHandle, HANDLE_FLAG_INHERIT, 0);  // this child's only
    if (!started) {
        CloseHandle(ours);
        ReadErrors();
        return why;
    }
    if (const HANDLE job = ChildJob())
        AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    handle_ = reinterpret_cast<intptr_t>(process.hProcess);
    killed_ = false;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(ours), (toChild ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    stream_ = fd >= 0 ? _fdopen(fd, toChild ? "wb" : "rb") : nullptr;
    if (!stream_) {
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

bool ChildProcess::ReadOutput(std::string& out)
{
    if (!stream_)
        return true;
    // Looked at in short waits, so that a stop request is seen however slowly the child writes.
    const HANDLE ours = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
    char buffer[4096];
    for (;;) {
        if (StopRequest()) {
            Kill();
            return false;
        }
        DWORD waiting = 0, n = 0;
        if (!PeekNamedPipe(ours, nullptr, 0, nullptr, &waiting, nullptr))
            return true;  // the child closed its end
        if (waiting == 0) {
            Sleep(20);
            continue;
        }
        if (!ReadFile(ours, buffer, waiting < sizeof buffer ? waiting : DWORD(sizeof buffer), &n, nullptr) || n == 0)
            return true;
        out.append(buffer, n);
    }
}

int ChildProcess::Wait()
{
    CloseStream();
    endSignal_.clear();
    if (!Running())
        return -1;
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    // A child that takes its time ends at a stop request: looked at every 10 ms.
    while (WaitForSingleObject(process, 10) == WAIT_TIMEOUT)
        if (StopRequest() && !killed_)
            Kill();
    DWORD code = 0;
    const bool exited = GetExitCodeProcess(process, &code) && !killed_;
    CloseHandle(process);
    handle_ = NoChild;
    ReadErrors();
    return exited ? int(code) : -1;
}

std::string FindProgram(const std::string& name)
{
    // The folders CreateProcessW looks in for a program named without one.
    const std::wstring wide = WideText(name);
    wchar_t found[MAX_PATH + 1];
    const DWORD length = SearchPathW(nullptr, wide.c_str(), L".exe", MAX_PATH + 1, found, nullptr);
    if (length == 0 || length > MAX_PATH)
        return {};
    const std::wstring path(found, length);
    return common::Utf16ToUtf8(std::u16string(path.begin(), path.end()));
}

int64_t OwnProcessId()
{
    return int64_t(GetCurrentProcessId());
}

}  // namespace platform
