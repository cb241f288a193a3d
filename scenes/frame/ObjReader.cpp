#include "scenes/frame/ObjReader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/DataPath.h"
#include "Common/TextCodePage.h"
#include "platform/Warning.h"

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

template <typename T>
bool Names(const std::vector<T>& entries, long long index)
{
    const long long count = static_cast<long long>(entries.size());
    return (index > 0 && index <= count) || (index < 0 && index >= -count);
}

template <typename T>
T EntryOrZero(const std::vector<T>& entries, long long index)
{
    const long long count = static_cast<long long>(entries.size());
    if (index > 0 && index <= count)
        return entries[static_cast<size_t>(index - 1)];
    if (index < 0 && index >= -count)
        return entries[static_cast<size_t>(count + index)];
    return T{};
}

// NaN has no place in the point order that sorts the edges, so it reads as a missing number.
float FiniteOrZero(float value)
{
    return std::isnan(value) ? 0.0f : value;
}

bool ParseFaceLine(const char* arguments, ObjLoadState& state)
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
        // A reference too long for the reader would be misread in pieces; the face is dropped.
        if (p - start > ObjReferenceMaxLength)
            return false;
        references[n++].assign(start, p);
    }
    return AddObjFace(n, references, state);
}

}  // namespace

ObjResolvedRef ResolveFaceRef(const std::string& reference, const ObjLoadState& state)
{
    const long long positionIndex = ReadIndex(reference.c_str());
    const size_t slash = reference.find('/');
    const long long texIndex = slash == std::string::npos ? 0 : ReadIndex(reference.c_str() + slash + 1);
    return {EntryOrZero(state.positions, positionIndex), EntryOrZero(state.texCoords, texIndex)};
}

bool AddObjFace(int n, const std::string references[], ObjLoadState& state)
{
    if (n < 2 || n > ObjMaxFaceReferences)
        return false;
    ObjResolvedRef r[ObjMaxFaceReferences] = {};
    bool whole = true;
    for (int i = 0; i < n; ++i) {
        r[i] = ResolveFaceRef(references[i], state);
        const size_t slash = references[i].find('/');
        whole = whole && Names(state.positions, ReadIndex(references[i].c_str())) &&
                (slash == std::string::npos || slash + 1 == references[i].size() ||
                 Names(state.texCoords, ReadIndex(references[i].c_str() + slash + 1)));
    }

    if (state.edgeMode) {
        if (n == 2) {
            state.edges.push_back({r[0].position, r[1].position});
            return whole;
        }
        state.edges.push_back({r[n - 1].position, r[0].position});
        for (int i = 0; i + 1 < n; ++i)
            state.edges.push_back({r[i].position, r[i + 1].position});
        return whole;
    }

    const auto vertex = [&](int i) {
        return FaceVertex{r[i].position.x, r[i].position.y, r[i].position.z, r[i].texCoord.u, r[i].texCoord.v};
    };
    if (n == 3) {
        state.triangles.push_back({{vertex(0), vertex(1), vertex(2)}});
    } else if (n == 4) {
        state.triangles.push_back({{vertex(0), vertex(1), vertex(2)}});
        state.triangles.push_back({{vertex(2), vertex(0), vertex(3)}});
    }
    return whole && n > 2;
}

bool ParseObjLine(const char* line, ObjLoadState& state)
{
    if (line[0] == '\0' || line[0] == '#')
        return true;
    const char* space = std::strchr(line, ' ');
    if (!space)
        return true;  // a line without a space is its own keyword and matches none
    const std::string_view keyword(line, static_cast<size_t>(space - line));
    const char* arguments = line + 2;

    if (keyword == "o") {
        char name[ObjNameMaxLength + 1] = "";
        std::sscanf(arguments, "%63s", name);
        state.edgeMode = std::strstr(name, "_edges") != nullptr;
    } else if (keyword == "v") {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        const int read = std::sscanf(arguments, "%f %f %f", &x, &y, &z);
        state.positions.push_back({FiniteOrZero(x), FiniteOrZero(y), FiniteOrZero(z)});
        return read == 3;
    } else if (keyword == "vt") {
        float u = 0.0f, v = 0.0f;
        const int read = std::sscanf(arguments, "%f %f", &u, &v);
        state.texCoords.push_back({u, v});
        return read == 2;
    } else if (keyword == "f") {
        return ParseFaceLine(arguments, state);
    }
    return true;
}

ObjLoadState ReadObjFile(const std::u16string& path)
{
    ObjLoadState state;
    const std::string name = common::Utf16ToUtf8(path);
    std::FILE* file = std::fopen(platform::DataPath(name).c_str(), "rb");
    if (!file) {
        platform::Warning(name, std::strerror(errno));
        return state;
    }
    char line[ObjLineBufferSize];
    size_t lineNumber = 1, firstBroken = 0;
    bool lineEnded = true;
    while (std::fgets(line, sizeof line, file)) {
        if (!ParseObjLine(line, state) && firstBroken == 0)
            firstBroken = lineNumber;
        lineEnded = std::strchr(line, '\n') != nullptr;
        lineNumber += lineEnded;
    }
    if (std::ferror(file))
        state.problem = std::strerror(errno);
    else if (state.edges.empty() && state.triangles.empty())
        state.problem = "no edges or faces";
    else if (firstBroken > 0)
        state.problem = "line " + std::to_string(firstBroken) + " is broken";
    else if (!lineEnded)
        state.problem = "the file ends in the middle of a line";
    std::fclose(file);
    if (!state.problem.empty())
        platform::Warning(name, state.problem);
    return state;
}
