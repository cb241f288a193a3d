#include "platform/Warning.h"

#include <cstdio>

namespace platform {

void Warning(const std::string& file, const std::string& reason)
{
    // Driver logs come in several lines; the warning stays one line so logs remain greppable.
    std::string line;
    for (char c : reason) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += " | ";
            continue;
        }
        line += c;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '|'))
        line.pop_back();
    std::fprintf(stderr, "Warning: %s: %s\n", file.c_str(), line.c_str());
}

}  // namespace platform
