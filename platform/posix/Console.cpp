/*
 * Turns the command line into UTF-16 arguments and a program name, and records stop signals for
 * code that polls. The handler stores the number of the first signal for StopRequest to report and
 * passes every signal on to the function given to CatchStopRequests.
 */
#include "platform/Console.h"

#include "Common/TextCodePage.h"

#include <csignal>
#include <unistd.h>

namespace platform {

std::vector<std::u16string> ProgramArguments(int argc, char** argv)
{
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(common::FileNameToUtf16(argv[i]));
    return arguments;
}

std::string ProgramName(int argc, char** argv)
{
    const std::string started = argc > 0 && argv[0] ? argv[0] : "";
    // Without a slash, npos + 1 wraps to 0 and the whole string is kept.
    const std::string name = started.substr(started.find_last_of('/') + 1);
    return name.empty() ? "zorvex" : name;
}

namespace {

void (*stopHandler)(int) = nullptr;
volatile std::sig_atomic_t stopRequest = 0;

void OnStopSignal(int signal)
{
    if (stopRequest == 0)
        stopRequest = signal;
    stopHandler(signal);
}

}  // namespace

void ConnectConsole()
{
    // A write to a closed pipe (`zorvex ... | head -c 1`) fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
}

void OpenLogConsole() {}

bool ErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

void CatchStopRequests(void (*onStop)(int signal))
{
    // Set before the handlers are installed, because OnStopSignal calls through it.
    stopHandler = onStop;
    stopRequest = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);  // the terminal was closed
}

int StopRequest()
{
    return stopRequest;
}

}  // namespace platform
