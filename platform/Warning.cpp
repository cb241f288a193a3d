/*
 * Builds the text of a warning about a data file and prints it on stderr. Callers turn a caught
 * error into a reason with ErrorCause and into a detail with ErrorChain; Warning then flattens
 * both to one line, and the detail goes to the log rather than to the user.
 */
#include "platform/Warning.h"

#include "Common/Error.h"
#include "Common/TextCodePage.h"
#include "platform/DataPath.h"
#include "platform/Log.h"

#include <cstdio>

namespace platform {

namespace {

// Driver logs and error chains come in several lines; a warning stays one line so logs remain
// greppable.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        // Dropping the CR makes CRLF text split at its LF alone.
        if (c == '\r')
            continue;
        if (c == '\n') {
            // Blank lines add no second separator: "a\n\nb" becomes "a | b".
            if (!line.empty() && line.back() != ' ')
                line += " | ";
            continue;
        }
        line += c;
    }
    // Trailing full stops go too, since Warning puts its own punctuation after the reason.
    while (!line.empty() && (line.back() == ' ' || line.back() == '|' || line.back() == '.'))
        line.pop_back();
    return line;
}

// "[Files,81] text" and "(Win32Error,2) text" lose their bracketed prefix.
std::string WithoutPrefix(std::string text)
{
    // The order matters: "[Files,81] (Win32Error,2) text" loses both prefixes, the reverse order
    // just the second.
    for (const char* open : {"[", "(Win32Error,"}) {
        const std::string prefix = open;
        const char close = prefix == "[" ? ']' : ')';
        if (text.compare(0, prefix.size(), prefix) == 0) {
            const size_t end = text.find(close);
            if (end != std::string::npos)
                text.erase(0, end + 1 + (end + 1 < text.size() && text[end + 1] == ' '));
        }
    }
    return text;
}

}  // namespace

void Warning(const std::string& file, const std::string& reason, const std::string& fallback, const std::string& detail)
{
    const std::string shown = DataRelative(file);
    std::fprintf(stderr, "ZORVEX: %s: %s; %s.\n", shown.c_str(), OneLine(reason).c_str(), fallback.c_str());
    if (!detail.empty())
        LogLine(shown + ": " + OneLine(detail));
}

std::string ErrorCause(const common::Error& error)
{
    if (error.messages.empty())
        return "unknown error";
    std::string cause = WithoutPrefix(common::Utf16ToUtf8(error.messages.front()));
    // "Tokenizer(row=3, col=7, char=20) message" reads as "line 3, column 7: message".
    unsigned row = 0, col = 0, index = 0;
    int used = 0;
    // %n isn't counted in sscanf's result, so `used` above 0 is what proves that the closing
    // bracket matched as well.
    if (std::sscanf(cause.c_str(), "Tokenizer(row=%u, col=%u, char=%u) %n", &row, &col, &index, &used) == 3 && used > 0)
        cause = "line " + std::to_string(row) + ", column " + std::to_string(col) + ": " + cause.substr(size_t(used));
    return cause;
}

std::string ErrorChain(const common::Error& error)
{
    return common::Utf16ToUtf8(error.Join(u"", u" / "));
}

}  // namespace platform
