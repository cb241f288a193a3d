#include "scenes/frame/ObjReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/DataPath.h"
#include "Common/TextCodePage.h"

namespace {

bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Position or texture index as atoi reads it; values far out of range stay out of range
// instead of overflowing.
long long ReadIndex(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

// The entry an index names: counted from 1, or back from the newest with a negative index; 0
// stands for zeros. False, with zeros, when the index lies beyond the entries read so far.
template <typename T>
bool Lookup(const std::vector<T>& entries, long long index, T& entry)
{
    const long long count = static_cast<long long>(entries.size());
    entry = T{};
    if (index > 0 && index <= count)
        entry = entries[static_cast<size_t>(index - 1)];
    else if (index < 0 && index >= -count)
        entry = entries[static_cast<size_t>(count + index)];
    return index >= -count && index <= count;
}

// NaN has no place in the point order that sorts the edges, so it reads as a missing number.
float FiniteOrZero(float value)
{
    return std::isnan(value) ? 0.0f : value;
}

// The first four references, as "%s %s %s %s" would scan them.
const char* ParseFaceLine(const char* arguments, ObjLoadState& state)
{
    std::string references[ObjMaxFaceReferences];
    int n = 0;
    const char* p = arguments;
    while (n < ObjMaxFaceReferences) {
        while (IsScanSpace(*p))
            ++p;
        if (*p == '\0')
            break;
        const char* start = p;
        while (*p != '\0' && !IsScanSpace(*p))
            ++p;
        // Taken 15 characters at a time, a longer reference would name other vertices.
        if (p - start > ObjReferenceMaxLength)
            return "a face reference longer than 15 characters, the face left out";
        references[n++].assign(start, p);
    }
    return AddObjFace(n, references, state);
}

}  // namespace

ObjResolvedRef ResolveFaceRef(const std::string& reference, const ObjLoadState& state)
{
    ObjResolvedRef r{};
    r.positionRead = Lookup(state.positions, ReadIndex(reference.c_str()), r.position);
    const size_t slash = reference.find('/');
    if (slash != std::string::npos)
        r.texCoordRead = Lookup(state.texCoords, ReadIndex(reference.c_str() + slash + 1), r.texCoord);
    return r;
}

const char* AddObjFace(int n, const std::string references[], ObjLoadState& state)
{
    const bool adds = state.edgeMode ? n >= 2 && n <= ObjMaxFaceReferences : n == 3 || n == 4;
    if (!adds)
        return nullptr;
    ObjResolvedRef r[ObjMaxFaceReferences] = {};
    bool texCoordsRead = true;
    for (int i = 0; i < n; ++i) {
        r[i] = ResolveFaceRef(references[i], state);
        // A point made up at the origin would draw a stray spike across the model.
        if (!r[i].positionRead)
            return "a face naming a vertex not read yet, the face left out";
        texCoordsRead = texCoordsRead && r[i].texCoordRead;
    }

    if (state.edgeMode) {  // edges keep the positions only
        if (n == 2) {
            state.edges.push_back({r[0].position, r[1].position});
            return nullptr;
        }
        state.edges.push_back({r[n - 1].position, r[0].position});
        for (int i = 0; i + 1 < n; ++i)
            state.edges.push_back({r[i].position, r[i + 1].position});
        return nullptr;
    }

    const auto vertex = [&](int i) {
        return FaceVertex{r[i].position.x, r[i].position.y, r[i].position.z, r[i].texCoord.u, r[i].texCoord.v};
    };
    state.triangles.push_back({{vertex(0), vertex(1), vertex(2)}});
    if (n == 4)
        state.triangles.push_back({{vertex(2), vertex(0), vertex(3)}});
    return texCoordsRead ? nullptr : "a face naming a texture coordinate not read yet, taken as (0, 0)";
}

const char* ParseObjLine(const char* line, ObjLoadState& state)
{
    if (line[0] == '\0' || line[0] == '#')
        return nullptr;
    const char* space = std::strchr(line, ' ');
    if (!space)
        return nullptr;  // a line without a space is its own keyword and matches none
    const std::string_view keyword(line, static_cast<size_t>(space - line));
    const char* arguments = line + 2;

    if (keyword == "o") {
        char name[ObjNameMaxLength + 1] = "";
        int end = 0;
        std::sscanf(arguments, "%63s%n", name, &end);
        state.edgeMode = std::strstr(name, "_edges") != nullptr;
        if (end > 0 && arguments[end] != '\0' && !IsScanSpace(arguments[end]))
            return "an object name longer than 63 characters, cut to its first 63";
    } else if (keyword == "v") {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        const int read = std::sscanf(arguments, "%f %f %f", &x, &y, &z);
        state.positions.push_back({FiniteOrZero(x), FiniteOrZero(y), FiniteOrZero(z)});
        if (read < 3)
            return "a position with fewer than 3 numbers, the missing ones read as 0";
    } else if (keyword == "vt") {
        float u = 0.0f, v = 0.0f;
        const int read = std::sscanf(arguments, "%f %f", &u, &v);
        state.texCoords.push_back({u, v});
        if (read < 2)
            return "a texture coordinate with fewer than 2 numbers, the missing ones read as 0";
    } else if (keyword == "f") {
        return ParseFaceLine(arguments, state);
    }
    return nullptr;
}

ObjLoadState ReadObjFile(const std::u16string& path)
{
    ObjLoadState state;
    std::vector<uint8_t> bytes;
    std::string detail;
    // The largest of the show's models is 110 KB.
    if (!platform::ReadDataFile(common::Utf16ToUtf8(path), 64u << 20, u"model", bytes, state.problem, detail))
        return state;
    char line[ObjLineBufferSize];
    size_t lineNumber = 1;
    std::string firstNote;
    // Pieces as fgets cuts them: up to and including a line feed, at most a buffer less one.
    for (size_t start = 0; start < bytes.size();) {
        size_t end = start;
        while (end < bytes.size() && end - start < ObjLineBufferSize - 1 && bytes[end++] != '\n') {
        }
        std::memcpy(line, bytes.data() + start, end - start);
        line[end - start] = '\0';
        start = end;
        const char* note = ParseObjLine(line, state);
        if (note && firstNote.empty())
            firstNote = "line " + std::to_string(lineNumber) + ": " + note;
        lineNumber += std::strchr(line, '\n') != nullptr;  // a longer line comes in several pieces
    }
    if (state.edges.empty() && state.triangles.empty())
        state.problem = "no edges or faces";
    else
        state.problem = firstNote;
    return state;
}
