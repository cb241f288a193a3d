#pragma once
// The font file that stands for a face: matched through fontconfig on Linux, looked up in the
// fonts folders on Windows.
#include <string>

namespace gfx {

struct FontFile {
    std::string path;        // UTF-8
    int index = 0;           // face within a collection
    bool needsBold = false;  // the closest face is lighter than asked: embolden it
};

// `weight` is an OpenType weight (400 normal, 700 bold). False when no installed font will do.
bool MatchFace(const std::string& face, int weight, FontFile& file);

}  // namespace gfx
