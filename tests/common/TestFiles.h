#pragma once
// Helpers shared by the common library's tests: scratch files and error lines.
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/SystemFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testfiles {

// A scratch folder per test program, removed at exit.
inline const std::filesystem::path& Folder()
{
    struct Scratch {
        std::filesystem::path path;
        Scratch()
        {
            path = std::filesystem::temp_directory_path() / ("zorvex-common-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Scratch() { std::filesystem::remove_all(path); }
    };
    static const Scratch scratch;
    return scratch.path;
}

inline std::u16string Write(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = Folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.u16string();
}

// "[Module,line] text" -> "Module: text"; unlocated lines stay as they are.
inline std::u16string Unlocated(const std::u16string& line)
{
    if (line.empty() || line[0] != u'[')
        return line;
    const size_t close = line.find(u"] ");
    const size_t comma = line.find(u',');
    const size_t nameEnd = comma < close ? comma : close;
    return line.substr(1, nameEnd - 1) + u": " + line.substr(close + 2);
}

inline std::vector<std::u16string> Lines(const common::Error& e)
{
    std::vector<std::u16string> lines;
    for (const std::u16string& line : e.messages)
        lines.push_back(Unlocated(line));
    return lines;
}

// The first line of a Win32Error: the code is errno on POSIX, the last error on Windows.
inline std::u16string SystemLine(uint32_t posixCode, uint32_t windowsCode)
{
#ifdef _WIN32
    const uint32_t code = windowsCode;
    (void)posixCode;
#else
    const uint32_t code = posixCode;
    (void)windowsCode;
#endif
    return u"(Win32Error," + common::UintToStr(code) + u") " + common::SystemErrorText(code);
}

}  // namespace testfiles
