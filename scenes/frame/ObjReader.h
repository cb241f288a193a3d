#pragma once
// Reader for the small OBJ subset the Frame scene's models use: "v", "vt", "o" and "f" lines.
// Faces of objects whose name contains "_edges" (and faces before any "o" line) become edges,
// all others textured triangles.
#include <string>
#include <vector>

struct FaceVertex {
    float x, y, z;
    float u, v;
};

struct ObjPosition {
    float x, y, z;
};

struct ObjTexCoord {
    float u, v;
};

struct ObjEdge {
    ObjPosition a, b;
};

struct ObjTriangle {
    FaceVertex vertices[3];
};

struct ObjLoadState {
    std::vector<ObjPosition> positions;
    std::vector<ObjTexCoord> texCoords;
    bool edgeMode = true;
    std::vector<ObjEdge> edges;
    std::vector<ObjTriangle> triangles;
    // Set by ReadObjFile when the file is not a whole, well-formed model: what is wrong with it.
    std::string problem;
};

// The reader's limits: lines are taken in pieces of at most 1023 bytes, an object name holds
// at most 63 characters, a face reference at most 15, and a face uses its first four references.
constexpr int ObjLineBufferSize = 1024;
constexpr int ObjNameMaxLength = 63;
constexpr int ObjReferenceMaxLength = 15;
constexpr int ObjMaxFaceReferences = 4;

struct ObjResolvedRef {
    ObjPosition position;
    ObjTexCoord texCoord;
};

// A file that cannot be opened prints one warning and gives an empty state. One that holds no
// geometry, a malformed line or a face naming a vertex it does not have (a cut or corrupt file)
// is read all the same, and says so in one warning and in `problem`.
ObjLoadState ReadObjFile(const std::u16string& path);
// False for a "v", "vt" or "f" line that does not hold what its keyword needs.
bool ParseObjLine(const char* line, ObjLoadState& state);
// False when the face has fewer than two references or one names no entry.
bool AddObjFace(int n, const std::string references[], ObjLoadState& state);
// An index that names no entry read so far resolves to zeros.
ObjResolvedRef ResolveFaceRef(const std::string& reference, const ObjLoadState& state);
