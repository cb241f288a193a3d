#include "app/PartialFile.h"

#include <filesystem>

std::string PartialPath(const std::string& path)
{
    const std::filesystem::path target(path);
    return (target.parent_path() / ("." + target.stem().string() + ".partial" + target.extension().string())).string();
}
