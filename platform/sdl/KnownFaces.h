#pragma once
// The faces the show may ask for and their files, looked up by file name in a list of folders:
// on Windows its fonts folders, on Linux without fontconfig the font folder carried beside the
// program and the system's and the user's font folders.
#include "platform/sdl/FontMatch.h"

#include <filesystem>
#include <vector>

namespace gfx {

// The face asked for when one of its files is in a folder, else the closest sans-serif face
// there is; `weight` is an OpenType weight. False when no folder holds any of them.
bool FindKnownFace(const std::vector<std::filesystem::path>& folders, const std::string& face, int weight,
                   FontFile& file);

}  // namespace gfx
