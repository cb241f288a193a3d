#pragma once
#include <string>

namespace common {
class Error;
}

namespace platform {

// One line on stderr for a data file that is missing or malformed, in the user's words:
//   ZORVEX: Data/Noise.dds: No such file or directory; playing without the grain.
// `file` is a data path (as given or as DataPath resolved it), `reason` what is wrong and
// `fallback` what the show does without the file. With the log on, `detail` (the whole chain of
// causes) follows as a log line.
void Warning(const std::string& file, const std::string& reason, const std::string& fallback,
             const std::string& detail = "");

// The innermost cause of `error` without its location prefixes ("No such file or directory",
// "line 3, column 7: Unrecognized character ..."), and the whole chain, newest first.
std::string ErrorCause(const common::Error& error);
std::string ErrorChain(const common::Error& error);

}  // namespace platform
