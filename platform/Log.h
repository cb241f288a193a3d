#pragma once
#include <string>

// Diagnostic lines on stderr (loading steps, data files read, the renderer), switched on by the
// log console setting. Warnings about data files are always printed (Warning.h).
namespace platform {

void SetLogEnabled(bool enabled);
bool LogEnabled();
void LogLine(const std::string& line);  // only when enabled

}  // namespace platform
