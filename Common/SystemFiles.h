#pragma once
// Files named by the program's own text: UTF-16 or UTF-8 inside the program, the system's form
// underneath (the bytes of the name on POSIX, the wide-character API on Windows). Files always
// open in binary mode, and a child process never inherits them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// A descriptor for reading, or -1 with errno set.
int OpenForReading(const std::u16string& path);
// Hands what the system still holds of the file to the disk.
void SyncFile(int fd);
// std::fopen for a UTF-8 name.
std::FILE* OpenFile(const std::string& utf8Name, const char* mode);

// A std::filesystem path from a UTF-8 name and back: a plain string would be taken in the ANSI
// code page on Windows.
inline std::filesystem::path PathFromUtf8(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace common
