// A face is a file in the folder "Fonts" beside the program (the zip's fallback face), or in the
// system's or the user's fonts folder.
#include "platform/sdl/FontMatch.h"

#include "Common/SystemFiles.h"
#include "platform/DataPath.h"
#include "platform/sdl/KnownFaces.h"

#include <windows.h>
#include <shlobj.h>

namespace gfx {

namespace {

std::filesystem::path KnownFolder(const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK)
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

std::vector<std::filesystem::path> FontFolders()
{
    std::vector<std::filesystem::path> folders = {common::PathFromUtf8(platform::DataPath("Fonts")),
                                                  KnownFolder(FOLDERID_Fonts)};
    const std::filesystem::path local = KnownFolder(FOLDERID_LocalAppData);
    if (!local.empty())
        folders.push_back(local / L"Microsoft" / L"Windows" / L"Fonts");  // fonts installed for one user
    return folders;
}

}  // namespace

bool MatchFace(const std::string& face, int weight, FontFile& file)
{
    return FindKnownFace(FontFolders(), face, weight, file);
}

}  // namespace gfx
