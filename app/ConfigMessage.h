#pragma once
// How configuration failures reach the user: the message in a box captioned "ZORVEX" and on
// stderr, the same text in both; the notes that explain it follow on stderr only, as log lines,
// and only with the log console on as the settings stand when the message is shown.
#include <string>
#include <vector>

struct Settings;
namespace common {
class Error;
}

// The error's messages, newest first, one per line; then its notes, newest first.
void ShowConfigError(const common::Error& error, const Settings& settings);
// Notes without a message (what a dialog that cannot act would say).
void LogConfigNotes(const std::vector<std::u16string>& notes, const Settings& settings);
