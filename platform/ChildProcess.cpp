/*
 * Ends a child process, collects its stderr text and builds command lines. The pipe stream and the
 * stderr file each become null once closed, so a later call finds nothing to close.
 */
#include "platform/ChildProcess.h"

namespace platform {

ChildProcess::~ChildProcess()
{
    if (Running()) {
        Kill();
        Wait();
    }
    if (errors_)
        std::fclose(errors_);
}

void ChildProcess::ReadErrors()
{
    errorOutput_.clear();
    if (!errors_)
        return;
    std::rewind(errors_);
    char buffer[4096];
    size_t n;
    // A flood of repeated lines says no more than its first 64 KiB.
    while ((n = std::fread(buffer, 1, sizeof buffer, errors_)) > 0 && errorOutput_.size() < (64u << 10))
        errorOutput_.append(buffer, n);
    std::fclose(errors_);
    errors_ = nullptr;
}

bool ChildProcess::CloseStream()
{
    // fclose writes out what is still buffered, so a failed last write shows up here; with no
    // stream open the result is true.
    const bool ok = !stream_ || std::fclose(stream_) == 0;
    stream_ = nullptr;
    return ok;
}

std::string QuoteCommandLine(const std::vector<std::string>& args)
{
    // Backslashes are literal except before a quote, where each pair stands for one backslash.
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty())
            line += ' ';
        // An empty argument needs quotes too, or it would vanish from the line.
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        size_t backslashes = 0;
        for (const char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // The extra backslash escapes the quote itself: one backslash before a quote becomes
            // three.
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        // Doubled, or a trailing backslash would escape the closing quote.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

}  // namespace platform
