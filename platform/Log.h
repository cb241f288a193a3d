#pragma once
#include <string>

// Diagnostic lines on stderr (loading steps, data files read, the renderer), switched on by the
// log console setting. Warnings are not diagnostics: they are always printed.
namespace platform {

void SetLogEnabled(bool enabled);
bool LogEnabled();
void LogLine(const std::string& line);      // only when enabled
void WarningLine(const std::string& line);  // always

}  // namespace platform
