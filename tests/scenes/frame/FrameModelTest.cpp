/*
 * Tests BuildFrameModel, which turns the edges and triangles of a loaded object into vertex and
 * index lists. Each distinct edge becomes a ribbon of four vertices, each distinct end point an
 * ending of four, and triangles become plain face vertices. Most tests fill an ObjLoadState by
 * hand and pass it through Build, which also expects success; the first one goes through
 * AddObjFace. The orderings LessVec3 and LessEdge are tested directly as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenes/frame/FrameModel.h"

namespace {

ObjLoadState EdgeState(std::vector<ObjEdge> edges)
{
    ObjLoadState state;
    state.edges = std::move(edges);
    return state;
}

FrameModel Build(const ObjLoadState& state)
{
    FrameModel model;
    // An EXPECT, because the framework's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(BuildFrameModel(state, model));
    return model;
}

// Exact comparison, though a zero of either sign passes as 0.
void ExpectPosition(const WireVertex& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

}  // namespace

TEST(FrameModel, SquaresSharingASideCollapseTheSharedEdgeAndCorners)
{
    // Square 0-1-2-3, then square 1-0-4-5 which lists the shared side 0-1 the other way round.
    ObjLoadState state;
    state.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, -1, 0}, {1, -1, 0}};
    // Face indices count from one, so "2", "1", "5", "6" means positions 1, 0, 4 and 5.
    const std::string square1[] = {"1", "2", "3", "4"};
    const std::string square2[] = {"2", "1", "5", "6"};
    AddObjFace(4, square1, state);
    AddObjFace(4, square2, state);
    // Loading keeps the shared side twice, 4 + 4 edges; merging is left to the build.
    ASSERT_EQ(state.edges.size(), 8u);

    const FrameModel model = Build(state);
    // Seven distinct edges remain, giving 7 * 4 = 28 vertices and 7 * 6 = 42 indices. The six
    // distinct corners give 24 and 36.
    EXPECT_EQ(model.edgeVertices.size(), 28u);
    EXPECT_EQ(model.edgeIndices.size(), 42u);
    EXPECT_EQ(model.endingVertices.size(), 24u);
    EXPECT_EQ(model.endingIndices.size(), 36u);
    EXPECT_TRUE(model.faceVertices.empty());

    // Every ribbon and ending is a quad of two triangles over its own four vertices.
    for (size_t k = 0; k < 6; ++k) {
        // For k = 1 this is 4, 5, 6, 6, 5, 7.
        const std::vector<uint16_t> expected = {uint16_t(4 * k),     uint16_t(4 * k + 1), uint16_t(4 * k + 2),
                                                uint16_t(4 * k + 2), uint16_t(4 * k + 1), uint16_t(4 * k + 3)};
        EXPECT_EQ(std::vector<uint16_t>(model.endingIndices.begin() + 6 * k, model.endingIndices.begin() + 6 * k + 6),
                  expected);
        EXPECT_EQ(std::vector<uint16_t>(model.edgeIndices.begin() + 6 * k, model.edgeIndices.begin() + 6 * k + 6),
                  expected);
    }
    // Endings come in point order: x first, then y.
    ExpectPosition(model.endingVertices[0], 0, -1, 0);
    ExpectPosition(model.endingVertices[4], 0, 0, 0);
    // Vertex 20 starts the sixth and last ending, 5 * 4.
    ExpectPosition(model.endingVertices[20], 1, 1, 0);
}

TEST(FrameModel, EdgesAreOrientedAndCarryTheirDirection)
{
    // The edge is given from x = 1 to x = 0. The build puts the lesser end point first, so the
    // direction comes out as +x.
    const FrameModel model = Build(EdgeState({{{1, 0, 0}, {0, 0, 0}}}));
    ASSERT_EQ(model.edgeVertices.size(), 4u);
    // Two vertices sit at each end of the ribbon, told apart only by this sign in p3; all four
    // carry the same direction in p0 to p2.
    const float side[] = {-1, +1, -1, +1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const WireVertex& v = model.edgeVertices[i];
        ExpectPosition(v, i < 2 ? 0.0f : 1.0f, 0, 0);
        EXPECT_EQ(v.p0, 1.0f);
        EXPECT_EQ(v.p1, 0.0f);
        EXPECT_EQ(v.p2, 0.0f);
        EXPECT_EQ(v.p3, side[i]);
    }
    ASSERT_EQ(model.endingVertices.size(), 8u);
    ExpectPosition(model.endingVertices[0], 0, 0, 0);
    ExpectPosition(model.endingVertices[4], 1, 0, 0);

    // The ending square's corners and texture coordinates.
    const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const WireVertex& v = model.endingVertices[i];
        EXPECT_EQ(v.p0, corners[i][0]);
        EXPECT_EQ(v.p1, corners[i][1]);
        EXPECT_EQ(v.p2, corners[i][2]);
        EXPECT_EQ(v.p3, corners[i][3]);
    }
}

TEST(FrameModel, RibbonDirectionIsTheUnitVectorOrZeroOrNaN)
{
    struct Case {
        ObjEdge edge;
        float ux, uy, uz;
    };
    const float inf = INFINITY;
    // The first edge has length 5, so (0, 3, 4) becomes (0, 0.6, 0.8). In the third, 3e30 squared
    // is 9e60, far beyond a float's limit of about 3.4e38. A zero-length edge must give zeros, not
    // the NaN of 0 / 0.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 3, 4}}, 0.0f, 0.6f, 0.8f},
        {{{2, 5, 1}, {2, 5, 1}}, 0.0f, 0.0f, 0.0f},   // coinciding end points
        {{{0, 0, 0}, {3e30f, 0, 0}}, NAN, NAN, NAN},  // the squared length overflows
        {{{0, 0, 0}, {inf, 0, 0}}, NAN, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge.b.x);
        const FrameModel model = Build(EdgeState({c.edge}));
        ASSERT_EQ(model.edgeVertices.size(), 4u);
        const WireVertex& v = model.edgeVertices[0];
        for (auto [got, want] : {std::pair{v.p0, c.ux}, {v.p1, c.uy}, {v.p2, c.uz}}) {
            // NaN is unequal even to itself, so it needs a test of its own.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_FLOAT_EQ(got, want);
        }
    }
    // Coinciding end points still give one ribbon and one ending.
    const FrameModel point = Build(EdgeState({{{2, 5, 1}, {2, 5, 1}}}));
    EXPECT_EQ(point.edgeIndices.size(), 6u);
    EXPECT_EQ(point.endingVertices.size(), 4u);
}

TEST(FrameModel, NegativeAndPositiveZeroAreOnePoint)
{
    // The third edge is the first one reversed, with some zeros of the other sign. It merges only
    // if the end points are ordered first and zeros are compared by value, not by their bits.
    const FrameModel model =
        Build(EdgeState({{{0.0f, 1, 0}, {1, 1, 0}}, {{-0.0f, 1, 0}, {0, 2, 0}}, {{1, 1, -0.0f}, {-0.0f, 1, 0.0f}}}));
    EXPECT_EQ(model.endingVertices.size(), 3u * 4u);  // (0,1,0), (0,2,0), (1,1,0)
    EXPECT_EQ(model.edgeVertices.size(), 2u * 4u);    // the third edge repeats the first
}

TEST(FrameModel, PointAndEdgeOrder)
{
    struct Case {
        ObjPosition p, q;
        bool less;
    };
    // The first coordinate that differs decides, so (0, 9, 9) comes before (1, 0, 0). Equal points
    // are less in neither direction, as a strict order for sorting requires; the two zeros count
    // as equal.
    const Case points[] = {
        {{0, 9, 9}, {1, 0, 0}, true},         {{1, 0, 0}, {0, 9, 9}, false},        {{1, 0, 9}, {1, 1, 0}, true},
        {{1, 1, 0}, {1, 0, 9}, false},        {{1, 1, 0}, {1, 1, 1}, true},         {{1, 1, 1}, {1, 1, 1}, false},
        {{-0.0f, 0, 0}, {0.0f, 0, 0}, false}, {{0.0f, 0, 0}, {-0.0f, 0, 0}, false},
    };
    for (const Case& c : points)
        EXPECT_EQ(LessVec3(c.p, c.q), c.less) << c.p.x << "," << c.p.y << "," << c.p.z;

    const ObjEdge e{{0, 0, 0}, {1, 0, 0}}, f{{0, 0, 0}, {2, 0, 0}}, g{{1, 0, 0}, {0, 0, 0}};
    EXPECT_TRUE(LessEdge(e, f));
    EXPECT_FALSE(LessEdge(f, e));
    // f starts at x = 0 and g at x = 1, so f comes first although its second end point is the
    // greater.
    EXPECT_TRUE(LessEdge(f, g));  // the first end point decides before the second
    EXPECT_FALSE(LessEdge(e, e));
}

TEST(FrameModel, FacesFlipTheVerticalTextureCoordinate)
{
    ObjLoadState state;
    state.triangles.push_back({{{1, 2, 3, 0, 0}, {4, 5, 6, 1, 0}, {7, 8, 9, 0, 1}}});
    const FrameModel model = Build(state);
    ASSERT_EQ(model.faceVertices.size(), 3u);
    // Only the last column changes, from v to 1 - v: 0, 0, 1 becomes 1, 1, 0.
    const float expected[3][5] = {{1, 2, 3, 0, 1}, {4, 5, 6, 1, 1}, {7, 8, 9, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        const FaceVertex& v = model.faceVertices[i];
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.z, v.u, v.v}), std::vector<float>(expected[i], expected[i] + 5));
    }
    // Triangles add no ribbons or endings of their own; those come only from the edge list.
    EXPECT_TRUE(model.edgeVertices.empty());
    EXPECT_TRUE(model.endingVertices.empty());

    const FrameModel edgesOnly = Build(EdgeState({{{0, 0, 0}, {1, 0, 0}}}));
    EXPECT_TRUE(edgesOnly.faceVertices.empty());
}

TEST(FrameModel, ModelsBeyondSixteenBitIndicesAreRefused)
{
    // A chain of n edges has n + 1 endings; a fan of n edges from one point has n + 1 as well.
    const auto chain = [](size_t edges) {
        ObjLoadState state;
        for (size_t i = 0; i < edges; ++i)
            state.edges.push_back({{float(i), 0, 0}, {float(i + 1), 0, 0}});
        // One triangle gives a refused model something to leave behind, so the empty faceVertices
        // check below means something.
        state.triangles.push_back({});
        return state;
    };
    FrameModel largest;
    EXPECT_TRUE(BuildFrameModel(chain(MaxFrameModelQuads - 1), largest));  // 16384 endings
    // 16384 endings use 65536 vertices, so the last index is 65535, the highest a uint16_t holds.
    // The 16383 ribbons end at 16383 * 4 - 1 = 65531.
    EXPECT_EQ(largest.endingIndices.back(), 65535);
    EXPECT_EQ(largest.edgeIndices.back(), 65531);

    FrameModel tooManyEndings;
    // The 16384 edges would still fit, but their 16385 endings would need indices up to 65539. A
    // refusal has to leave the lists empty, not partly filled.
    EXPECT_FALSE(BuildFrameModel(chain(MaxFrameModelQuads), tooManyEndings));
    EXPECT_TRUE(tooManyEndings.endingVertices.empty());
    EXPECT_TRUE(tooManyEndings.edgeVertices.empty());
    EXPECT_TRUE(tooManyEndings.faceVertices.empty());

    // Pairwise separate edges: 16385 edges refused before their endings are built.
    ObjLoadState separate;
    // Each edge stands at its own x, so none merge and the edge count alone passes the limit by
    // one.
    for (size_t i = 0; i <= MaxFrameModelQuads; ++i)
        separate.edges.push_back({{float(i), 0, 0}, {float(i), 1, 0}});
    FrameModel tooManyEdges;
    EXPECT_FALSE(BuildFrameModel(separate, tooManyEdges));
    EXPECT_TRUE(tooManyEdges.endingVertices.empty());
}
