#pragma once
// Files named by the program's own text: UTF-16 or UTF-8 inside the program, the system's form
// underneath (the bytes of the name on POSIX, the wide-character API on Windows). Files always
// open in binary mode, and a child process never inherits them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// An open file: a descriptor on POSIX, a handle on Windows. A call that fails returns kNoFile,
// -1 or false and leaves the system's error code for Win32Error.
using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

// An existing file for reading; a folder, or a name holding a NUL, is refused.
FileHandle OpenForReading(const std::u16string& path);
// The same for a file that must be a regular one, as every data file: anything else is refused
// without waiting on it (opening a FIFO waits for a writer, and a device may never end), with
// kNoFile and `otherKind` naming what it is ("a named pipe (FIFO)"); other failures leave
// `otherKind` empty and the system's error code.
FileHandle OpenRegularForReading(const std::u16string& path, std::u16string& otherKind);
void CloseFile(FileHandle file);
// What one call reads or writes (0 read at the end), or -1.
int64_t ReadSome(FileHandle file, void* buffer, uint32_t n);
int64_t WriteSome(FileHandle file, const void* data, uint32_t n);
// The new position, or -1; `whence` is SEEK_SET, SEEK_CUR or SEEK_END.
int64_t SeekFile(FileHandle file, int64_t offset, int whence);
// Cuts the file at its current position.
bool TruncateFile(FileHandle file);
// The size in bytes (0 when the system cannot tell), and whether the file is one on a disk
// rather than a pipe, socket or device.
uint64_t FileSize(FileHandle file);
bool IsRegularFile(FileHandle file);
// Hands what the system still holds of the file to the disk.
void SyncFile(FileHandle file);

// The calling thread's last system error (errno on POSIX, GetLastError on Windows), and the
// system's text for a code, exactly as the system words it (empty when it has none).
uint32_t LastSystemError();
std::u16string SystemErrorText(uint32_t code);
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
