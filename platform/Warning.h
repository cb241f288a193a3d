#pragma once
#include <string>

namespace platform {

// One line on stderr for a data file that is missing or malformed: "Warning: <file>: <reason>".
void Warning(const std::string& file, const std::string& reason);

}  // namespace platform
