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

void ConnectConsole() {}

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
