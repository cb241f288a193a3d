// When the face asked for is missing, the closest sans-serif faces stand in, in the order of how
// alike they are (DejaVu Sans was drawn after Verdana's metrics).
#include "platform/sdl/KnownFaces.h"

#include "Common/SystemFiles.h"

#include <algorithm>
#include <cctype>

namespace gfx {

namespace {

struct KnownFace {
    const char* family;
    const char* regular;
    const char* bold;
};

// Row order is the fallback order, so moving a row changes which face stands in for a missing one.
constexpr KnownFace KnownFaces[] = {
    {"Verdana", "verdana.ttf", "verdanab.ttf"}, {"DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"Tahoma", "tahoma.ttf", "tahomabd.ttf"},   {"Segoe UI", "segoeui.ttf", "segoeuib.ttf"},
    {"Arial", "arial.ttf", "arialbd.ttf"},
};

std::string Lower(std::string text)
{
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool FindFile(const std::vector<std::filesystem::path>& folders, const char* name, FontFile& file)
{
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        const std::filesystem::path candidate = folder / common::PathFromUtf8(name);
        // An empty folder would turn the name into a path in the current directory. With the error
        // code, an unreadable folder is a miss, not an exception.
        if (!folder.empty() && std::filesystem::is_regular_file(candidate, error)) {
            file.path = common::Utf8FromPath(candidate);
            file.index = 0;
            return true;
        }
    }
    return false;
}

}  // namespace

bool FindKnownFace(const std::vector<std::filesystem::path>& folders, const std::string& face, int weight,
                   FontFile& file)
{
    const bool bold = weight >= 600;
    std::vector<const KnownFace*> order;
    for (const KnownFace& known : KnownFaces)
        if (Lower(known.family) == Lower(face))
            order.push_back(&known);
    // The others follow in table order: Arial gives Arial, Verdana, DejaVu Sans, Tahoma, Segoe UI.
    for (const KnownFace& known : KnownFaces)
        if (order.empty() || order.front() != &known)
            order.push_back(&known);
    for (const KnownFace* known : order) {
        // Each face is tried in all folders before the next, and its regular file beats another
        // face's bold: Verdana at 700 with only verdana.ttf present returns that file with
        // needsBold set.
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
