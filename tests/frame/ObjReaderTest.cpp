/*
 * Checks an OBJ model reader from the outside: small model texts are written to a temporary
 * folder, read back with ReadObjFile, and the resulting positions, texture coordinates, edges and
 * triangles compared with tables. The positions in the shared test data encode their own numbers,
 * so a result can be turned back into the face references that produced it. One group of cases
 * skips the file and resolves single references against a hand-made state. The last cases capture
 * stderr as well, because a model that cannot be used is reported there and, for a broken one, in
 * the state's problem text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>


#include "Common/TextCodePage.h"
#include "scenes/frame/ObjReader.h"
#include "tests/TempFolder.h"

namespace {

// One folder per test program (CTest runs each case as its own process, side by side),
// removed at exit with the models written into it.
std::string TempPath(const std::string& name)
{
    // Static, so the folder is made on the first call and outlives every path handed out; a plain
    // local would be gone before the caller could open its file.
    static const TempFolder folder;
    return folder / name;
}

// Goes through a real file, so the reader's own line buffering and end-of-file handling are part
// of what is tested. Calls that share a name overwrite each other's file, which does no harm
// because the state is complete before the next call.
ObjLoadState ReadText(const std::string& text, const std::string& name = "reader_test.obj")
{
    const std::string path = TempPath(name);
    // Binary mode keeps the bytes exactly as given; the carriage return and missing last line feed
    // cases depend on that.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return ReadObjFile(common::Utf8ToUtf16(path));
}

// Positions 1..6 lie at (i, 10 i, 100 i) so that every edge tells which references it came from.
const std::string sixPositions = "v 1 10 100\nv 2 20 200\nv 3 30 300\nv 4 40 400\nv 5 50 500\nv 6 60 600\n";

// Works on sixPositions data, where x equals the one-based position number: an edge from (3, 30,
// 300) to (1, 10, 100) becomes {3, 1}. A reference that resolved to zeros would show up as 0.
std::vector<std::pair<int, int>> EdgeRefs(const ObjLoadState& state)
{
    std::vector<std::pair<int, int>> refs;
    for (const ObjEdge& e : state.edges)
        refs.emplace_back(static_cast<int>(e.a.x), static_cast<int>(e.b.x));
    return refs;
}

// Same decoding as EdgeRefs. Vertex order is kept, so the comparison also pins down the order in
// which a quad is split.
std::vector<std::vector<int>> TriangleRefs(const ObjLoadState& state)
{
    std::vector<std::vector<int>> refs;
    for (const ObjTriangle& t : state.triangles)
        refs.push_back({static_cast<int>(t.vertices[0].x), static_cast<int>(t.vertices[1].x),
                        static_cast<int>(t.vertices[2].x)});
    return refs;
}

}  // namespace

// The side from the last vertex back to the first leads, then the others follow in order. A fifth
// reference is ignored, so five references give the same edges as four: 4-1, 1-2, 2-3, 3-4. Two
// references give one edge, not a pair running there and back, and fewer give none.
TEST(ObjReader, EdgeFacesListTheClosingSideFirst)
{
    struct Case {
        const char* face;
        std::vector<std::pair<int, int>> edges;
    };
    const Case cases[] = {
        {"f 1 2 3\n", {{3, 1}, {1, 2}, {2, 3}}},
        {"f 1 2 3 4\n", {{4, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"f 1 2 3 4 5\n", {{4, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"f 5 6\n", {{5, 6}}},
        {"f 5\n", {}},
        {"f\n", {}},
        {"f \n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // Faces before any "o" line are edges, as are faces of an "_edges" object.
        EXPECT_EQ(EdgeRefs(ReadText(sixPositions + c.face)), c.edges);
        // The ".001" suffix makes sure that "_edges" need not end the object name.
        const ObjLoadState named = ReadText(sixPositions + "o Tube_edges.001\n" + c.face);
        EXPECT_EQ(EdgeRefs(named), c.edges);
        EXPECT_TRUE(named.triangles.empty());
    }
}

// A quad shares the diagonal between its first and third vertices: 1 2 3 4 becomes 1 2 3 and 3 1
// 4. The second triangle runs round the opposite way to the first, and this exact order is what is
// expected. References past the fourth are ignored, and fewer than three give nothing.
TEST(ObjReader, SurfaceFacesGiveTrianglesAndQuadsSplitInTwo)
{
    struct Case {
        const char* face;
        std::vector<std::vector<int>> triangles;
    };
    const Case cases[] = {
        {"f 1 2 3\n", {{1, 2, 3}}},
        {"f 1 2 3 4\n", {{1, 2, 3}, {3, 1, 4}}},
        {"f 1 2 3 4 5\n", {{1, 2, 3}, {3, 1, 4}}},
        {"f 1 2\n", {}},
        {"f\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const ObjLoadState state = ReadText(sixPositions + "o Plate\n" + c.face);
        EXPECT_EQ(TriangleRefs(state), c.triangles);
        EXPECT_TRUE(state.edges.empty());
    }
}

TEST(ObjReader, EdgesNameIsACaseSensitiveSubstringOfTheFirst63Characters)
{
    struct Case {
        std::string name;
        bool edges;
    };
    // "_edges" is 6 characters, so 57 of padding fill the limit of 63 exactly. One more character
    // leaves only "_edge" within the limit, and the object becomes a surface.
    const std::string pad(57, 'x');
    const Case cases[] = {
        {"Ring_edges", true},
        {"Ring_edges_outer", true},
        {"_edges", true},
        {"Ring_Edges", false},
        {"Ring", false},
        {pad + "_edges", true},         // exactly 63 characters
        {pad + "x_edges", false},       // "_edges" is cut off by the name limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjLoadState state = ReadText(sixPositions + "o " + c.name + "\nf 1 2 3\n");
        EXPECT_EQ(state.edgeMode, c.edges);
        // The same three references give either three sides or one triangle, never both.
        EXPECT_EQ(state.edges.size(), c.edges ? 3u : 0u);
        EXPECT_EQ(state.triangles.size(), c.edges ? 0u : 1u);
    }
    // Every file starts in edge mode again, whatever the previous file ended with.
    ReadText("o Plate\n");
    EXPECT_TRUE(ReadText("").edgeMode);
}

TEST(ObjReader, ReferencesCarryTextureCoordinatesOnlyAfterASlash)
{
    // These values are exact in binary, so the checks below can compare floats for equality.
    const std::string data = sixPositions + "vt 0.25 0.5\nvt 0.75 1\nvt 0.5 0.125\no Plate\n";
    struct Case {
        const char* face;
        float u[3], v[3];
    };
    const Case cases[] = {
        {"f 1/1 2/2 3/3\n", {0.25f, 0.75f, 0.5f}, {0.5f, 1.0f, 0.125f}},
        {"f 1/3/7 2/2/7 3/1/7\n", {0.5f, 0.75f, 0.25f}, {0.125f, 1.0f, 0.5f}},
        {"f 1 2 3\n", {0, 0, 0}, {0, 0, 0}},
        {"f 1//1 2//1 3//1\n", {0, 0, 0}, {0, 0, 0}},
        {"f 1/ 2/ 3/\n", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const ObjLoadState state = ReadText(data + c.face);
        // Stops here on a wrong count, since the loop reads the first triangle.
        ASSERT_EQ(state.triangles.size(), 1u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(state.triangles[0].vertices[i].x, float(i + 1));
            EXPECT_EQ(state.triangles[0].vertices[i].u, c.u[i]);
            EXPECT_EQ(state.triangles[0].vertices[i].v, c.v[i]);
        }
    }
}

TEST(ObjReader, NegativeReferencesCountBackFromTheNewestEntry)
{
    // Three texture coordinates against six positions: each list counts back on its own.
    const ObjLoadState state =
        ReadText(sixPositions + "vt 0.1 0.2\nvt 0.3 0.4\nvt 0.5 0.6\no Plate\nf -1/-1 -2/-2 -3/-3\n");
    ASSERT_EQ(state.triangles.size(), 1u);
    const FaceVertex* v = state.triangles[0].vertices;
    // With six positions -1 is number 6, while with three texture coordinates -1 is the third,
    // whose u is 0.5.
    EXPECT_EQ(v[0].x, 6.0f);
    EXPECT_EQ(v[1].x, 5.0f);
    EXPECT_EQ(v[2].x, 4.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[1].u, 0.3f);
    EXPECT_FLOAT_EQ(v[2].u, 0.1f);

    // References are resolved when the face is read, so -1 means the newest position so far.
    const ObjLoadState early = ReadText("v 1 0 0\nv 2 0 0\nf -1 -2\nv 3 0 0\n");
    // Two positions are known when the face is read, giving 2 and 1. Resolving after the whole
    // file would give 3 and 2.
    EXPECT_EQ(EdgeRefs(early), (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(ObjReader, ReferencesThatNameNothingResolveToZeros)
{
    ObjLoadState state;
    // Two positions and one texture coordinate: "3" and "-3" fall just outside the first list at
    // either end, and "-1/-2" has a good position with a texture coordinate out of range. The very
    // long numbers must not wrap round into a valid index.
    state.positions = {{1, 2, 3}, {4, 5, 6}};
    state.texCoords = {{0.5f, 0.25f}};
    const char* const nothing[] = {"0", "3", "-3", "7/2", "-1/-2", "x", "", "99999999999999",
                                   "-99999999999999", "2/99999999999999", "-9223372036854775808"};
    for (const char* reference : nothing) {
        SCOPED_TRACE(reference);
        const ObjResolvedRef r = ResolveFaceRef(reference, state);
        const std::string text = reference;
        // The two halves of a reference fail separately: both of these still name position 2,
        // whose x is 4, though their texture coordinate is zero.
        const bool positionValid = text == "-1/-2" || text == "2/99999999999999";
        EXPECT_EQ(r.position.x, positionValid ? 4.0f : 0.0f);
        EXPECT_EQ(r.texCoord.u, 0.0f);
        EXPECT_EQ(r.texCoord.v, 0.0f);
    }
    const ObjResolvedRef valid = ResolveFaceRef(" +2/1", state);  // atoi's leading blank and sign
    EXPECT_EQ(valid.position.z, 6.0f);
    EXPECT_EQ(valid.texCoord.u, 0.5f);
}

TEST(ObjReader, OverlongReferencesDropTheFace)
{
    // A reader limited to 15 characters must not split a longer reference into two.
    const ObjLoadState state = ReadText(sixPositions + "f 1 0000000000000002 3\nf 1 000000000000002 3\n");
    // The first face has a 16-character reference and is dropped whole; cut after 15 characters it
    // would have read as 0 and then 2. The second face has exactly 15 characters and is kept.
    EXPECT_EQ(EdgeRefs(state), (std::vector<std::pair<int, int>>{{3, 1}, {1, 2}, {2, 3}}));
}

TEST(ObjReader, IgnoredLinesChangeNothing)
{
    // Keywords match whole and by case, from the first column: "vn" and "vp" are not "v", and
    // neither are "V" or a "v" after a blank.
    const std::string ignored =
        "# comment f 1 2 3\n"
        "vn 0 1 0\n"
        "g group\n"
        "l 1 2\n"
        "mtllib frame.mtl\n"
        "usemtl Rubber\n"
        "s off\n"
        "s 1\n"
        "v\n"          // v alone: no space, so no keyword
        "f\n"
        "\n"
        "V 1 2 3\n"
        "vp 1 2\n"
        " v 1 2 3\n";
    const ObjLoadState state = ReadText(ignored);
    EXPECT_TRUE(state.positions.empty());
    EXPECT_TRUE(state.texCoords.empty());
    EXPECT_TRUE(state.edges.empty());
    EXPECT_TRUE(state.triangles.empty());
    EXPECT_TRUE(state.edgeMode);
}

TEST(ObjReader, CarriageReturnsReadLikePlainLineEnds)
{
    const std::string text = "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0.5\no Side_edges\nf 1 2 3\no Plate\nf 1/1 2/2 3/2\n";
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const ObjLoadState plain = ReadText(text, "plain.obj");
    const ObjLoadState windows = ReadText(crlf, "crlf.obj");
    ASSERT_EQ(windows.positions.size(), 3u);
    ASSERT_EQ(windows.texCoords.size(), 2u);
    ASSERT_EQ(windows.edges.size(), 3u);
    ASSERT_EQ(windows.triangles.size(), 1u);
    EXPECT_FALSE(windows.edgeMode);
    // Comparing raw bytes covers every coordinate of the edges at once, not just the few checked
    // by name.
    EXPECT_EQ(std::memcmp(plain.edges.data(), windows.edges.data(), sizeof(ObjEdge) * 3), 0);
    EXPECT_EQ(std::memcmp(plain.triangles.data(), windows.triangles.data(), sizeof(ObjTriangle)), 0);
    // This number stands directly before the carriage return, where a stray character would do
    // harm.
    EXPECT_EQ(windows.texCoords[1].v, 0.5f);
}

TEST(ObjReader, MissingAndUnusableCoordinatesReadAsZero)
{
    // A missing number or a NaN becomes 0, but infinities are kept, including 1e39, which is too
    // large for a float. "v " with nothing after it still adds a position, which keeps later
    // numbering in step.
    const ObjLoadState state = ReadText("v 1 2\nv\t1 2 3\nv \nv nan 1 -nan\nv 1e39 -inf 4\nvt 0.5\nvt\n");
    // "v\t1 2 3" has the keyword "v\t1" and "vt\n" no space at all: neither is read.
    ASSERT_EQ(state.positions.size(), 4u);
    EXPECT_EQ(state.positions[0].z, 0.0f);
    EXPECT_EQ(state.positions[1].x, 0.0f);
    EXPECT_EQ(state.positions[2].x, 0.0f);
    EXPECT_EQ(state.positions[2].y, 1.0f);
    EXPECT_EQ(state.positions[2].z, 0.0f);
    EXPECT_TRUE(std::isinf(state.positions[3].x));
    EXPECT_TRUE(std::isinf(state.positions[3].y));
    ASSERT_EQ(state.texCoords.size(), 1u);
    EXPECT_EQ(state.texCoords[0].u, 0.5f);
    EXPECT_EQ(state.texCoords[0].v, 0.0f);
}

TEST(ObjReader, LongLinesAreReadInPiecesOf1023Bytes)
{
    // The second piece of this line starts with "v 7 8 9"; the first is a comment.
    std::string line = "#" + std::string(1022, ' ') + "v 7 8 9\n";
    // The "#" and 1022 blanks fill the first piece exactly. The object line is cut as well: its
    // second piece starts with "n", which is no keyword, so the "_edges" at its end has no effect.
    const ObjLoadState state = ReadText(line + "o " + std::string(2000, 'n') + "_edges\n");
    ASSERT_EQ(state.positions.size(), 1u);
    EXPECT_EQ(state.positions[0].x, 7.0f);
    EXPECT_FALSE(state.edgeMode);  // the name was cut to 63 characters
}

TEST(ObjReader, AnUnopenableFileGivesAnEmptyStateAndOneWarning)
{
    testing::internal::CaptureStderr();
    const ObjLoadState state = ReadObjFile(common::Utf8ToUtf16(TempPath("no_such_model.obj")));
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(state.positions.empty());
    EXPECT_TRUE(state.edges.empty());
    EXPECT_TRUE(state.triangles.empty());
    EXPECT_NE(warning.find("no_such_model.obj"), std::string::npos);
    EXPECT_NE(warning.find("No such file or directory"), std::string::npos);
    // One line feed means one warning, not one per failed step.
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1);
}

// A cut or corrupt model is read all the same but says what is wrong, so the scene can leave
// it out; a whole one says nothing.
TEST(ObjReader, BrokenModelsSayWhatIsWrongWithThem)
{
    const std::pair<std::string, std::string> cases[] = {
        {sixPositions + "f 1 2\nf 3 4 5\n", ""},
        {sixPositions + "o Panel\nvt 0 0\nf 1/1 2/1 3/1 4/1\n", ""},
        {sixPositions + "f 1 2\nf 3 4 5", "the file ends in the middle of a line"},
        {sixPositions + "f 1 2\nf 3 4 9\n", "line 8 is broken"},
        {sixPositions + "f 1 2\nf 1\n", "line 8 is broken"},
        {"v 1 2\nv 3 4 5\nf 1 2\n", "line 1 is broken"},
        {sixPositions + "o Panel\nf 1/7 2/1 3/1\n", "line 8 is broken"},
        {sixPositions, "no edges or faces"},
        {"\x93\x11 zq\n\xff\xfe\n", "no edges or faces"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [text, problem] = cases[i];
        SCOPED_TRACE(text);
        testing::internal::CaptureStderr();
        // The case number goes into the file name, so each case has its own model.
        const ObjLoadState state = ReadText(text, "broken_" + std::to_string(i) + ".obj");
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(state.problem, problem);
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), problem.empty() ? 0 : 1) << warning;
        if (!problem.empty()) {
            EXPECT_NE(warning.find(problem), std::string::npos) << warning;
        }
    }
}
