#pragma once
#include <string>
#include <vector>

struct Settings;

// Settles the display from the command line, then Config.dat, then the dialog. False means the
// program stops (any message has been shown).
bool Configure(const std::vector<std::u16string>& arguments);
bool ParseCommandLine(Settings& settings, const std::vector<std::u16string>& arguments);
bool RunConfigDialog();
