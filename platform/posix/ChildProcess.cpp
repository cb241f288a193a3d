/*
 * Runs another program with one pipe to its input or from its output, held here as a stdio stream.
 * Start returns an empty string on success and the system's error text otherwise. Wait must follow
 * to reap the child, with Kill before it when the child should not finish by itself.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

// The child gets its own process group, so that Ctrl+C in a terminal reaches only the demo,
// which then stops it.
std::string ChildProcess::Start(const std::vector<std::string>& args, ChildPipe pipe)
{
    const bool toChild = pipe == ChildPipe::ToInput;
    if (toChild)
        std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading shows as a write error, not a dead program
    // argv needs writable strings; the copies stay untouched while it points into them.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0)
        return std::strerror(errno);
    const int theirs = toChild ? fds[0] : fds[1];
    const int ours = toChild ? fds[1] : fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, toChild ? STDIN_FILENO : STDOUT_FILENO);
    // A child that kept our end of its input pipe would never see end of file.
    posix_spawn_file_actions_addclose(&actions, ours);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int result = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy of the child's end left open, reading its output would never end.
    close(theirs);
    if (result != 0) {
        close(ours);
        // posix_spawnp returns its error number instead of setting errno.
        return std::strerror(result);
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

int ChildProcess::Wait()
{
    // Closing comes first: a child reading its input needs the end of file to finish, or the wait
    // could last forever.
    CloseStream();
    if (!Running())
        return -1;
    int status = 0;
    while (waitpid(pid_t(handle_), &status, 0) < 0 && errno == EINTR) {
    }
    handle_ = NoChild;
    // A killed child, or one ended by a signal, gives -1.
    return WIFEXITED(status) && !killed_ ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
