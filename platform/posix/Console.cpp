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
    const std::string name = started.substr(started.find_last_of('/') + 1);
    return name.empty() ? "zorvex" : name;
}

void ConnectConsole() {}

void OpenLogConsole() {}

bool ErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

void CatchStopRequests(void (*onStop)(int signal))
{
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);  // the terminal was closed
}

}  // namespace platform
