#include "Common/SystemFiles.h"

#include "Common/TextCodePage.h"

#include <windows.h>

namespace common {

namespace {

const wchar_t* Wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

HANDLE Handle(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

}  // namespace

FileHandle OpenForReading(const std::u16string& path)
{
    // A name with an embedded NUL would silently open a shorter name.
    if (path.find(u'\0') != std::u16string::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return kNoFile;
    }
    // Not inherited by a child process; a folder fails here with "access denied".
    const HANDLE handle = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return reinterpret_cast<FileHandle>(handle);
}

FileHandle OpenRegularForReading(const std::u16string& path, std::u16string& otherKind)
{
    otherKind.clear();
    // Opening a device or a pipe does not wait here; what it is shows once it is open.
    const FileHandle file = OpenForReading(path);
    if (file == kNoFile)
        return kNoFile;
    switch (GetFileType(Handle(file))) {
    case FILE_TYPE_DISK: return file;
    case FILE_TYPE_CHAR: otherKind = u"a character device"; break;
    case FILE_TYPE_PIPE: otherKind = u"a pipe"; break;
    default: otherKind = u"a special file"; break;
    }
    CloseFile(file);
    return kNoFile;
}

void CloseFile(FileHandle file)
{
    CloseHandle(Handle(file));
}

int64_t ReadSome(FileHandle file, void* buffer, uint32_t n)
{
    DWORD got = 0;
    if (ReadFile(Handle(file), buffer, n, &got, nullptr))
        return got;
    // The writing end of a pipe closed: its end, not a failure.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

int64_t WriteSome(FileHandle file, const void* data, uint32_t n)
{
    DWORD written = 0;
    return WriteFile(Handle(file), data, n, &written, nullptr) ? int64_t(written) : -1;
}

int64_t SeekFile(FileHandle file, int64_t offset, int whence)
{
    const DWORD method = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    return SetFilePointerEx(Handle(file), distance, &position, method) ? position.QuadPart : -1;
}

bool TruncateFile(FileHandle file)
{
    return SetEndOfFile(Handle(file)) != 0;
}

uint64_t FileSize(FileHandle file)
{
    LARGE_INTEGER size;
    return GetFileSizeEx(Handle(file), &size) ? uint64_t(size.QuadPart) : 0;
}

bool IsRegularFile(FileHandle file)
{
    return GetFileType(Handle(file)) == FILE_TYPE_DISK;
}

void SyncFile(FileHandle file)
{
    FlushFileBuffers(Handle(file));
}

uint32_t LastSystemError()
{
    return GetLastError();
}

std::u16string SystemErrorText(uint32_t code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                            FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(reinterpret_cast<const char16_t*>(text), text ? length : 0);
    LocalFree(text);
    return message;
}

std::FILE* OpenFile(const std::string& utf8Name, const char* mode)
{
    // "b": text mode would turn every 0x0A written into 0x0D 0x0A; "N": not inherited.
    const std::u16string wideMode = FileNameToUtf16(std::string(mode) + "bN");
    return _wfopen(Wide(FileNameToUtf16(utf8Name)), Wide(wideMode));
}

}  // namespace common
