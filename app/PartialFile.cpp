/*
 * Builds the hidden sibling name from stem and extension: out/show.mp4 becomes
 * out/.show.partial.mp4, still in the same folder.
 */
#include "app/PartialFile.h"

#include "Common/SystemFiles.h"

#include <filesystem>

std::string PartialPath(const std::string& path)
{
    const std::filesystem::path target = common::PathFromUtf8(path);
    return common::Utf8FromPath(target.parent_path() /
                                (u8"." + target.stem().u8string() + u8".partial" + target.extension().u8string()));
}
