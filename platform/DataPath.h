#pragma once
#include <string>

namespace platform {

// Relative data paths ("Data/Circle.fo") resolve against the folder holding the executable;
// absolute paths are kept as they are.
std::string DataPath(const std::string& relative);
// Replaces the folder that relative data paths resolve against (tests use the build's bin/).
void SetDataBase(const std::string& folder);

}  // namespace platform
