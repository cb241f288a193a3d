#include "Common/SystemFiles.h"

#include "Common/TextCodePage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

FileHandle OpenForReading(const std::u16string& path)
{
    // A name with an embedded NUL would silently open a shorter name.
    if (path.find(u'\0') != std::u16string::npos) {
        errno = EINVAL;
        return kNoFile;
    }
    const int fd = open(FileNameToBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    // A folder opens for reading; as a file it cannot be opened.
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        errno = EISDIR;
        return kNoFile;
    }
    return fd;
}

void CloseFile(FileHandle file)
{
    close(int(file));
}

int64_t ReadSome(FileHandle file, void* buffer, uint32_t n)
{
    ssize_t got;
    do {
        got = read(int(file), buffer, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

int64_t WriteSome(FileHandle file, const void* data, uint32_t n)
{
    ssize_t written;
    do {
        written = write(int(file), data, n);
    } while (written < 0 && errno == EINTR);
    return written;
}

int64_t SeekFile(FileHandle file, int64_t offset, int whence)
{
    return lseek(int(file), static_cast<off_t>(offset), whence);
}

bool TruncateFile(FileHandle file)
{
    const off_t position = lseek(int(file), 0, SEEK_CUR);
    return position >= 0 && ftruncate(int(file), position) == 0;
}

uint64_t FileSize(FileHandle file)
{
    struct stat info;
    return fstat(int(file), &info) == 0 ? uint64_t(info.st_size) : 0;
}

bool IsRegularFile(FileHandle file)
{
    struct stat info;
    return fstat(int(file), &info) == 0 && S_ISREG(info.st_mode);
}

void SyncFile(FileHandle file)
{
    fsync(int(file));
}

uint32_t LastSystemError()
{
    return uint32_t(errno);
}

std::u16string SystemErrorText(uint32_t code)
{
    // strerrordesc_np gives the plain English text and nothing for an unknown code; the
    // browser's C library (musl) has only strerror.
#ifdef __GLIBC__
    const char* text = strerrordesc_np(int(code));
#else
    const char* text = std::strerror(int(code));
    // The texts a C library gives every unknown code.
    if (text && (std::string_view(text) == "No error information" || std::string_view(text) == "Unknown error"))
        text = nullptr;
#endif
    return text ? Utf8ToUtf16(text) : std::u16string();
}

std::FILE* OpenFile(const std::string& utf8Name, const char* mode)
{
    // "e": close-on-exec, so ffmpeg started during a capture holds none of our files.
    return std::fopen(utf8Name.c_str(), (std::string(mode) + "e").c_str());
}

}  // namespace common
