#include "Common/SystemFiles.h"

#include "Common/TextCodePage.h"

#include <fcntl.h>
#include <unistd.h>

namespace common {

int OpenForReading(const std::u16string& path)
{
    return open(FileNameToBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
}

void SyncFile(int fd)
{
    fsync(fd);
}

std::FILE* OpenFile(const std::string& utf8Name, const char* mode)
{
    // "e": close-on-exec, so ffmpeg started during a capture holds none of our files.
    return std::fopen(utf8Name.c_str(), (std::string(mode) + "e").c_str());
}

}  // namespace common
