#include "platform/DataPath.h"

#include <SDL.h>

namespace platform {

std::string DataPath(const std::string& relative)
{
    if (!relative.empty() && relative.front() == '/')
        return relative;
    static const std::string base = [] {
        char* path = SDL_GetBasePath();
        std::string folder = path ? path : "./";
        SDL_free(path);
        return folder;
    }();
    return base + relative;
}

}  // namespace platform
