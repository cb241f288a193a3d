#include "Common/SystemFiles.h"

#include "Common/TextCodePage.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace common {

namespace {

const wchar_t* Wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

int OpenForReading(const std::u16string& path)
{
    const int fd = _wopen(Wide(path), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    // A folder cannot be opened here at all ("permission denied"); say what it is, as POSIX does.
    const DWORD attributes = fd < 0 && errno == EACCES ? GetFileAttributesW(Wide(path)) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        errno = EISDIR;
    return fd;
}

void SyncFile(int fd)
{
    _commit(fd);
}

std::FILE* OpenFile(const std::string& utf8Name, const char* mode)
{
    // "b": text mode would turn every 0x0A written into 0x0D 0x0A; "N": not inherited.
    const std::u16string wideMode = FileNameToUtf16(std::string(mode) + "bN");
    return _wfopen(Wide(FileNameToUtf16(utf8Name)), Wide(wideMode));
}

}  // namespace common
