/*
 * Runs the totem segment builder from chosen generator states and checks the segments, sprites,
 * placements and tables it produces. The tests share two pieces of global state: the builder's
 * layout record, which the fixture resets before each test, and DemoRandom::state, which it leaves
 * alone, so a test whose result depends on the draws sets its own. Whole builds are checked
 * through the queue BuildSegment appends to, while placement, sprite geometry and colour choice
 * are called directly. Some tests replay or count draws, so a change in the builder's draw order
 * can fail them even when its pictures still look right.
 */
#include "scenes/totem/TotemBuilder.h"
#include "tests/scenes/totem/MirroredCopies.h"

#include "core/DemoRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace Totem;

namespace {

// The builder's record.
TotemLayout& layout = Layout();

class TotemBuilder : public ::testing::Test {
protected:
    // Table preparation is repeated here because one test prepares for a 512 atlas, and a failed
    // assertion there could leave those coordinates behind.
    void SetUp() override
    {
        SetScreenMetrics(1920.0f, 1080.0f);
        PrepareTotemTables(AtlasSize);
        layout.bannerMode = false;
        // The build count decides which banner a build gets, so tests that count builds rely on
        // starting from zero.
        layout.buildCount = 0;
    }
};

// A sprite's footprint in cells, worked out from the catalog.
void SpriteFootprint(const TotemSprite& s, int& w, int& h)
{
    // Sprites carry their size only as a scale, so an exact 2.0 means doubled and anything else
    // counts as single size.
    const int factor = s.scale == 2.0f ? 2 : 1;
    w = tileCatalog[s.tile].cellsWide * factor;
    h = tileCatalog[s.tile].cellsHigh * factor;
    // Rotations 1 and 3 are quarter turns that exchange width and height; 0 and 2 keep them. A 1 x
    // 4 tile at rotation 1 covers 4 x 1 cells, or 8 x 2 when doubled.
    if (s.rotation % 2 == 1)
        std::swap(w, h);
}

// Every cell of the segment is covered by exactly one sprite's footprint.
void ExpectExactCover(const TotemSegment& segment)
{
    // endRow is exclusive: the next segment starts on it. Sprite cells are relative to the
    // segment, so only the difference matters here.
    const int rows = static_cast<int>(segment.endRow - segment.startRow);
    ASSERT_GE(rows, 7);
    ASSERT_LE(rows, 13);
    std::vector<int> cover(columns * rows, 0);
    for (const TotemSprite& s : segment.sprites) {
        int w, h;
        SpriteFootprint(s, w, h);
        // These four bounds must hold before the counting loop, which would otherwise write
        // outside the vector. A failed ASSERT leaves only this helper, and the caller goes on to
        // its next segment.
        ASSERT_GE(s.cellX, 0);
        ASSERT_GE(s.cellY, 0);
        ASSERT_LE(s.cellX + w, columns) << "tile " << s.tile;
        ASSERT_LE(s.cellY + h, rows) << "tile " << s.tile;
        for (int y = s.cellY; y < s.cellY + h; ++y)
            for (int x = s.cellX; x < s.cellX + w; ++x)
                ++cover[y * columns + x];
    }
    // A count of 0 is a hole and 2 or more is an overlap, so demanding exactly 1 rules out both.
    for (int i = 0; i < columns * rows; ++i)
        ASSERT_EQ(cover[i], 1) << "cell (" << i % columns << ", " << i / columns << ")";
}

// The generator state one draw earlier (four steps back).
uint32_t StateOneDrawBefore(uint32_t state)
{
    // Inverse of the odd multiplier 2007447089 modulo 2^32, by Newton's iteration.
    const uint32_t a = 2007447089u;
    // An odd number is its own inverse modulo 8, so the starting guess has 3 correct bits. Each
    // round doubles that: 6, 12, 24, 48, so the fourth already covers 32 bits and the fifth
    // changes nothing.
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    // One draw's four steps combine into state * a - 151045484 modulo 2^32. Undoing it means
    // adding the constant first and then multiplying by the inverse; unsigned wraparound does the
    // modulo.
    return (state + 151045484u) * inverse;
}

TEST_F(TotemBuilder, SegmentsAreCoveredExactlyOnceOverManySeeds)
{
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        DemoRandom::state = seed * 2654435761u;
        // Odd seeds turn banners on. As 12 is even, those seeds also get odd build counts: 3 to 9
        // fall inside the banner range, 1 and 11 outside it.
        layout.bannerMode = (seed & 1) != 0;
        layout.buildCount = seed % 12;
        std::deque<TotemSegment> queue;
        BuildSegment(queue);
        ASSERT_GE(queue.size(), 1u);
        for (const TotemSegment& segment : queue) {
            SCOPED_TRACE(seed);
            ExpectExactCover(segment);
        }
    }
}

TEST_F(TotemBuilder, SegmentsFollowOnFromTheQueueBack)
{
    DemoRandom::state = 77;
    std::deque<TotemSegment> queue;
    for (int i = 0; i < 20; ++i)
        BuildSegment(queue);
    EXPECT_EQ(queue.front().startRow, 0u);
    for (size_t i = 1; i < queue.size(); ++i)
        EXPECT_EQ(queue[i].startRow, queue[i - 1].endRow);
    // Counts calls to BuildSegment, not segments: a mirrored copy lengthens the queue without
    // adding to it.
    EXPECT_EQ(layout.buildCount, 20u);
}

TEST_F(TotemBuilder, BannersOnBuildsTwoToTenOnly)
{
    DemoRandom::state = DemoRandom::Seed;
    layout.bannerMode = true;
    std::deque<TotemSegment> queue;
    // Fourteen builds cover both ends of the range: 0 and 1 come before the banners, 11 to 13
    // after them.
    for (uint32_t build = 0; build < 14; ++build) {
        SCOPED_TRACE(build);
        const size_t before = queue.size();
        BuildSegment(queue);
        // The index taken before the build finds the new segment even when a mirrored copy was
        // pushed behind it.
        const TotemSegment& built = queue[before];
        const bool hasBanner = build >= 2 && build <= 10;
        // The banner must be the segment's first sprite, so it is skipped here and every other
        // sprite has to be an ordinary tile.
        for (size_t i = hasBanner ? 1 : 0; i < built.sprites.size(); ++i)
            EXPECT_LT(built.sprites[i].tile, FirstBannerTile);
        if (!hasBanner)
            continue;
        EXPECT_EQ(queue.size(), before + 1) << "a banner segment is never mirrored";
        const TotemSprite& banner = built.sprites.front();
        const TotemTile& t = layout.tiles[banner.tile];
        // Banners appear in catalog order, one per build: build 2 shows FirstBannerTile and build
        // 10 shows FirstBannerTile + 8.
        EXPECT_EQ(banner.tile, FirstBannerTile + build - 2);
        EXPECT_EQ(banner.cellX, 0);
        EXPECT_EQ(banner.cellY, 0);
        EXPECT_EQ(banner.rotation, 0);
        EXPECT_EQ(banner.scale, 1.0f);
        for (const ColourValue& c : {banner.colour0, banner.colour1}) {
            EXPECT_EQ(c.r, 1.0f);
            EXPECT_EQ(c.g, 1.0f);
            EXPECT_EQ(c.b, 1.0f);
        }
        // Unrotated and unflipped: the atlas's top-left corner at the top-left vertex.
        EXPECT_EQ(banner.quad[0].u, t.uLeft);
        EXPECT_EQ(banner.quad[0].v, t.vTop);
        EXPECT_EQ(banner.quad[3].u, t.uRight);
        EXPECT_EQ(banner.quad[3].v, t.vBottom);
    }
}

TEST_F(TotemBuilder, MirrorDecisionIsTheLastDrawOfABannerlessBuild)
{
    int mirrored = 0;
    const int builds = 400;
    DemoRandom::state = 12345;
    std::deque<TotemSegment> queue;
    for (int i = 0; i < builds; ++i) {
        const size_t before = queue.size();
        BuildSegment(queue);
        // Replay the build's last draw: it alone decides the copy.
        uint32_t saved = DemoRandom::state;
        // Rewinding by one draw lets the test see the value the builder saw, without knowing how
        // many draws the build took before it.
        DemoRandom::state = StateOneDrawBefore(saved);
        const bool expectCopy = DemoRandom::NextFloat() <= 0.2f;
        // Confirms that the rewind and the replayed draw cancel out, which also leaves the
        // generator where the next build expects it.
        ASSERT_EQ(DemoRandom::state, saved);
        ASSERT_EQ(queue.size() - before, expectCopy ? 2u : 1u) << "build " << i;
        mirrored += expectCopy ? 1 : 0;
    }
    // A chance of 0.2 gives about 80 copies in 400 builds; the limits of 40 and 120 leave wide
    // room around that.
    EXPECT_GT(mirrored, builds / 10);
    EXPECT_LT(mirrored, builds * 3 / 10);
}

TEST_F(TotemBuilder, MirroredCopyShowsTheSourceUpsideDownBelowIt)
{
    DemoRandom::state = 5;
    std::deque<TotemSegment> queue;
    // On the empty queue size() - 1 wraps to the largest size_t, which IsMirroredCopy rejects as
    // out of range, so the loop starts building.
    while (!IsMirroredCopy(queue, queue.size() - 1))
        BuildSegment(queue);
    const TotemSegment& copy = queue.back();
    const TotemSegment& source = queue[queue.size() - 2];
    // A build adds at most one copy, so the segment before a copy must be an original.
    EXPECT_FALSE(IsMirroredCopy(queue, queue.size() - 2));
    const uint32_t rows = source.endRow - source.startRow;
    EXPECT_EQ(copy.startRow, source.endRow);
    EXPECT_EQ(copy.endRow - copy.startRow, rows);
    ASSERT_EQ(copy.sprites.size(), source.sprites.size());
    // Vertex positions are relative to their own segment, so mirroring turns y into height - y.
    // Cells, x and texture coordinates stay as in the source, which means a copy's cellY no longer
    // tells where the sprite is drawn.
    const float height = rows * layout.cellSize;
    for (size_t i = 0; i < copy.sprites.size(); ++i) {
        const TotemSprite& a = source.sprites[i];
        const TotemSprite& b = copy.sprites[i];
        EXPECT_EQ(b.cellX, a.cellX);
        EXPECT_EQ(b.cellY, a.cellY);
        EXPECT_EQ(b.tile, a.tile);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(b.quad[v].x, a.quad[v].x);
            EXPECT_EQ(b.quad[v].u, a.quad[v].u);
            EXPECT_EQ(b.quad[v].v, a.quad[v].v);
            EXPECT_FLOAT_EQ(b.quad[v].y, height - a.quad[v].y);
        }
    }
}

struct PlaceCase {
    uint32_t tile;
    int rotation;
    bool doubled;
    int x, y;
    bool placed;
};

// The cases sit on either side of an edge. Tile 3 at row 9 ends at 9 + 4 = 13 and fits, while row
// 10 would end at 14. Doubled and turned it is 8 cells wide, too wide for 7 columns anywhere. Tile
// 22 behaves as 3 x 2: doubled it spans 6 columns, so it fits from column 1 but not from column 2.
TEST_F(TotemBuilder, PlacementRespectsRotatedAndDoubledFootprints)
{
    // A 7 x 13 free grid. Tile 3 is 1 x 4 cells; turned a quarter it is 4 x 1.
    const PlaceCase cases[] = {
        {3, 0, false, 6, 9, true},   {3, 0, false, 6, 10, false}, {3, 1, false, 3, 12, true},
        {3, 1, false, 4, 0, false},  {3, 3, false, 3, 0, true},   {3, 2, false, 0, 10, false},
        {3, 1, true, 0, 0, false},   {3, 0, true, 5, 5, true},    {3, 0, true, 5, 6, false},
        {22, 0, false, 4, 11, true}, {22, 1, false, 5, 10, true}, {22, 1, false, 6, 0, false},
        {22, 0, true, 1, 0, true},   {22, 0, true, 2, 0, false},
    };
    for (const PlaceCase& c : cases) {
        const OccupancyGrid grid = MakeFreeGrid(columns, 13);
        const TilePlacement p = TryPlaceTile(c.tile, c.rotation, c.doubled, c.x, c.y, grid);
        EXPECT_EQ(p.placed, c.placed) << "tile " << c.tile << " rotation " << c.rotation << " doubled " << c.doubled
                                      << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(TotemBuilder, PlacementFailsOnOccupiedCellsWithoutDrawing)
{
    OccupancyGrid grid = MakeFreeGrid(columns, 8);
    // Rectangles are given as left, top, right, bottom with the last two exclusive, so this
    // occupies the single cell (2, 5); false means occupied.
    GridMark(grid, 2, 5, 3, 6, false);
    EXPECT_FALSE(GridAllFree(grid, 0, 0, 7, 8));
    EXPECT_TRUE(GridAllFree(grid, 3, 0, 7, 8));
    EXPECT_TRUE(GridAllFree(grid, 4, 4, 4, 9)) << "an empty rectangle is free";
    const uint32_t before = DemoRandom::state;
    EXPECT_FALSE(TryPlaceTile(3, 1, false, 0, 5, grid).placed);  // 4 x 1 over the marked cell
    // A rejected placement must leave the generator untouched, or the number of failed attempts
    // would shift every later draw.
    EXPECT_EQ(DemoRandom::state, before);
    GridMark(grid, 2, 5, 3, 6, true);
    EXPECT_TRUE(TryPlaceTile(3, 1, false, 0, 5, grid).placed);
}

TEST_F(TotemBuilder, RepetitionRunsAlongOneAxisWithinTheFreeCells)
{
    for (uint32_t seed = 0; seed < 200; ++seed) {
        DemoRandom::state = seed;
        OccupancyGrid grid = MakeFreeGrid(columns, 13);
        // With (5, 0) taken and the tile starting in column 1, only columns 1 to 4 are free in
        // that row, hence the limit of 4 on nx below.
        GridMark(grid, 5, 0, 6, 1, false);  // copies to the right stop before column 5
        // Tile 0 repeats well in both directions.
        const TilePlacement p = TryPlaceTile(0, 0, false, 1, 0, grid);
        ASSERT_TRUE(p.placed);
        // One of the two counts must be 1: repetition makes a row or a column, never a block.
        EXPECT_TRUE(p.nx == 1 || p.ny == 1) << "seed " << seed;
        EXPECT_LE(p.nx, 4);
        EXPECT_LE(p.ny, 13);
        // Vertical repetition is certain to win a chance, so some repetition always happens.
        EXPECT_GT(p.nx * p.ny, 1);
    }
}

TEST_F(TotemBuilder, WideTileKeepsItsProportions)
{
    // Tile 9: 2 x 1 cells from a 56 x 18 rectangle of the atlas, far wider than its footprint,
    // so it fills the width and is centred vertically with the picture's proportions.
    const TotemTile& t = layout.tiles[9];
    ASSERT_EQ(t.right - t.left, 56);
    ASSERT_EQ(t.bottom - t.top, 18);
    // The sampled span: the rectangle, inset by at most half a texel on each side.
    const float imageAspect = (t.uRight - t.uLeft) / (t.vBottom - t.vTop);  // square texels
    // The inset takes up to one texel off each dimension, so the aspect lies between 56 / 18,
    // about 3.11, and 55 / 17, about 3.24. Shortening both sides equally makes a wide picture
    // relatively wider.
    EXPECT_GE(imageAspect, 56.0f / 18.0f - 1e-4f);
    EXPECT_LE(imageAspect, 55.0f / 17.0f + 1e-4f);

    const ColourValue c{1, 1, 1, 1};
    const TotemSprite s = MakeTileSprite(1, 2, 1.0f, 9, false, false, 0, c, c);
    // Positions are cell edges shifted by -0.5. The tile starts in column 1 and is 2 cells wide,
    // so it runs from edge 1 to edge 3.
    EXPECT_FLOAT_EQ(s.quad[0].x, 1 * layout.cellSize - 0.5f);
    EXPECT_FLOAT_EQ(s.quad[1].x, 3 * layout.cellSize - 0.5f);
    const float top = s.quad[0].y - (2 * layout.cellSize - 0.5f), bottom = (3 * layout.cellSize - 0.5f) - s.quad[2].y;
    EXPECT_NEAR(top, bottom, 1e-3f);
    EXPECT_GT(top, 0.0f);
    EXPECT_NEAR((s.quad[1].x - s.quad[0].x) / (s.quad[2].y - s.quad[0].y), imageAspect, 1e-4f);

    // Turned a quarter and doubled, the margins fall left and right and double with it.
    const TotemSprite r = MakeTileSprite(0, 0, 2.0f, 9, false, false, 1, c, c);
    // The 2 x 1 footprint becomes 1 x 2 when turned and 2 x 4 when doubled, so the right edge is
    // at 2 cells and the bottom at 4.
    const float left = r.quad[0].x + 0.5f, right = (2 * layout.cellSize - 0.5f) - r.quad[3].x;
    EXPECT_NEAR(left, right, 1e-3f);
    EXPECT_NEAR(left, 2 * top, 1e-3f);
    EXPECT_FLOAT_EQ(r.quad[0].y, -0.5f);
    EXPECT_FLOAT_EQ(r.quad[2].y, 4 * layout.cellSize - 0.5f);
    EXPECT_NEAR((r.quad[2].y - r.quad[0].y) / (r.quad[3].x - r.quad[0].x), imageAspect, 1e-4f);
}

TEST_F(TotemBuilder, EveryRotationAndFlipMapsTheTileRigidly)
{
    const ColourValue c{1, 1, 1, 1};
    const TotemTile& t = layout.tiles[14];
    for (int rotation = 0; rotation < 4; ++rotation)
        for (int flips = 0; flips < 4; ++flips) {
            // The two low bits of flips select the two flip arguments, so the loops cover all 16
            // combinations of flip and rotation.
            const TotemSprite s = MakeTileSprite(0, 0, 1.0f, 14, flips & 1, flips & 2, rotation, c, c);
            std::set<std::pair<float, float>> corners;
            for (const TotemVertex& v : s.quad) {
                EXPECT_TRUE(v.u == t.uLeft || v.u == t.uRight);
                EXPECT_TRUE(v.v == t.vTop || v.v == t.vBottom);
                EXPECT_EQ(v.z, 0.5f);
                EXPECT_EQ(v.rhw, 1.0f);
                corners.insert({v.u, v.v});
            }
            // With two possible values on each axis, four distinct pairs mean every corner of the
            // image is used exactly once.
            EXPECT_EQ(corners.size(), 4u);
            // Neighbouring vertices share an edge of the image; opposite ones share nothing.
            const auto sharedAxes = [&](int a, int b) {
                return int(s.quad[a].u == s.quad[b].u) + int(s.quad[a].v == s.quad[b].v);
            };
            // Distinct corners alone would also accept a twisted quad. Requiring vertices 0 and 3
            // to differ on both axes keeps them diagonal.
            EXPECT_EQ(sharedAxes(0, 1), 1);
            EXPECT_EQ(sharedAxes(0, 2), 1);
            EXPECT_EQ(sharedAxes(0, 3), 0);
            // Quarter turns stand the image's long side upright.
            const bool upright = rotation % 2 == 1;
            // Vertices 0 and 1 form the top edge. Equal v there means the image's u axis runs
            // across the screen; after a quarter turn they share u instead.
            EXPECT_EQ(s.quad[0].v == s.quad[1].v, !upright) << "rotation " << rotation;
        }
}

TEST_F(TotemBuilder, ColourPairComesFromTheDrawModuloEighteenHalved)
{
    struct Case {
        uint32_t residue;
        uint32_t pair;
        bool swapped;
    };
    // The residue is pair * 2 plus 1 when swapped: 9 gives pair 4 swapped, and 17 gives pair 8
    // swapped, the last of the nine.
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {2, 1, false}, {9, 4, true}, {16, 8, false}, {17, 8, true}};
    for (const Case& c : cases) {
        // Find a state whose next draw has the wanted residue.
        uint32_t seed = 0;
        for (;; ++seed) {
            DemoRandom::state = seed;
            if (DemoRandom::NextDraw() % 18 == c.residue)
                break;
        }
        // The search's own NextDraw moved the state on, so it is put back for PickColourPair to
        // make that same draw.
        DemoRandom::state = seed;
        const ColourPair got = PickColourPair();
        const ColourPair& want = colourPairs[c.pair];
        const ColourValue& first = c.swapped ? want.colour1 : want.colour0;
        const ColourValue& second = c.swapped ? want.colour0 : want.colour1;
        EXPECT_EQ(got.colour0.r, first.r) << "residue " << c.residue;
        EXPECT_EQ(got.colour0.g, first.g) << "residue " << c.residue;
        EXPECT_EQ(got.colour1.r, second.r) << "residue " << c.residue;
        EXPECT_EQ(got.colour1.b, second.b) << "residue " << c.residue;
    }
}

TEST_F(TotemBuilder, PreparedTablesNormaliseColoursAndInsetCoordinates)
{
    for (const ColourPair& p : colourPairs) {
        // The maximum spans both colours of the pair and leaves alpha out, so one factor scales
        // both and their relative brightness is kept.
        const float m = std::max({p.colour0.r, p.colour0.g, p.colour0.b, p.colour1.r, p.colour1.g, p.colour1.b});
        EXPECT_NEAR(m, 1.0f, 1e-6f);
    }
    // Pair 0's brightest channel was 0.57: everything, alpha included, scales by 1 / 0.57.
    EXPECT_NEAR(colourPairs[0].colour0.r, 0.25f / 0.57f, 1e-6f);
    // Alpha is not clamped: 1 / 0.57 is about 1.75.
    EXPECT_NEAR(colourPairs[0].colour0.a, 1.0f / 0.57f, 1e-5f);
    // Preparing twice changes nothing.
    const ColourPair before = colourPairs[3];
    PrepareTotemTables(AtlasSize);
    EXPECT_EQ(colourPairs[3].colour1.g, before.colour1.g);

    // Both axes divide by the width: the atlas is square.
    PrepareTotemTables(512);
    // At 737.5 / 512 the coordinate exceeds 1, which shows that v is divided by the size passed in
    // and is not clamped.
    EXPECT_FLOAT_EQ(layout.tiles[36].vBottom, 737.5f / 512.0f);
    PrepareTotemTables(AtlasSize);
    EXPECT_FLOAT_EQ(layout.tiles[0].uLeft, 1.5f / 1024.0f);
    EXPECT_FLOAT_EQ(layout.tiles[0].vBottom, 32.5f / 1024.0f);
    EXPECT_FLOAT_EQ(layout.tiles[40].uRight, 181.5f / 1024.0f);
}

TEST_F(TotemBuilder, CatalogTilesFitTheAtlasAndBannersAreOneCellHigh)
{
    for (uint32_t i = 0; i < TileCount; ++i) {
        const TotemTile& t = tileCatalog[i];
        EXPECT_LT(t.left, t.right);
        EXPECT_LT(t.top, t.bottom);
        // right and bottom are exclusive edges, so a tile may end exactly at AtlasSize.
        EXPECT_LE(t.right, int(AtlasSize));
        EXPECT_LE(t.bottom, int(AtlasSize));
        // A wider tile could never be placed unrotated, since a segment has only this many
        // columns.
        EXPECT_LE(t.cellsWide, columns);
        if (i >= FirstBannerTile) {
            EXPECT_EQ(t.cellsHigh, 1) << "tile " << i;
        }
    }
}

}  // namespace
