#pragma once
#include <string>
#include <vector>

// --help and --version: printed on stdout before anything else runs. True when one was given.
bool PrintInformationOption(const std::vector<std::u16string>& arguments);
