#pragma once
// Building the Totem band: the tile catalog, the colour pairs, the cell grid of a segment and the
// placement of tiles into segments. Pure logic on the shared generator; no drawing here.
#include "core/HsvToRgb.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Totem {

// One atlas tile: rectangle in atlas pixels, footprint in cells, repetition hints.
struct TotemTile {
    int32_t left, top, right, bottom;
    int32_t cellsWide, cellsHigh;
    int32_t flags;  // bit 0: horizontal repetition likely, bit 1: vertical
    float uLeft, vTop, uRight, vBottom;  // set by PrepareTotemTables
};
static_assert(sizeof(TotemTile) == 44);

constexpr uint32_t TileCount = 41;
constexpr uint32_t FirstBannerTile = 32;  // 32..40: banners, only at a segment's top-left cell
constexpr uint32_t BannerCount = 9;
constexpr uint32_t ColourPairCount = 9;
constexpr uint32_t AtlasSize = 1024;  // the square atlas the catalog's rectangles refer to

struct ColourPair {
    ColourValue colour0, colour1;
};

extern TotemTile tileCatalog[TileCount];
extern ColourPair colourPairs[ColourPairCount];

// Pre-transformed vertex: pixel position, z, reciprocal w, texture coordinate (24 bytes).
struct TotemVertex {
    float x, y, z, rhw, u, v;
};

struct TotemSprite {
    ColourValue colour0;  // "ObjectColor0"
    ColourValue colour1;  // "ObjectColor1"
    uint32_t tile;
    int32_t cellX, cellY;  // top-left cell within the segment
    float scale;           // 1, or 2 for a doubled tile
    int32_t rotation;      // quarter turns, 0..3
    TotemVertex quad[4];   // top-left, top-right, bottom-left, bottom-right; pixels from the segment's corner
};
static_assert(sizeof(TotemSprite) == 148);

struct TotemSegment {
    uint32_t startRow = 0;
    uint32_t endRow = 0;  // exclusive
    bool mirrored = false;  // a vertically mirrored copy of the segment before it
    std::vector<TotemSprite> sprites;
};

// One bit per cell, cell (x, y) at bit y * width + x; a set bit means free.
struct OccupancyGrid {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bits;
};

struct TilePlacement {
    bool placed = false;
    int nx = 1;  // copies side by side
    int ny = 1;  // copies stacked
};

// Screen metrics, set by SetScreenMetrics at load.
constexpr int columns = 7;
extern float cellSize;    // side of a cell in pixels: 16 cells per screen height
extern float columnLeft;  // x of the band's left edge
extern float mirrorAxis;  // x of the line the band is mirrored about

// Builder state, reset by Totem::Start.
extern uint32_t buildCount;
extern bool bannerMode;

void SetScreenMetrics(float screenWidth, float screenHeight);
void PrepareTotemTables(uint32_t atlasWidth);

OccupancyGrid MakeFreeGrid(int width, int height);
bool GridAllFree(const OccupancyGrid& grid, int x0, int y0, int x1, int y1);
void GridMark(OccupancyGrid& grid, int x0, int y0, int x1, int y1, bool free);

TilePlacement TryPlaceTile(uint32_t tile, int rotation, bool doubled, int x, int y, const OccupancyGrid& grid);
ColourPair PickColourPair();
TotemSprite MakeTileSprite(int cellX, int cellY, float scale, uint32_t tile, bool flipRows, bool flipColumns,
                           int rotation, const ColourValue& colour0, const ColourValue& colour1);

// Appends one segment to the back of the queue, sometimes followed by its mirrored copy.
void BuildSegment(std::deque<TotemSegment>& queue);
TotemSegment MirrorSegment(const TotemSegment& source);
// Turns a sprite of a segment `rows` high upside down within that segment.
void MirrorSpriteRows(TotemSprite& sprite, uint32_t rows);

}  // namespace Totem
