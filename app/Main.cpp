/*
 * Connects the console first, answers an information option with exit code 0, and otherwise
 * returns RunDemo's result.
 */
#include "app/Shell.h"
#include "app/Usage.h"
#include "platform/Console.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::ConnectConsole();
    const std::vector<std::u16string> arguments = platform::ProgramArguments(argc, argv);
    if (PrintInformationOption(arguments, platform::ProgramName(argc, argv)))
        return 0;
    return RunDemo(arguments);
}
