#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Relative data paths ("Data/Circle.fo") resolve against the folder holding the executable;
// absolute paths are kept as they are.
std::string DataPath(const std::string& relative);
// Replaces the folder that relative data paths resolve against (tests use the build's bin/).
void SetDataBase(const std::string& folder);

// Reads a whole data file (path resolved as above). False with the system's reason otherwise.
bool ReadDataFile(const std::string& relative, std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace platform
