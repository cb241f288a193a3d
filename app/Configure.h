#pragma once
#include <string>
#include <vector>

struct Settings;
namespace common {
class CmdLineParser;
}

// Settles the display from the command line, then Config.dat, then the dialog. False means the
// program stops (any message has been shown). `beforeAsking` runs once the command line is read
// and before Config.dat or the dialog: false from it stops the program there.
bool Configure(const std::vector<std::u16string>& arguments, bool (*beforeAsking)() = nullptr);
bool ParseCommandLine(Settings& settings, const std::vector<std::u16string>& arguments);
// Registers the program's options (ids 1 and up, below 100) with a parser.
void AddProgramOptions(common::CmdLineParser& parser);
