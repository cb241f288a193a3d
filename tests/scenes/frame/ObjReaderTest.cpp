/*
 * Pins down how the OBJ reader turns text into edges, triangles and a problem message. Most cases
 * write a small model to a temporary file, read it back and compare the result with vertex numbers
 * recovered from the x coordinates. Faces become edges or surface triangles depending on the
 * current object name, and the reader begins in edge mode. The later cases separate input that is
 * accepted silently from input that is repaired or dropped and reported in the problem text.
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
#include "tests/support/TempFolder.h"

namespace {

// One folder per test program (CTest runs each case as its own process, side by side),
// removed at exit with the models written into it.
std::string TempPath(const std::string& name)
{
    static const TempFolder folder;
    return folder / name;
}

ObjLoadState ReadText(const std::string& text, const std::string& name = "reader_test.obj")
{
    const std::string path = TempPath(name);
    // Binary mode keeps the bytes as given; text mode on Windows would turn each \n into \r\n and
    // spoil the line end and piece length cases.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    // Closing flushes the buffered text, which must be on disk before the reader opens the same
    // path.
    std::fclose(file);
    return ReadObjFile(common::Utf8ToUtf16(path));
}

// Positions 1..6 lie at (i, 10 i, 100 i) so that every edge tells which references it came from.
const std::string sixPositions = "v 1 10 100\nv 2 20 200\nv 3 30 300\nv 4 40 400\nv 5 50 500\nv 6 60 600\n";

std::vector<std::pair<int, int>> EdgeRefs(const ObjLoadState& state)
{
    std::vector<std::pair<int, int>> refs;
    // Gives vertex numbers only for models whose x equals the position's number, as in
    // sixPositions; a reference resolved to zeros shows up as 0.
    for (const ObjEdge& e : state.edges)
        refs.emplace_back(static_cast<int>(e.a.x), static_cast<int>(e.b.x));
    return refs;
}

std::vector<std::vector<int>> TriangleRefs(const ObjLoadState& state)
{
    std::vector<std::vector<int>> refs;
    for (const ObjTriangle& t : state.triangles)
        refs.push_back({static_cast<int>(t.vertices[0].x), static_cast<int>(t.vertices[1].x),
                        static_cast<int>(t.vertices[2].x)});
    return refs;
}

}  // namespace

TEST(ObjReader, EdgeFacesListTheClosingSideFirst)
{
    struct Case {
        const char* face;
        std::vector<std::pair<int, int>> edges;
    };
    // At most four references count. With three or more, the side from the last counted vertex
    // back to the first leads the list; two give a single edge with no closing side, and one gives
    // nothing.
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
        // The name goes on after "_edges", which shows that the match is not tied to the end of
        // the name.
        const ObjLoadState named = ReadText(sixPositions + "o Tube_edges.001\n" + c.face);
        EXPECT_EQ(EdgeRefs(named), c.edges);
        EXPECT_TRUE(named.triangles.empty());
    }
}

TEST(ObjReader, SurfaceFacesGiveTrianglesAndQuadsSplitInTwo)
{
    struct Case {
        const char* face;
        std::vector<std::vector<int>> triangles;
    };
    // The second half of a quad is 3, 1, 4: it shares the diagonal 1-3 and runs the opposite way
    // round to the first half. Code that culls by winding depends on this order.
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
    // 57 characters plus the 6 of "_edges" make exactly 63. One more x pushes the final s over the
    // limit, leaving "_edge", which no longer matches.
    const std::string pad(57, 'x');
    const Case cases[] = {
        {"Ring_edges", true},     {"Ring_edges_outer", true}, {"_edges", true}, {"Ring_Edges", false},
        {"Ring", false},          {pad + "_edges", true},  // exactly 63 characters
        {pad + "x_edges", false},                          // "_edges" is cut off by the name limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjLoadState state = ReadText(sixPositions + "o " + c.name + "\nf 1 2 3\n");
        EXPECT_EQ(state.edgeMode, c.edges);
        EXPECT_EQ(state.edges.size(), c.edges ? 3u : 0u);
        EXPECT_EQ(state.triangles.size(), c.edges ? 0u : 1u);
    }
    // Every file starts in edge mode again, whatever the previous file ended with.
    ReadText("o Plate\n");
    EXPECT_TRUE(ReadText("").edgeMode);
}

TEST(ObjReader, ReferencesCarryTextureCoordinatesOnlyAfterASlash)
{
    const std::string data = sixPositions + "vt 0.25 0.5\nvt 0.75 1\nvt 0.5 0.125\no Plate\n";
    struct Case {
        const char* face;
        float u[3], v[3];
    };
    // The number after a second slash is ignored, and an empty field between or after slashes
    // means no texture coordinate, so u and v stay 0.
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
        // ASSERT rather than EXPECT, because the loop below indexes the first triangle and must
        // not run without one.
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
    const ObjLoadState state = ReadText(sixPositions +
                                        "vt 0.1 0.2\nvt 0.3 0.4\nvt 0.5 0.6\no Plate\nf -1/-1 -2/-2 -3/-3\n");
    ASSERT_EQ(state.triangles.size(), 1u);
    const FaceVertex* v = state.triangles[0].vertices;
    EXPECT_EQ(v[0].x, 6.0f);
    EXPECT_EQ(v[1].x, 5.0f);
    EXPECT_EQ(v[2].x, 4.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[1].u, 0.3f);
    EXPECT_FLOAT_EQ(v[2].u, 0.1f);

    // References are resolved when the face is read, so -1 means the newest position so far.
    const ObjLoadState early = ReadText("v 1 0 0\nv 2 0 0\nf -1 -2\nv 3 0 0\n");
    EXPECT_EQ(EdgeRefs(early), (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(ObjReader, ReferencesResolveAsAtoiReadsThemAndBeyondTheListToZeros)
{
    // Filled by hand so that references can be resolved without a file. With two positions and one
    // texture coordinate, 1, 2, -1 and -2 are in range for positions, but only 1 and -1 for
    // texture coordinates.
    ObjLoadState state;
    state.positions = {{1, 2, 3}, {4, 5, 6}};
    state.texCoords = {{0.5f, 0.25f}};
    struct Case {
        const char* reference;
        float x, u;  // resolved position x and texture u
        // False means that an index points outside its list. Index 0 and an absent texture index
        // also yield zeros but count as read, so the flags tell a wanted zero from a failed
        // lookup.
        bool positionRead, texCoordRead;
    };
    // The very long numbers must not wrap into range. The last one is the lowest signed 64-bit
    // value: its negation does not fit in 64 bits, and cut to its low 32 bits it would become 0, a
    // valid index.
    const Case cases[] = {
        {"0", 0, 0, true, true},  // index 0 stands for zeros
        {"x", 0, 0, true, true},  // no digits read as 0
        {"", 0, 0, true, true},
        {" +2/1", 4, 0.5f, true, true},  // atoi's leading blank and sign
        {"-1/-1", 4, 0.5f, true, true},
        {"1//1", 1, 0, true, true},
        {"3", 0, 0, false, true},
        {"-3", 0, 0, false, true},
        {"7/2", 0, 0, false, false},
        {"-1/-2", 4, 0, true, false},
        {"99999999999999", 0, 0, false, true},
        {"-99999999999999", 0, 0, false, true},
        {"2/99999999999999", 4, 0, true, false},
        {"-9223372036854775808", 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const ObjResolvedRef r = ResolveFaceRef(c.reference, state);
        EXPECT_EQ(r.position.x, c.x);
        EXPECT_EQ(r.texCoord.u, c.u);
        EXPECT_EQ(r.positionRead, c.positionRead);
        EXPECT_EQ(r.texCoordRead, c.texCoordRead);
        if (!r.positionRead) {
            EXPECT_EQ(r.position.z, 0.0f);
        }
        if (!r.texCoordRead) {
            EXPECT_EQ(r.texCoord.v, 0.0f);
        }
    }
}

TEST(ObjReader, IgnoredLinesChangeNothing)
{
    // Keywords are matched whole, in lower case and from the first column: "vn" and "vp" are not
    // "v", and a leading blank hides the keyword. The "l" line adds no edge, although it names two
    // vertices.
    const std::string ignored =
        "# comment f 1 2 3\n"
        "vn 0 1 0\n"
        "g group\n"
        "l 1 2\n"
        "mtllib frame.mtl\n"
        "usemtl Rubber\n"
        "s off\n"
        "s 1\n"
        "v\n"  // v alone: no space, so no keyword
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
    const std::string text =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0.5\no Side_edges\nf 1 2 3\no Plate\nf 1/1 2/2 3/2\n";
    std::string crlf;
    for (char c : text) {
        // Puts \r before each \n, so it directly follows the last number, name or reference of a
        // line, where a reader could take it as part of that item.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const ObjLoadState plain = ReadText(text, "plain.obj");
    const ObjLoadState windows = ReadText(crlf, "crlf.obj");
    // The counts come first because the comparisons below read that many elements straight from
    // the vectors' memory.
    ASSERT_EQ(windows.positions.size(), 3u);
    ASSERT_EQ(windows.texCoords.size(), 2u);
    ASSERT_EQ(windows.edges.size(), 3u);
    ASSERT_EQ(windows.triangles.size(), 1u);
    EXPECT_FALSE(windows.edgeMode);
    EXPECT_EQ(std::memcmp(plain.edges.data(), windows.edges.data(), sizeof(ObjEdge) * 3), 0);
    EXPECT_EQ(std::memcmp(plain.triangles.data(), windows.triangles.data(), sizeof(ObjTriangle)), 0);
    // This 0.5 stands directly before the \r in the file, so it shows that the number still
    // parses.
    EXPECT_EQ(windows.texCoords[1].v, 0.5f);
}

TEST(ObjReader, MissingAndUnusableCoordinatesReadAsZero)
{
    // Four lines yield positions: "1 2", the blank one, the nan one and the 1e39 one. NaN becomes
    // 0, but infinity is kept, and 1e39 turns infinite because a float ends near 3.4e38.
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
    // Only 1021 n's fit beside "o " in the first piece. The "_edges" arrives in the second, which
    // starts with more n's and so has no known keyword.
    const ObjLoadState state = ReadText(line + "o " + std::string(2000, 'n') + "_edges\n");
    ASSERT_EQ(state.positions.size(), 1u);
    EXPECT_EQ(state.positions[0].x, 7.0f);
    EXPECT_FALSE(state.edgeMode);  // the name was cut to 63 characters
}

TEST(ObjReader, AnUnopenableFileGivesAnEmptyStateAndSaysWhy)
{
    testing::internal::CaptureStderr();
    const ObjLoadState state = ReadObjFile(common::Utf8ToUtf16(TempPath("no_such_model.obj")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the scene prints the one warning
    EXPECT_TRUE(state.positions.empty());
    EXPECT_TRUE(state.edges.empty());
    EXPECT_TRUE(state.triangles.empty());
    EXPECT_EQ(state.problem, "No such file or directory");
}

// Every form the format gives a meaning to is read as such, with nothing to report. Each case
// starts from an edge (5, 6), so that no case leaves the model empty.
TEST(ObjReader, EveryFormWithAMeaningIsReadWithoutAWord)
{
    using Edges = std::vector<std::pair<int, int>>;
    using Triangles = std::vector<std::vector<int>>;
    struct Case {
        std::string text;
        Edges edges;
        Triangles triangles;
    };
    // Faces too short to form a shape are accepted silently, and an empty object name ends edge
    // mode like any other name without "_edges".
    const Case cases[] = {
        {"f 1 2 3\n", {{3, 1}, {1, 2}, {2, 3}}, {}},
        {"f 1 2 3 4 5 6\n", {{4, 1}, {1, 2}, {2, 3}, {3, 4}}, {}},
        {"f 0 1 2\n", {{2, 0}, {0, 1}, {1, 2}}, {}},  // 0 is the origin
        {"f -1 -6\n", {{6, 1}}, {}},
        {"f 1/9 2/-9\n", {{1, 2}}, {}},  // edges drop their texture indices
        {"f 1\n", {}, {}},
        {"f \n", {}, {}},
        {"f\n", {}, {}},
        {"f 1 2 3", {{3, 1}, {1, 2}, {2, 3}}, {}},  // a last line without its line break
        {"f 1 2 3\r\n", {{3, 1}, {1, 2}, {2, 3}}, {}},
        {"o Panel\nf 1//1 2//1 3//1\n", {}, {{1, 2, 3}}},
        {"o Panel\nf 1/ 2/ 3/ 4/\n", {}, {{1, 2, 3}, {3, 1, 4}}},
        {"o Panel\nf 0 1 2\n", {}, {{0, 1, 2}}},
        {"o Panel\nf 1 2\n", {}, {}},
        {"o Panel\nf \n", {}, {}},
        {"o Panel\nf 1 2 3 4 99999\n", {}, {{1, 2, 3}, {3, 1, 4}}},  // the fifth is never scanned
        {"o Panel\nf 1 2 3", {}, {{1, 2, 3}}},
        {"o Ring_Edges\nf 1 2 3\n", {}, {{1, 2, 3}}},
        {"o \nf 1 2 3\n", {}, {{1, 2, 3}}},
        {"o " + std::string(57, 'x') + "_edges\nf 1 2\n", {{1, 2}}, {}},
        {"v\nvt\nvn 0 1 0\ng g\nl 1 2\nmtllib m.mtl\nusemtl R\ns 1\n# f 1 2\n\n", {}, {}},
        {"#" + std::string(1022, ' ') + "f 1 2\n", {{1, 2}}, {}},  // a long line read in pieces
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        // Only one stderr capture can be open at a time, so each pass must fetch its text before
        // the next begins.
        testing::internal::CaptureStderr();
        // The extra face comes before any "o" line, so it is read in edge mode even when the case
        // itself switches to surfaces.
        const ObjLoadState state = ReadText(sixPositions + "f 5 6\n" + c.text, "form_" + std::to_string(i) + ".obj");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(state.problem, "");
        Edges edges = {{5, 6}};
        edges.insert(edges.end(), c.edges.begin(), c.edges.end());
        EXPECT_EQ(EdgeRefs(state), edges);
        EXPECT_EQ(TriangleRefs(state), c.triangles);
    }
}

// Where the format leaves the reading to us, the model keeps everything else and `problem`
// names the first such line and what was done with it.
TEST(ObjReader, ReadingsLeftToUsAreNamedByTheirFirstLine)
{
    using Edges = std::vector<std::pair<int, int>>;
    struct Case {
        std::string text;
        std::string problem;
        Edges edges;
        size_t triangles;
    };
    // 58 + 6 = 64 characters, one too many: the cut leaves "_edge", so the face after it becomes a
    // triangle instead of edges.
    const std::string longName = "o " + std::string(58, 'x') + "_edges\n";
    const Case cases[] = {
        {sixPositions + "f 1 2\nf 3 4 9\nf 5 6\n",
         "line 8: a face naming a vertex not read yet, the face left out",
         {{1, 2}, {5, 6}},
         0},
        {"f 1 2\n" + sixPositions + "f 5 6\n",
         "line 1: a face naming a vertex not read yet, the face left out",
         {{5, 6}},
         0},
        {sixPositions + "f -7 1\nf 5 6\n",
         "line 7: a face naming a vertex not read yet, the face left out",
         {{5, 6}},
         0},
        {sixPositions + "o Panel\nvt 0 0\nf 1/1 2/2 3/1\n",
         "line 9: a face naming a texture coordinate not read yet, taken as (0, 0)",
         {},
         1},
        {sixPositions + "f 1 0000000000000002 3\nf 1 000000000000002 3\n",
         "line 7: a face reference longer than 15 characters, the face left out",
         {{3, 1}, {1, 2}, {2, 3}},
         0},
        {sixPositions + longName + "f 1 2 3\n",
         "line 7: an object name longer than 63 characters, cut to its first 63",
         {},
         1},  // "_edge"
        {"v 1 2\nv 3 4 5\nf 1 2\n",
         "line 1: a position with fewer than 3 numbers, the missing ones read as 0",
         {{1, 3}},
         0},
        {sixPositions + "f 1 2\nv 7 8",
         "line 8: a position with fewer than 3 numbers, the missing ones read as 0",
         {{1, 2}},
         0},  // a file cut in the middle of a line
        {sixPositions + "o Panel\nvt 0.5\nf 1/1 2/1 3/1\nv 1\n",
         "line 8: a texture coordinate with fewer than 2 numbers, the missing ones read as 0",
         {},
         1},
        {sixPositions, "no edges or faces", {}, 0},
        {sixPositions + "f 7 8\n", "no edges or faces", {}, 0},
        {"\x93\x11 zq\n\xff\xfe\n", "no edges or faces", {}, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        const ObjLoadState state = ReadText(c.text, "decided_" + std::to_string(i) + ".obj");
        EXPECT_EQ(state.problem, c.problem);
        // The pairs are x values, not indices: with "v 1 2" and "v 3 4 5", the face "f 1 2"
        // appears as (1, 3).
        EXPECT_EQ(EdgeRefs(state), c.edges);
        EXPECT_EQ(state.triangles.size(), c.triangles);
    }
}
