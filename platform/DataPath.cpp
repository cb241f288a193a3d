#include "platform/DataPath.h"

#include <SDL.h>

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

}  // namespace platform
