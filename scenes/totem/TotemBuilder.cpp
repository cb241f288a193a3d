/*
 * Fills a band of square cells, segment by segment, with atlas tiles turned into textured quads.
 * BuildSegment drives the work: it scans an occupancy grid column by column, asks TryPlaceTile
 * whether a randomly chosen tile fits, makes a sprite for each copy and marks the cells as taken.
 * The shared layout supplies cell size and texture coordinates, so SetScreenMetrics and
 * PrepareTotemTables must run first. Row numbers continue from segment to segment, while vertices
 * stay relative to their own segment's corner.
 */
#include "scenes/totem/TotemBuilder.h"

#include "core/DemoRandom.h"

#include <algorithm>
#include <utility>

namespace Totem {

namespace {

TotemLayout layout;

constexpr ColourValue white{1, 1, 1, 1};

bool Quarter(int rotation)
{
    return rotation == 1 || rotation == 3;
}

// Cells covered by one copy of a tile after doubling and rotation.
void Footprint(uint32_t tile, int rotation, bool doubled, int& w, int& h)
{
    const int factor = doubled ? 2 : 1;
    w = layout.tiles[tile].cellsWide * factor;
    h = layout.tiles[tile].cellsHigh * factor;
    if (Quarter(rotation))
        std::swap(w, h);
}

}  // namespace

TotemLayout& Layout()
{
    return layout;
}

void SetScreenMetrics(float screenWidth, float screenHeight)
{
    // At 1024 by 768 a cell is 48 pixels and the mirror axis lies at 643.2, the band's right edge.
    // Sprites take in the cell size when built, so segments already queued keep the old one.
    layout.cellSize = static_cast<float>(screenHeight * 0.0625);
    layout.columnLeft = static_cast<float>(screenWidth * 0.3);
    layout.mirrorAxis = static_cast<float>(layout.cellSize * columns + layout.columnLeft);
}

void PrepareTotemTables(uint32_t atlasWidth)
{
    // Both axes are divided by the width: the atlas is square. Half-texel insets keep samples inside.
    const float w = static_cast<float>(atlasWidth);
    for (TotemTile& t : layout.tiles) {
        t.uLeft = (t.left + 0.5f) / w;
        t.vTop = (t.top + 0.5f) / w;
        t.uRight = (t.right - 0.5f) / w;
        t.vBottom = (t.bottom - 0.5f) / w;
    }
}

OccupancyGrid MakeFreeGrid(int width, int height)
{
    OccupancyGrid grid;
    grid.width = width;
    grid.height = height;
    // Rounds up to whole words: 7 by 10 cells take 70 bits, so three words. The spare bits are set
    // too, but no cell maps to them.
    grid.bits.assign((static_cast<size_t>(width) * height + 31) / 32, 0xFFFFFFFFu);
    return grid;
}

// The ranges leave out x1 and y1. The caller must keep them inside the grid, as no bounds are
// tested here.
bool GridAllFree(const OccupancyGrid& grid, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int bit = y * grid.width + x;
            if (!(grid.bits[bit >> 5] & (1u << (bit & 31))))
                return false;
        }
    return true;
}

void GridMark(OccupancyGrid& grid, int x0, int y0, int x1, int y1, bool free)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int bit = y * grid.width + x;
            if (free)
                grid.bits[bit >> 5] |= 1u << (bit & 31);
            else
                grid.bits[bit >> 5] &= ~(1u << (bit & 31));
        }
}

TilePlacement TryPlaceTile(uint32_t tile, int rotation, bool doubled, int x, int y, const OccupancyGrid& grid)
{
    int w, h;
    Footprint(tile, rotation, doubled, w, h);
    // The hints describe the upright tile, so a quarter turn exchanges them along with the
    // footprint.
    bool repeatX = (layout.tiles[tile].flags & RepeatsAcross) != 0;
    bool repeatY = (layout.tiles[tile].flags & RepeatsDown) != 0;
    if (Quarter(rotation))
        std::swap(repeatX, repeatY);

    TilePlacement result;
    // Bounds come first, since GridAllFree must not read past the grid. A misfit returns before
    // drawing any random number.
    if (x + w > grid.width || y + h > grid.height || !GridAllFree(grid, x, y, x + w, y + h))
        return result;

    // How many copies would fit in a row to the right, and in a column downwards.
    int nx = 1;
    while (x + (nx + 1) * w <= grid.width && GridAllFree(grid, x + nx * w, y, x + (nx + 1) * w, y + h))
        ++nx;
    // Row and column are measured apart, so a block with both counts above 1 could cover taken
    // cells. That is why at least one count goes back to 1 below.
    int ny = 1;
    while (y + (ny + 1) * h <= grid.height && GridAllFree(grid, x, y + ny * h, x + w, y + (ny + 1) * h))
        ++ny;

    const float pX = nx == 1 ? 0.0f : (repeatX ? 0.7f : 0.1f);
    const float pY = ny == 1 ? 0.0f : (repeatY ? 1.0f : 0.2f);
    float rX = pX - DemoRandom::NextFloat();
    float rY = pY - DemoRandom::NextFloat();
    if (rX > 0 && rY > 0) {
        if (DemoRandom::NextBelow(2) == 0)
            rX = 0;
        else
            rY = 0;
    }
    // Repeat along one axis at most.
    if (rX > 0) {
        nx = static_cast<int>(DemoRandom::NextBelow(nx - 1)) + 2;
        ny = 1;
    } else if (rY > 0) {
        nx = 1;
        ny = static_cast<int>(DemoRandom::NextBelow(ny - 1)) + 2;
    } else {
        nx = ny = 1;
    }
    result.placed = true;
    result.nx = nx;
    result.ny = ny;
    return result;
}

ColourPair PickColourPair()
{
    const uint32_t a = DemoRandom::NextDraw() % 18;
    // Eighteen outcomes give nine pairs in either order: 6 is pair 3 as listed, 7 is pair 3
    // exchanged.
    const ColourPair& pair = colourPairs[a / 2];
    if (a & 1)
        return {pair.colour1, pair.colour0};
    return pair;
}

TotemSprite MakeTileSprite(int cellX, int cellY, float scale, uint32_t tile, bool flipRows, bool flipColumns,
                           int rotation, const ColourValue& colour0, const ColourValue& colour1)
{
    const TotemTile& t = layout.tiles[tile];
    const float cellSize = layout.cellSize;
    TotemSprite s;
    s.colour0 = colour0;
    s.colour1 = colour1;
    s.tile = tile;
    s.cellX = cellX;
    s.cellY = cellY;
    s.scale = scale;
    s.rotation = rotation;

    // Pre-transformed vertices put pixel centres on integers.
    const float px = cellX * cellSize - 0.5f;
    const float py = cellY * cellSize - 0.5f;
    float sw = t.cellsWide * cellSize * scale;
    float sh = t.cellsHigh * cellSize * scale;
    if (Quarter(rotation))
        std::swap(sw, sh);

    // Keep the image's proportions: fill the footprint along one axis, centre it along the other.
    const float du = t.uRight - t.uLeft;
    const float dv = t.vBottom - t.vTop;
    // Texture units per cell on each axis. The fourth catalog tile spans 12 by 121 texels within
    // its insets and 1 by 4 cells, so b exceeds a and padX is 1 - 12/30.25, about 0.6 of a cell.
    const float a = du / t.cellsWide;
    const float b = dv / t.cellsHigh;
    float padX = 0.0f, padY = 0.0f;
    if (b > a)
        padX = (t.cellsWide * b - du) / b;
    else if (a > b)
        padY = (t.cellsHigh * a - dv) / a;
    if (Quarter(rotation))
        std::swap(padX, padY);
    const float padXpx = cellSize * padX * scale;
    const float padYpx = cellSize * padY * scale;

    const float x0 = px + padXpx / 2;
    const float y0 = py + padYpx / 2;
    const float x1 = x0 + (sw - padXpx);
    const float y1 = y0 + (sh - padYpx);

    struct Uv {
        float u, v;
    };
    const Uv tl{t.uLeft, t.vTop}, tr{t.uRight, t.vTop}, bl{t.uLeft, t.vBottom}, br{t.uRight, t.vBottom};
    Uv uv[4];
    // The corners stay put and the texture coordinates move round them: case 1 brings the image's
    // right edge to the top, case 3 its left edge.
    switch (rotation) {
    case 1:
        uv[0] = tr;
        uv[1] = br;
        uv[2] = tl;
        uv[3] = bl;
        break;
    case 2:
        uv[0] = br;
        uv[1] = bl;
        uv[2] = tr;
        uv[3] = tl;
        break;
    case 3:
        uv[0] = bl;
        uv[1] = tl;
        uv[2] = br;
        uv[3] = tr;
        break;
    default:
        uv[0] = tl;
        uv[1] = tr;
        uv[2] = bl;
        uv[3] = br;
        break;
    }
    // Flips follow the turn, so flipRows exchanges top and bottom on screen whatever the rotation.
    if (flipRows) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    if (flipColumns) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }

    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i)
        s.quad[i] = {xs[i], ys[i], 0.5f, 1.0f, uv[i].u, uv[i].v};
    return s;
}

void BuildSegment(std::deque<TotemSegment>& queue)
{
    uint32_t banner = BannerCount;  // none
    // The first two calls get no banner. A count of 2 gives tile 32, 10 gives tile 40, and from 11
    // on the cap means none.
    if (layout.bannerMode && layout.buildCount >= 2)
        banner = std::min(layout.buildCount - 2, BannerCount);

    const int rows = static_cast<int>(DemoRandom::NextInRange(2 * columns, columns));
    TotemSegment segment;
    segment.startRow = queue.empty() ? 0 : queue.back().endRow;
    segment.endRow = segment.startRow + rows;

    OccupancyGrid grid = MakeFreeGrid(columns, rows);
    int freeCells = columns * rows;
    // The mask, repeated at each later step, keeps the cursor below 32, so the random fill never
    // picks a banner.
    uint32_t cursor = DemoRandom::NextDraw() & 31;

    if (banner < BannerCount) {
        const uint32_t tile = FirstBannerTile + banner;
        segment.sprites.push_back(MakeTileSprite(0, 0, 1.0f, tile, false, false, 0, white, white));
        const TotemTile& t = layout.tiles[tile];
        GridMark(grid, 0, 0, t.cellsWide, t.cellsHigh, false);
        freeCells -= t.cellsWide * t.cellsHigh;
    }

    int x = 0;
    while (freeCells > 0 && x < columns) {
        bool placed = false;
        for (int i = 0; i < rows; ++i) {
            // Even columns are scanned from the bottom up, odd ones from the top down.
            const int y = (x & 1) ? i : rows - 1 - i;
            if (!GridAllFree(grid, x, y, x + 1, y + 1))
                continue;
            placed = true;
            uint32_t u = DemoRandom::NextDraw();
            TilePlacement placement = TryPlaceTile(cursor, (u >> 8) & 3, (u & 4) != 0, x, y, grid);
            // An undoubled tile of one cell fits anywhere free, so a fit exists. The cursor moves
            // on only when the low bit of u is set; otherwise the same tile is tried with newly
            // drawn rotation and size.
            while (!placement.placed) {
                cursor = (cursor + (u & 1)) & 31;
                u = DemoRandom::NextDraw();
                placement = TryPlaceTile(cursor, (u >> 8) & 3, (u & 4) != 0, x, y, grid);
            }
            // Here u is the draw that fitted. Size and rotation must come from it, or the sprites
            // and marked cells would differ from those tested.
            const bool flipRows = (u & 1) != 0;
            const bool flipColumns = (u & 2) != 0;
            const bool doubled = (u & 4) != 0;
            const int rotation = static_cast<int>((u >> 8) & 3);

            int w, h;
            Footprint(cursor, rotation, doubled, w, h);
            const ColourPair colours = PickColourPair();
            for (int j = 0; j < placement.ny; ++j)
                for (int k = 0; k < placement.nx; ++k)
                    segment.sprites.push_back(MakeTileSprite(x + k * w, y + j * h, doubled ? 2.0f : 1.0f, cursor,
                                                             flipRows, flipColumns, rotation, colours.colour0,
                                                             colours.colour1));
            GridMark(grid, x, y, x + placement.nx * w, y + placement.ny * h, false);
            freeCells -= w * h * placement.nx * placement.ny;
            cursor = (cursor + u % 3) & 31;
        }
        // A pass that places nothing proves the column full, so the next one can start.
        if (!placed)
            ++x;
    }

    queue.push_back(std::move(segment));
    // Banner segments are not mirrored, and the test order spares them a random draw. A copy
    // leaves buildCount alone, so no banner loses its turn.
    if (banner == BannerCount && DemoRandom::NextFloat() <= 0.2f)
        queue.push_back(MirrorSegment(queue.back()));
    ++layout.buildCount;
}

TotemSegment MirrorSegment(const TotemSegment& source)
{
    TotemSegment copy;
    const uint32_t rows = source.endRow - source.startRow;
    copy.startRow = source.endRow;
    copy.endRow = copy.startRow + rows;
    copy.sprites = source.sprites;
    // Upside down within the segment's height; the cells stay the source's.
    const float height = static_cast<float>(rows) * layout.cellSize;
    // The vertex order is kept, so the first two corners of each quad now lie below the last two
    // and its winding is reversed.
    for (TotemSprite& s : copy.sprites)
        for (TotemVertex& v : s.quad)
            v.y = height - v.y;
    return copy;
}

}  // namespace Totem
