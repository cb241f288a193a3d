/*
 * Turns relative data paths into full ones and reads data files through them. One base folder,
 * held in BaseFolder, is shared by all the path functions: it is worked out on first use, and
 * SetDataBase overwrites it. Paths are joined as plain text, so the base must end in a separator.
 */
#include "platform/DataPath.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include "Common/Error.h"
#include "Common/Files.h"
#include "Common/SystemFiles.h"
#include "Common/TextCodePage.h"
#include "platform/Warning.h"

#include <filesystem>

namespace platform {

namespace {

std::string& BaseFolder()
{
#ifdef __EMSCRIPTEN__
    // The page's data package puts Data/ at the root of the browser's file system.
    static std::string base = "/";
#else
    static std::string base = [] {
        char* path = SDL_GetBasePath();
        // Copied before SDL_free releases the buffer; SDL_GetBasePath may return null, and the
        // current folder then serves.
        const std::string folder = path ? path : "./";
        SDL_free(path);
        return FindDataBase(folder);
    }();
#endif
    return base;
}

bool HasData(const std::string& folder)
{
    // With an error code, a folder that cannot be examined counts as having no data instead of
    // throwing.
    std::error_code ignored;
    return std::filesystem::is_directory(common::PathFromUtf8(folder + "Data"), ignored);
}

}  // namespace

std::string FindDataBase(const std::string& programFolder)
{
    const std::string installed = programFolder + "../share/zorvex/";
    if (!HasData(programFolder) && HasData(installed))
        return installed;
    return programFolder;
}

void SetDataBase(const std::string& folder)
{
    // "/opt/zorvex/" and, on Windows, "C:\Demo\" end in a separator already.
    const bool ended = folder.empty() || common::PathFromUtf8(folder).filename().empty();
    BaseFolder() = ended ? folder : folder + "/";
}

std::string DataPath(const std::string& relative)
{
    // A path from a root ("/data", and on Windows "C:\data", "\data", "C:data") stays as it is.
    if (common::PathFromUtf8(relative).has_root_path())
        return relative;
    return BaseFolder() + relative;
}

std::string DataFolder()
{
    return BaseFolder() + "Data";
}

bool DataFolderFound()
{
    return HasData(BaseFolder());
}

std::string DataRelative(const std::string& path)
{
    const std::string& base = BaseFolder();
    // Compared as text: with base "/opt/zorvex/", "/opt/zorvex/Data/Noise.dds" becomes
    // "Data/Noise.dds", while the base itself comes back unchanged.
    if (!base.empty() && path.size() > base.size() && path.compare(0, base.size(), base) == 0)
        return path.substr(base.size());
    return path;
}

bool ReadDataFile(const std::string& path, uint32_t maxBytes, std::u16string_view kind, std::vector<uint8_t>& bytes,
                  std::string& reason, std::string& detail)
{
    // Only common::Error becomes a false result; `reason` and `detail` are left untouched on
    // success.
    try {
        common::ReadWholeFile(common::Utf8ToUtf16(DataPath(path)), {common::FileKinds::RegularOnly, maxBytes, kind},
                              bytes);
        return true;
    } catch (const common::Error& error) {
        reason = ErrorCause(error);
        detail = ErrorChain(error);
    }
    return false;
}

}  // namespace platform
