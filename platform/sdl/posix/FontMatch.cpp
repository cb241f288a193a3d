// Fontconfig finds the file of a face, or the closest installed one.
#include "platform/sdl/FontMatch.h"

#include <fontconfig/fontconfig.h>

namespace gfx {

namespace {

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

}  // namespace

// Fontconfig is needed only to find the file: it is started for the match and finalised right
// after, so none of its configuration outlives the lookup.
bool MatchFace(const std::string& face, int weight, FontFile& file)
{
    if (!FcInit())
        return false;
    const bool found = MatchFaceInConfig(face, weight, file);
    FcFini();
    return found;
}

}  // namespace gfx
