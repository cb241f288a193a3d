/*
 * Turns the edges and triangles read from a model file into vertex and index lists ready for
 * drawing. Edges are first put into a standard form, sorted and stripped of duplicates; their end
 * points then become one quad each, and the edges themselves one ribbon each. Faces are copied as
 * plain triangles. The builders append, so the model must be empty beforehand.
 */
#include "scenes/frame/FrameModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Comparison is exact: points that differ by the slightest rounding stay separate.
bool SamePoint(const ObjPosition& p, const ObjPosition& q)
{
    return p.x == q.x && p.y == q.y && p.z == q.z;
}

// Direction matters here, so both edges must already have their ends in order.
bool SameEdge(const ObjEdge& e, const ObjEdge& f)
{
    return SamePoint(e.a, f.a) && SamePoint(e.b, f.b);
}

// Two triangles over the quad whose first vertex is `first`.
void AppendQuadIndices(std::vector<uint16_t>& indices, size_t first)
{
    // Indices are 16 bits wide, and the quad limit in BuildFrameModel bounds them. A first vertex
    // of 4 gives 4, 5, 6 and 6, 5, 7.
    const auto base = static_cast<uint16_t>(first);
    for (const uint16_t offset : {0, 1, 2, 2, 1, 3})
        indices.push_back(static_cast<uint16_t>(base + offset));
}

}  // namespace

void ClearFrameModel(FrameModel& model)
{
    model.endingVertices.clear();
    model.endingIndices.clear();
    model.edgeVertices.clear();
    model.edgeIndices.clear();
    model.faceVertices.clear();
}

// Orders by x, then y, then z; equal points are not less than each other, as std::sort requires.
bool LessVec3(const ObjPosition& p, const ObjPosition& q)
{
    if (q.x > p.x)
        return true;
    if (q.x < p.x)
        return false;
    if (q.y > p.y)
        return true;
    if (q.y < p.y)
        return false;
    return q.z > p.z;
}

bool LessEdge(const ObjEdge& e, const ObjEdge& f)
{
    if (LessVec3(e.a, f.a))
        return true;
    if (LessVec3(f.a, e.a))
        return false;
    return LessVec3(e.b, f.b);
}

void BuildEndings(const std::vector<ObjEdge>& edges, FrameModel& model)
{
    std::vector<ObjPosition> points;
    points.reserve(edges.size() * 2);
    for (const ObjEdge& edge : edges) {
        points.push_back(edge.a);
        points.push_back(edge.b);
    }
    // Sorting brings equal points together, since std::unique only drops neighbours. A triangle's
    // three edges give six points, of which three remain.
    std::sort(points.begin(), points.end(), LessVec3);
    points.erase(std::unique(points.begin(), points.end(), SamePoint), points.end());

    for (const ObjPosition& p : points) {
        AppendQuadIndices(model.endingIndices, model.endingVertices.size());
        // All four vertices sit on the point itself; the -1 and +1 values tell the corners apart.
        model.endingVertices.push_back({p.x, p.y, p.z, -1.0f, -1.0f, 0.0f, 0.0f});
        model.endingVertices.push_back({p.x, p.y, p.z, +1.0f, -1.0f, 1.0f, 0.0f});
        model.endingVertices.push_back({p.x, p.y, p.z, -1.0f, +1.0f, 0.0f, 1.0f});
        model.endingVertices.push_back({p.x, p.y, p.z, +1.0f, +1.0f, 1.0f, 1.0f});
    }
}

void BuildEdgeRibbons(const std::vector<ObjEdge>& edges, FrameModel& model)
{
    for (const ObjEdge& edge : edges) {
        const ObjPosition& a = edge.a;
        const ObjPosition& b = edge.b;
        const float dx = static_cast<float>(double(b.x) - double(a.x));
        const float dy = static_cast<float>(double(b.y) - double(a.y));
        const float dz = static_cast<float>(double(b.z) - double(a.z));
        const float s = dx * dx + dy * dy + dz * dz;
        // An edge of zero length keeps this zero direction instead of dividing 0 by 0.
        ObjPosition u{0.0f, 0.0f, 0.0f};
        // The squared length can overflow though the edge is finite: 1e20 squared exceeds the
        // float range. Dividing by infinity would then give a zero direction, like that of an edge
        // without length, so NaN marks it instead.
        if (s == std::numeric_limits<float>::infinity()) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            u = {nan, nan, nan};
        } else if (const float length = std::sqrt(s); length != 0.0f) {
            u = {dx / length, dy / length, dz / length};
        }
        AppendQuadIndices(model.edgeIndices, model.edgeVertices.size());
        // Both ends carry the same unit direction from a to b; the last value, -1 or +1, names the
        // side of the ribbon.
        model.edgeVertices.push_back({a.x, a.y, a.z, u.x, u.y, u.z, -1.0f});
        model.edgeVertices.push_back({a.x, a.y, a.z, u.x, u.y, u.z, +1.0f});
        model.edgeVertices.push_back({b.x, b.y, b.z, u.x, u.y, u.z, -1.0f});
        model.edgeVertices.push_back({b.x, b.y, b.z, u.x, u.y, u.z, +1.0f});
    }
}

void BuildFaces(const std::vector<ObjTriangle>& triangles, FrameModel& model)
{
    // OBJ files count v from the bottom of the image and the texture from the top, so 0.25 becomes
    // 0.75.
    for (const ObjTriangle& triangle : triangles)
        for (const FaceVertex& v : triangle.vertices)
            model.faceVertices.push_back({v.x, v.y, v.z, v.u, 1.0f - v.v});
}

bool BuildFrameModel(const ObjLoadState& state, FrameModel& model)
{
    if (!state.edges.empty()) {
        std::vector<ObjEdge> edges = state.edges;
        // Putting the smaller end first makes A to B and B to A the same edge, so the duplicate is
        // found below.
        for (ObjEdge& edge : edges)
            if (LessVec3(edge.b, edge.a))
                std::swap(edge.a, edge.b);
        std::sort(edges.begin(), edges.end(), LessEdge);
        edges.erase(std::unique(edges.begin(), edges.end(), SameEdge), edges.end());
        if (edges.size() > MaxFrameModelQuads)
            return false;
        BuildEndings(edges, model);
        // Needs its own test, because separate edges have two end points each: n edges can need 2n
        // endings.
        if (model.endingVertices.size() > 4 * MaxFrameModelQuads) {
            // The endings are already in the model, so they are removed to leave it empty on
            // failure.
            ClearFrameModel(model);
            return false;
        }
        BuildEdgeRibbons(edges, model);
    }
    // Faces are drawn without indices, so the quad limit does not apply to them.
    if (!state.triangles.empty())
        BuildFaces(state.triangles, model);
    return true;
}
