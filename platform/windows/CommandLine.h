#pragma once
// The command line Windows hands a program: one text, the program's name first.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text after the program's name, read as the C runtime reads that name: double quotes
// toggle quoting (no escapes), and the name ends at the first blank outside quotes; the blanks
// after it are skipped.
inline std::wstring_view CommandLineTail(std::wstring_view line)
{
    size_t i = 0;
    for (bool quoted = false; i < line.size() && (quoted || (line[i] != L' ' && line[i] != L'\t')); ++i)
        if (line[i] == L'"')
            quoted = !quoted;
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t'))
        ++i;
    return line.substr(i);
}

// The arguments after the program's name, split by the command-line parser's own rules.
std::vector<std::u16string> ArgumentsOfCommandLine(std::wstring_view commandLine);

}  // namespace platform
