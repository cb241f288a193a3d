/*
 * Keeps one process-wide switch, off at start, which LogLine checks before handing its line to
 * ConsoleLine, which prints regardless.
 */
#include "platform/Log.h"

#include <cstdio>

namespace platform {

namespace {
bool logEnabled = false;
}

void SetLogEnabled(bool enabled)
{
    logEnabled = enabled;
}
bool LogEnabled()
{
    return logEnabled;
}

void LogLine(const std::string& line)
{
    if (logEnabled)
        ConsoleLine(line);
}

void ConsoleLine(const std::string& line)
{
    std::fprintf(stderr, "ZORVEX: %s\n", line.c_str());
}

}  // namespace platform
