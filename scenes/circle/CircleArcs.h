#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The Circle scene's population of arcs: horn-shaped bands that grow outward from an apex in a
// 512 x 512 picture whose row y is the distance from the disc's centre and whose columns 0..y
// span one sector. Main thread only; the painter only reads a set between frames' animations.
namespace Circle {

enum StyleKind : int32_t { Grey = 0, Muted = 1, Vivid = 2 };

struct ArcStyle {
    int32_t kind;         // StyleKind
    float hue;            // any real value; the colour conversion wraps or masks it
    float shadeGradient;  // colour parameter gained per texel of depth below the apex
    float hueSpeed;       // hue change per second (arcs only, never the background)
};

struct Arc {
    ArcStyle style;
    float apexX, apexY;                    // texels; unbounded once animated
    float apexXSpeed, apexYSpeed;          // texels per second
    float lowerEdge, upperEdge;            // band edges at the apex
    float lowerBend, upperBend;            // growth of each edge per texel of depth
    float lowerEdgeSpeed, upperEdgeSpeed;  // edge change per second
};

static_assert(sizeof(ArcStyle) == 16 && sizeof(Arc) == 56, "records keep their packed layout");

struct ArcSet {
    ArcStyle background;    // of every texel no arc covers; never Vivid
    std::vector<Arc> arcs;  // sorted by SortArcs
    int64_t nextBeatTick = 0;
};

// Values of one property channel along a group of arcs.
enum class ChannelMode : uint32_t { Fresh = 0, Hold = 1, Drift = 2, Alternate = 3 };

constexpr uint32_t PictureSize = 512;

void RandomStyle(ArcStyle& style);
std::pair<float, float> RandomEdgePair();  // (lower, upper); lower is never positive
void RandomArc(Arc& arc);
void SpawnArcGroup(ArcSet& set, uint32_t n);
void GenerateArcSet(ArcSet& set);
void MutateArcSet(ArcSet& set);
void AnimateArcSet(ArcSet& set);
void SortArcs(std::vector<Arc>& arcs);

// Whether the arc covers texel (x, y). Never on or above the apex row.
bool Covers(const Arc& arc, float x, float y);

// Columns first .. end - 1 of a row; empty when first >= end.
struct ColumnRun {
    uint32_t first, end;
};

// The columns 0..y of row y that the arc covers: exactly those where Covers holds, which
// always form one run.
ColumnRun CoveredColumns(const Arc& arc, uint32_t y);

}  // namespace Circle
