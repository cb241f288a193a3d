#pragma once
#include <string>

namespace platform {

// Relative data paths ("Data/Circle.fo") resolve against the folder holding the executable;
// absolute paths are kept as they are.
std::string DataPath(const std::string& relative);

}  // namespace platform
