#pragma once
#include <cstdint>
#include <vector>

// The disc: a triangle fan of 2 x sectorCount sectors of 8 segments each, every other sector
// mirrored, mapping the picture's triangle x <= y onto each sector.
namespace Circle {

struct FanVertex {
    float x, y, z;
    float u, v;
};

static_assert(sizeof(FanVertex) == 20, "position + one 2-D texture coordinate");

constexpr uint32_t SegmentsPerSector = 8;

// 2 + 16 x sectorCount vertices: the centre, then the rim from angle 0 round to 2 pi.
void BuildFanVertices(uint32_t sectorCount, std::vector<FanVertex>& vertices);

}  // namespace Circle
