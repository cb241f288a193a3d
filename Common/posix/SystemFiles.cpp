#include "Common/SystemFiles.h"

#include "Common/TextCodePage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

// A name with an embedded NUL would silently open a shorter name.
bool HoldsNul(const std::u16string& path)
{
    if (path.find(u'\0') == std::u16string::npos)
        return false;
    errno = EINVAL;
    return true;
}

// What a file that is not a regular one is, in a refusal's words.
std::u16string KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return u"a named pipe (FIFO)";
    if (S_ISCHR(mode))
        return u"a character device";
    if (S_ISBLK(mode))
        return u"a block device";
    if (S_ISSOCK(mode))
        return u"a socket";
    return u"a special file";
}

// A folder opens for reading; as a file it cannot be opened.
int RefuseFolder(int fd, const struct stat& info)
{
    if (!S_ISDIR(info.st_mode))
        return fd;
    close(fd);
    errno = EISDIR;
    return -1;
}

}  // namespace

FileHandle OpenForReading(const std::u16string& path)
{
    if (HoldsNul(path))
        return kNoFile;
    const int fd = open(FileNameToBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    return fd >= 0 && fstat(fd, &info) == 0 ? RefuseFolder(fd, info) : fd;
}

FileHandle OpenRegularForReading(const std::u16string& path, std::u16string& otherKind)
{
    otherKind.clear();
    if (HoldsNul(path))
        return kNoFile;
    const std::string name = FileNameToBytes(path);
    // Looked at before the open, which a FIFO or a device would hold up or act on.
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        otherKind = KindOf(info.st_mode);
        return kNoFile;
    }
    // Not waiting either on what may have taken the file's place since; the descriptor decides.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return kNoFile;
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return kNoFile;
    }
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        close(fd);
        otherKind = KindOf(info.st_mode);
        return kNoFile;
    }
    if (RefuseFolder(fd, info) < 0)
        return kNoFile;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
