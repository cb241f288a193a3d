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
    // For the one warning about the file, empty when it was read as written: the file could not
    // be opened or read, or it holds no edge and no face, or else the first line whose reading
    // was ours to decide ("line 12: ..."; see ParseObjLine).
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
    // False when the index lies beyond the entries read so far; the value is then zeros.
    bool positionRead = true, texCoordRead = true;
};

// Reads every line of the file, the last one too when it has no line break, and prints nothing:
// what went wrong is left in `problem`. A file that cannot be read whole (missing, not a regular
// file, over 64 MB) gives an empty state.
ObjLoadState ReadObjFile(const std::u16string& path);
// Reads one line into `state`. Where the format leaves the reading to us, it returns what it did
// (for the warning), otherwise null:
//   a "v" or "vt" line with too few numbers: the missing ones read as 0;
//   an object name longer than 63 characters: its first 63 are the name;
//   a face reference longer than 15 characters: the face is left out;
//   a face naming a vertex not read yet: the face is left out;
//   a triangle naming a texture coordinate not read yet: that coordinate is (0, 0).
const char* ParseObjLine(const char* line, ObjLoadState& state);
// Adds the edges or triangles of one face; returns as ParseObjLine does.
const char* AddObjFace(int n, const std::string references[], ObjLoadState& state);
ObjResolvedRef ResolveFaceRef(const std::string& reference, const ObjLoadState& state);
