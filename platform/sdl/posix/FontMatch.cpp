// Fontconfig finds the file of a face, or the closest installed one. The released program does
// without it (ZORVEX_FONTCONFIG unset: it may not be installed) and looks for the files of the
// faces it knows in the font folder beside it and in the system's and the user's font folders.
#include "platform/sdl/FontMatch.h"

#include "platform/DataPath.h"
#include "platform/sdl/KnownFaces.h"

#include <cstdlib>

#ifdef ZORVEX_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace gfx {

namespace {

#ifdef ZORVEX_FONTCONFIG

bool MatchFaceInConfig(const std::string& face, int weight, FontFile& file)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // The weight is an OpenType weight (400 normal, 700 bold); fontconfig has its own scale.
    const int wanted = FcWeightFromOpenType(weight > 0 ? weight : 400);
    FcPatternAddInteger(pattern, FC_WEIGHT, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    int matched = FC_WEIGHT_REGULAR;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found)
        file.path = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matched);
    file.needsBold = wanted >= FC_WEIGHT_DEMIBOLD && matched < FC_WEIGHT_DEMIBOLD;
    FcPatternDestroy(match);
    return found;
}

#else

// "Fonts/" beside the program, then each font folder of the XDG base directories with every
// folder below it (fonts sit in folders per package or foundry).
std::vector<std::filesystem::path> FontFolders()
{
    std::vector<std::filesystem::path> roots = {platform::DataPath("Fonts")};
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        roots.emplace_back(std::filesystem::path(dataHome) / "fonts");
    else if (home && *home)
        roots.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    if (home && *home)
        roots.emplace_back(std::filesystem::path(home) / ".fonts");
    roots.emplace_back("/usr/local/share/fonts");
    roots.emplace_back("/usr/share/fonts");
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& root : roots) {
        std::error_code error;
        if (!std::filesystem::is_directory(root, error))
            continue;
        folders.push_back(root);
        for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error))
            if (it->is_directory(error))
                folders.push_back(it->path());
    }
    return folders;
}
#endif

}  // namespace

// Fontconfig is needed only to find the file: it is started for the match and finalised right
// after, so none of its configuration outlives the lookup.
bool MatchFace(const std::string& face, int weight, FontFile& file)
{
#ifdef ZORVEX_FONTCONFIG
    if (!FcInit())
        return false;
    const bool found = MatchFaceInConfig(face, weight, file);
    FcFini();
    return found;
#else
    return FindKnownFace(FontFolders(), face, weight, file);
#endif
}

}  // namespace gfx
