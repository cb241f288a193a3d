#pragma once
// Building the Totem band: the tile catalog, the colour pairs, the cell grid of a segment and the
// placement of tiles into segments. Pure logic on the shared generator; no drawing here.
#include "core/HsvToRgb.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace Totem {

// One atlas tile: rectangle in atlas pixels, footprint in cells, repetition hints.
struct TotemTile {
    int32_t left, top, right, bottom;
    int32_t cellsWide, cellsHigh;
    int32_t flags;                                                   // RepeatsAcross, RepeatsDown
    float uLeft = 0.0f, vTop = 0.0f, uRight = 0.0f, vBottom = 0.0f;  // set by PrepareTotemTables
};
static_assert(sizeof(TotemTile) == 44);

// Bits of TotemTile::flags: copies side by side, or stacked, are likely.
constexpr int32_t RepeatsAcross = 1;
constexpr int32_t RepeatsDown = 2;

constexpr uint32_t TileCount = 41;
constexpr uint32_t FirstBannerTile = 32;  // 32..40: banners, only at a segment's top-left cell
constexpr uint32_t BannerCount = 9;
constexpr uint32_t ColourPairCount = 9;
constexpr uint32_t AtlasSize = 1024;  // the square atlas the catalog's rectangles refer to

struct ColourPair {
    ColourValue colour0, colour1;
};

// The catalog as the atlas is drawn; PrepareTotemTables gives the layout's copy its texture
// coordinates.
inline constexpr std::array<TotemTile, TileCount> tileCatalog = {{
    {1, 1, 33, 33, 1, 1, 3},       {35, 1, 70, 65, 1, 1, 2},       {71, 1, 126, 78, 1, 1, 2},
    {128, 1, 141, 123, 1, 4, 2},   {148, 1, 168, 99, 1, 3, 2},     {175, 1, 207, 117, 1, 3, 2},
    {210, 1, 258, 165, 1, 3, 2},   {263, 1, 312, 169, 1, 3, 2},    {318, 1, 366, 49, 1, 1, 0},
    {368, 1, 424, 19, 2, 1, 0},    {425, 1, 485, 62, 1, 1, 0},     {486, 1, 565, 81, 1, 1, 0},
    {566, 1, 624, 59, 1, 1, 0},    {627, 1, 688, 176, 1, 3, 0},    {693, 1, 927, 134, 2, 1, 0},
    {330, 53, 411, 309, 1, 4, 2},  {423, 82, 495, 188, 1, 2, 0},   {501, 117, 585, 229, 1, 2, 0},
    {557, 74, 622, 107, 2, 1, 0},  {3, 282, 56, 406, 1, 2, 0},     {3, 81, 108, 272, 1, 2, 0},
    {115, 169, 274, 357, 1, 2, 0}, {79, 357, 278, 532, 3, 2, 0},   {296, 325, 426, 435, 1, 1, 0},
    {419, 260, 597, 332, 2, 1, 0}, {592, 184, 716, 220, 3, 1, 0},  {621, 237, 718, 333, 1, 1, 0},
    {600, 334, 731, 391, 2, 1, 0}, {718, 136, 850, 266, 1, 1, 0},  {851, 139, 991, 270, 1, 1, 0},
    {736, 268, 832, 363, 1, 1, 0}, {833, 270, 1022, 348, 2, 1, 0}, {1, 528, 139, 565, 4, 1, 0},
    {1, 564, 126, 600, 4, 1, 0},   {1, 602, 48, 630, 2, 1, 0},     {1, 638, 159, 666, 6, 1, 0},
    {1, 672, 340, 738, 6, 1, 0},   {1, 853, 44, 881, 2, 1, 0},     {1, 745, 221, 779, 7, 1, 0},
    {1, 781, 171, 815, 5, 1, 0},   {1, 817, 182, 851, 6, 1, 0},
}};

// Each pair scaled so that its brightest channel is 1, alphas included.
constexpr std::array<ColourPair, ColourPairCount> Normalised(std::array<ColourPair, ColourPairCount> pairs)
{
    for (ColourPair& pair : pairs) {
        ColourValue& a = pair.colour0;
        ColourValue& b = pair.colour1;
        const float m = std::max({a.r, a.g, a.b, b.r, b.g, b.b});
        const float s = static_cast<float>(1.0 / m);
        a = {a.r * s, a.g * s, a.b * s, a.a * s};
        b = {b.r * s, b.g * s, b.b * s, b.a * s};
    }
    return pairs;
}

inline constexpr std::array<ColourPair, ColourPairCount> colourPairs = Normalised({{
    {{0.25f, 0.21f, 0.52f, 1}, {0.57f, 0.29f, 0.46f, 1}},
    {{0.18f, 0.18f, 0.88f, 1}, {0.97f, 0.37f, 0.45f, 1}},
    {{0.69f, 1, 0.98f, 1}, {0.12f, 0.21f, 0.99f, 1}},
    {{0.18f, 0.6f, 0.28f, 1}, {0.07f, 0.74f, 0.29f, 1}},
    {{0.74f, 0.29f, 0, 1}, {0.4f, 0.55f, 0.02f, 1}},
    {{0.28f, 0.05f, 0.22f, 1}, {0.65f, 0.04f, 0.09f, 1}},
    {{0.47f, 0.62f, 0.31f, 1}, {0.83f, 0.84f, 0.32f, 1}},
    {{0.02f, 0.49f, 0.11f, 1}, {0, 0.91f, 0.18f, 1}},
    {{0.96f, 0.03f, 0.3f, 1}, {1, 0.87f, 0.42f, 1}},
}});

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

constexpr int columns = 7;

// The builder's record: Load sets the screen metrics and the catalog's texture coordinates,
// Totem::Start resets the build count and the banner mode.
struct TotemLayout {
    float cellSize = 0.0f;                                 // side of a cell in pixels: 16 cells per screen height
    float columnLeft = 0.0f;                               // x of the band's left edge
    float mirrorAxis = 0.0f;                               // x of the line the band is mirrored about
    std::array<TotemTile, TileCount> tiles = tileCatalog;  // with the loaded atlas's texture coordinates
    uint32_t buildCount = 0;                               // BuildSegment calls since Totem::Start
    bool bannerMode = false;
};

TotemLayout& Layout();

void SetScreenMetrics(float screenWidth, float screenHeight);
void PrepareTotemTables(uint32_t atlasWidth);  // texture coordinates for an atlas this wide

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

}  // namespace Totem
