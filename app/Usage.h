#pragma once
#include <string>
#include <vector>

// --help (-h) and --version: printed on stdout before anything else runs. True when one was
// given as an option of its own, not as another option's value. The usage names the program as
// it was started (`programName`: zorvex, zorvex.exe).
bool PrintInformationOption(const std::vector<std::u16string>& arguments, const std::string& programName);
