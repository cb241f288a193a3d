#pragma once
// The drawable form of a Frame model: edge ribbons, round endings at the edge end points
// and textured faces.
#include <cstdint>
#include <vector>

#include "scenes/frame/ObjReader.h"

// Ending vertex: (p0, p1) the square's corner (-1 or +1), (p2, p3) its texture coordinate.
// Edge vertex: (p0, p1, p2) the unit direction from the first end point to the second, p3 the side.
struct WireVertex {
    float x, y, z;
    float p0, p1, p2, p3;
};

struct FrameModel {
    std::vector<WireVertex> endingVertices;
    std::vector<uint16_t> endingIndices;
    std::vector<WireVertex> edgeVertices;
    std::vector<uint16_t> edgeIndices;
    std::vector<FaceVertex> faceVertices;
};

// Every ribbon and every ending takes four vertices numbered in 16 bits.
constexpr size_t MaxFrameModelQuads = 16384;

// Fills the (empty) lists of `model`. A model with more distinct edges or endings than 16-bit
// indices can number is refused: the lists stay empty and the result is false.
bool BuildFrameModel(const ObjLoadState& state, FrameModel& model);

// Empties the lists, keeping their storage.
void ClearFrameModel(FrameModel& model);

bool LessVec3(const ObjPosition& p, const ObjPosition& q);
bool LessEdge(const ObjEdge& e, const ObjEdge& f);

void BuildEndings(const std::vector<ObjEdge>& edges, FrameModel& model);
void BuildEdgeRibbons(const std::vector<ObjEdge>& edges, FrameModel& model);
void BuildFaces(const std::vector<ObjTriangle>& triangles, FrameModel& model);
