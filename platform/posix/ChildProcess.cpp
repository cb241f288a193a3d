#include "platform/ChildProcess.h"

#include "platform/Console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// The child gets its own process group, so that Ctrl+C in a terminal reaches only the demo,
// which then stops it.
std::string ChildProcess::Start(const std::vector<std::string>& args, ChildPipe pipe)
{
    const bool toChild = pipe == ChildPipe::ToInput;
    if (toChild)
        std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading shows as a write error, not a dead program
    const std::string program = args.empty() ? std::string() : FindProgram(args[0]);
    if (program.empty())
        return std::strerror(ENOENT);
    // Everything the child needs is made before the fork: after it, the child only calls what is
    // safe in a copy of a process with other threads.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2], report[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::strerror(errno);
    if (pipe2(report, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return why;
    }
    errors_ = std::tmpfile();
    if (errors_)
        fcntl(fileno(errors_), F_SETFD, FD_CLOEXEC);
    const int theirs = toChild ? fds[0] : fds[1];
    const int ours = toChild ? fds[1] : fds[0];
    const int errorFd = errors_ ? fileno(errors_) : -1;
#ifdef __linux__
    const pid_t parent = getpid();
#endif
    // In the browser fork fails: it starts no programs, and the capture code never asks it to.
    const pid_t child = fork();
    if (child == 0) {
#ifdef __linux__
        // Killed when our program ends, however it ends (strictly: when the thread that started
        // it ends, which is the main thread); if it ended already, do not start.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
#endif
        setpgid(0, 0);
        dup2(theirs, toChild ? STDIN_FILENO : STDOUT_FILENO);
        if (errorFd >= 0)
            dup2(errorFd, STDERR_FILENO);
        execve(program.c_str(), argv.data(), environ);
        const int why = errno;
        (void)!write(report[1], &why, sizeof why);
        _exit(127);
    }
    const int forkError = errno;
    close(theirs);
    close(report[1]);
    int execError = child < 0 ? forkError : 0;
    if (child > 0) {
        ssize_t n;
        while ((n = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
        }
        if (n <= 0)
            execError = 0;  // the pipe closed on exec: the program runs
    }
    close(report[0]);
    if (execError != 0) {
        close(ours);
        if (child > 0)
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        ReadErrors();
        return std::strerror(execError);
    }
    handle_ = child;
    killed_ = false;
    stream_ = fdopen(ours, toChild ? "wb" : "rb");
    if (!stream_) {
        const std::string why = std::strerror(errno);
        close(ours);
        Kill();
        Wait();
        return why;
    }
    return {};
}

void ChildProcess::Kill()
{
    if (!Running())
        return;
    kill(pid_t(handle_), SIGKILL);
    killed_ = true;
}

bool ChildProcess::ReadOutput(std::string& out)
{
    if (!stream_)
        return true;
    // Read in short waits, so that a stop request is seen however slowly the child writes.
    pollfd ours{fileno(stream_), POLLIN, 0};
    char buffer[4096];
    for (;;) {
        if (StopRequest()) {
            Kill();
            return false;
        }
        const int ready = poll(&ours, 1, 20);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const ssize_t n = ready > 0 ? read(ours.fd, buffer, sizeof buffer) : -1;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        out.append(buffer, size_t(n));
    }
}

int ChildProcess::Wait()
{
    CloseStream();
    endSignal_.clear();
    if (!Running())
        return -1;
    int status = 0;
    // A child that is stopped or takes its time ends at a stop request: looked at every 10 ms.
    for (;;) {
        const pid_t ended = waitpid(pid_t(handle_), &status, WNOHANG);
        if (ended == pid_t(handle_) || (ended < 0 && errno != EINTR))
            break;
        if (StopRequest() && !killed_)
            Kill();
        usleep(10000);
    }
    handle_ = NoChild;
    ReadErrors();
    if (WIFSIGNALED(status) && !killed_)
        endSignal_ = "signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status));
    return WIFEXITED(status) && !killed_ ? WEXITSTATUS(status) : -1;
}

int64_t OwnProcessId()
{
    return getpid();
}

}  // namespace platform
