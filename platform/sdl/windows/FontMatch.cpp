// A face is a file in the system's or the user's fonts folder. The files of the faces we know
// are listed; when the face asked for is missing, the closest sans-serif faces stand in, in the
// order of how alike they are (DejaVu Sans was drawn after Verdana's metrics).
#include "platform/sdl/FontMatch.h"

#include "Common/SystemFiles.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace gfx {

namespace {

struct KnownFace {
    const char* family;
    const char* regular;
    const char* bold;
};

constexpr KnownFace KnownFaces[] = {
    {"Verdana", "verdana.ttf", "verdanab.ttf"}, {"DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"Tahoma", "tahoma.ttf", "tahomabd.ttf"},   {"Segoe UI", "segoeui.ttf", "segoeuib.ttf"},
    {"Arial", "arial.ttf", "arialbd.ttf"},
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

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
    std::vector<std::filesystem::path> folders = {KnownFolder(FOLDERID_Fonts)};
    const std::filesystem::path local = KnownFolder(FOLDERID_LocalAppData);
    if (!local.empty())
        folders.push_back(local / L"Microsoft" / L"Windows" / L"Fonts");  // fonts installed for one user
    return folders;
}

bool FindFile(const std::vector<std::filesystem::path>& folders, const char* name, FontFile& file)
{
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        const std::filesystem::path candidate = folder / common::PathFromUtf8(name);
        if (!folder.empty() && std::filesystem::is_regular_file(candidate, error)) {
            file.path = common::Utf8FromPath(candidate);
            file.index = 0;
            return true;
        }
    }
    return false;
}

}  // namespace

bool MatchFace(const std::string& face, int weight, FontFile& file)
{
    const bool bold = weight >= 600;
    std::vector<const KnownFace*> order;
    for (const KnownFace& known : KnownFaces)
        if (Lower(known.family) == Lower(face))
            order.push_back(&known);
    for (const KnownFace& known : KnownFaces)
        if (order.empty() || order.front() != &known)
            order.push_back(&known);
    const std::vector<std::filesystem::path> folders = FontFolders();
    for (const KnownFace* known : order) {
        if (bold && FindFile(folders, known->bold, file)) {
            file.needsBold = false;
            return true;
        }
        if (FindFile(folders, known->regular, file)) {
            file.needsBold = bold;
            return true;
        }
    }
    return false;
}

}  // namespace gfx
