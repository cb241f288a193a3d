#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLock::Result FileLock::Lock(const std::string& utf8Name, std::string& why)
{
    Release();
    // A holder removes the file before it lets go: a lock taken on a file that is no longer the
    // one under the name is worthless, so look again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = open(utf8Name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            why = std::strerror(errno);
            return Result::Failed;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            if (error == EWOULDBLOCK)
                return Result::Busy;
            why = std::strerror(error);
            return Result::Failed;
        }
        struct stat held {
        }, named{};
        if (fstat(fd, &held) == 0 && stat(utf8Name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            handle_ = fd;
            name_ = utf8Name;
            return Result::Locked;
        }
        close(fd);
    }
    return Result::Busy;
}

void FileLock::Release()
{
    if (handle_ < 0)
        return;
    unlink(name_.c_str());
    close(int(handle_));
    handle_ = -1;
}

}  // namespace platform
