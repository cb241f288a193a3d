#pragma once
#include <string>

// Diagnostic lines on stderr (loading steps, data files read, the renderer), switched on by the
// log console setting. Warnings about data files are always printed (Warning.h).
namespace platform {

void SetLogEnabled(bool enabled);
bool LogEnabled();
void LogLine(const std::string& line);  // only when enabled
// A line in the log's form whatever the setting, for callers that decide themselves (before
// the setting is applied, configuration knows it only from its own record).
void ConsoleLine(const std::string& line);

}  // namespace platform
