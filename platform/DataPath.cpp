#include "platform/DataPath.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

std::string& BaseFolder()
{
    static std::string base = [] {
        char* path = SDL_GetBasePath();
        std::string folder = path ? path : "./";
        SDL_free(path);
        return folder;
    }();
    return base;
}

}  // namespace

void SetDataBase(const std::string& folder)
{
    BaseFolder() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string DataPath(const std::string& relative)
{
    if (!relative.empty() && relative.front() == '/')
        return relative;
    return BaseFolder() + relative;
}

bool ReadDataFile(const std::string& relative, std::vector<uint8_t>& bytes, std::string& reason)
{
    FILE* file = std::fopen(DataPath(relative).c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    if (failed)
        reason = std::strerror(errno);
    std::fclose(file);
    return !failed;
}

}  // namespace platform
