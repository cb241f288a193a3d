/*
 * Generates and moves the sprites of five layers, each a queue of quads plus a frontier, the x up
 * to which it is filled. Update slides quads and frontier left together, drops quads that have
 * left the screen and appends random ones until the frontier reaches the right edge again. Atlas
 * coordinates, kind lists and view size must be set before Start: sprite widths come from the
 * coordinates, and a zero width would keep a filling loop from ending. The layers share one random
 * source, so the order of fills and draws shapes the picture.
 */
#include "scenes/landscape/LandscapeLayers.h"

#include "core/DemoRandom.h"
#include "core/DemoClock.h"

#include <utility>

namespace Landscape {

namespace {

LayerState layers;

// Upright quad from (x0, y0) to (x1, y1) showing entry e; flips swap the texture edges.
SpriteQuad MakeQuad(const AtlasEntry& e, float x0, float y0, float x1, float y1, bool flipU, bool flipV)
{
    float uLeft = e.uLeft, uRight = e.uRight, vTop = e.vTop, vBottom = e.vBottom;
    if (flipU)
        std::swap(uLeft, uRight);
    if (flipV)
        std::swap(vTop, vBottom);
    return SpriteQuad{{
        {x0, y0, 0.0f, uLeft, vBottom},
        {x1, y0, 0.0f, uRight, vBottom},
        {x0, y1, 0.0f, uLeft, vTop},
        {x1, y1, 0.0f, uRight, vTop},
    }};
}

// From `low` at r = 0 towards `high` as r approaches 1.
float Between(float low, float high, float r)
{
    return low + (high - low) * r;
}

// 0.8 .. 1.0: the jitter applied to sizes.
float Jitter()
{
    return Between(0.8f, 1.0f, DemoRandom::NextFloat());
}

// Picks evenly among the entries of one kind. The list must not be empty, so BuildKindEntries has
// to run first; the atlas table has at least one entry of each kind.
const AtlasEntry& PickEntry(SpriteKind kind)
{
    const std::vector<int>& list = layers.kindEntries[kind];
    return layers.entries[list[DemoRandom::NextBelow(static_cast<uint32_t>(list.size()))]];
}

}  // namespace

LayerState& Layers()
{
    return layers;
}

// Edges 1 and 300 in an atlas 1024 wide become u = 1.5 / 1024 and 299.5 / 1024, which keeps
// filtering off the neighbouring sprite. The pixel edges stay unchanged, so this can run again for
// another width.
void ComputeAtlasCoordinates(float atlasWidth)
{
    for (AtlasEntry& e : layers.entries) {
        e.uLeft = (static_cast<float>(e.left) + 0.5f) / atlasWidth;
        e.vTop = (static_cast<float>(e.top) + 0.5f) / atlasWidth;
        e.uRight = (static_cast<float>(e.right) - 0.5f) / atlasWidth;
        e.vBottom = (static_cast<float>(e.bottom) - 0.5f) / atlasWidth;
    }
}

// The lists are emptied first, so a second load does not enter the same indices twice.
void BuildKindEntries()
{
    for (std::vector<int>& list : layers.kindEntries)
        list.clear();
    for (int i = 0; i < AtlasEntryCount; ++i)
        layers.kindEntries[atlasEntries[i].kind].push_back(i);
}

void SetViewSize(float screenWidth, float screenHeight)
{
    // The band's share of the height taken in double (0.799999974668026), the product rounded once.
    layers.unitHeight = static_cast<float>(double(screenHeight) * (double(bandTop) - double(bandBottom)));
    // At 1920 by 1080 a unit is about 864 pixels and the view about 2.22 units wide. A height of
    // zero would divide by zero here.
    layers.viewWidth = screenWidth / layers.unitHeight;
}

// Lays the pieces edge to edge, since the frontier moves by the full width 2 * w. An entry
// spanning 0.296 in u becomes 0.888 units wide; the height is 0.2 whatever the entry.
void FillBottomStrip()
{
    SpriteLayer& bottomStrip = layers.bottomStrip;
    while (bottomStrip.frontier < layers.viewWidth) {
        const AtlasEntry& e = PickEntry(GroundStrip);
        const bool flip = DemoRandom::NextBool() != 0;
        const float halfU = (e.uRight - e.uLeft) * 0.5f;
        const float w = halfU * 3.0f;
        const float c = bottomStrip.frontier + w;
        bottomStrip.quads.push_back(MakeQuad(e, c - w, 0.0f, c + w, 0.2f, flip, false));
        bottomStrip.frontier += 2.0f * w;
    }
}

void FillTopStrip()
{
    SpriteLayer& topStrip = layers.topStrip;
    while (topStrip.frontier < layers.viewWidth) {
        const AtlasEntry& e = PickEntry(HangingStrip);
        const uint32_t bits = DemoRandom::NextBelow(4);
        const float halfU = (e.uRight - e.uLeft) * 0.5f;
        const float w = halfU * 3.0f;
        const float c = topStrip.frontier + w;
        const float f = Jitter() * w;
        const float m = Jitter() * 0.1f;
        topStrip.quads.push_back(MakeQuad(e, c - f, 1.0f - m, c + f, 1.0f + m, (bits & 2) != 0, (bits & 1) != 0));
        // f is at most w, so a piece may not fill its slot; stopping half of f past the centre
        // hides that gap. With w = 0.27 and a jitter of 0.9, the piece ends 0.243 past its centre
        // and the frontier about 0.12.
        topStrip.frontier = c + 0.5f * f;  // neighbours overlap
    }
}

// Chooses among six kinds with equal odds, then a size within the kind's range. scale is the
// height before jitter and lift the height of the sprite's foot; lift stays 0 except for the two
// floating kinds, which draw one more random number for it.
void FillScatter(int i)
{
    SpriteLayer& layer = layers.scatter[i];
    while (layer.frontier < layers.viewWidth) {
        const uint32_t sel = DemoRandom::NextBelow(6);
        const float r = DemoRandom::NextFloat();
        SpriteKind kind = Tree;
        float scale = 0.0f;
        float lift = 0.0f;
        switch (sel) {
        case 0:
            kind = Tree;
            scale = Between(2.0f / 3.0f, 1.5f, r);
            break;
        case 1:
            kind = RockOrHouse;
            scale = Between(0.3f, 0.6f, r);
            break;
        case 2:
            kind = SmallPlant;
            scale = Between(0.2f, 0.4f, r);
            break;
        case 3:
            kind = TallThing;
            scale = Between(0.4f, 0.6f, r);
            break;
        case 4:
            kind = Floater;
            scale = Between(0.2f, 0.4f, r);
            lift = Between(0.3f, 0.8f, DemoRandom::NextFloat());
            break;
        default:
            kind = SmallFloater;
            scale = Between(0.1f, 0.2f, r);
            lift = Between(0.3f, 0.8f, DemoRandom::NextFloat());
            break;
        }
        const AtlasEntry& e = PickEntry(kind);
        const bool flip = DemoRandom::NextBool() != 0;
        // Half sizes from here on. An entry of 298 by 198 texels at scale 0.4 gives hh = 0.2 and
        // hw = 0.30. Width and height are then jittered separately, so the drawn proportions can
        // differ a little from the entry's.
        const float hh = scale * 0.5f;
        const float halfU = (e.uRight - e.uLeft) * 0.5f;
        const float halfV = (e.vBottom - e.vTop) * 0.5f;
        const float hw = halfU * hh / halfV;  // keeps the entry's aspect ratio
        const float w = Jitter() * hw;
        const float h = Jitter() * hh;
        // With the frontier at 1.0 and w = 0.3 the sprite covers 1.0 to 1.6, and the next one
        // begins at 1.54.
        const float c = layer.frontier + w;
        layer.quads.push_back(MakeQuad(e, c - w, lift, c + w, lift + 2.0f * h, flip, false));
        layer.frontier = c + 0.8f * w;  // neighbours overlap by a fifth
    }
}

// Moves the quads alone; the caller has to move the frontier by the same dx.
void ScrollLayer(SpriteLayer& layer, float dx)
{
    for (SpriteQuad& q : layer.quads)
        for (SpriteVertex& v : q.vertices)
            v.x += dx;
    // vertices[1] is the bottom-right corner, so its x is the quad's right edge. The test stops at
    // the first quad that still reaches the screen, and those behind it wait their turn.
    while (!layer.quads.empty() && layer.quads.front().vertices[1].x < 0.0f)
        layer.quads.pop_front();
}

size_t QuadCount()
{
    size_t n = layers.bottomStrip.quads.size() + layers.topStrip.quads.size();
    for (const SpriteLayer& layer : layers.scatter)
        n += layer.quads.size();
    return n;
}

// The scatter layers stay empty until the first Update. Old quads are not removed here, so Stop
// has to come between two starts.
void Start(int variant)
{
    layers.backgroundIndex = variant;
    layers.bottomStrip.frontier = 0.0f;
    layers.topStrip.frontier = 0.0f;
    for (SpriteLayer& layer : layers.scatter)
        layer.frontier = 0.0f;
    FillBottomStrip();
    FillTopStrip();
}

// The frontiers stay where they are; Start sets them again.
void Stop()
{
    layers.bottomStrip.quads.clear();
    layers.topStrip.quads.clear();
    for (SpriteLayer& layer : layers.scatter)
        layer.quads.clear();
}

void Update()
{
    const float dt = static_cast<float>(static_cast<double>(demoClock.frameDelta) /
                                        static_cast<double>(demoClock.frequency));
    const float d = -dt;
    const float moves[5] = {BottomStripSpeed * d, ScatterSpeeds[0] * d, ScatterSpeeds[1] * d, ScatterSpeeds[2] * d,
                            TopStripSpeed * d};
    SpriteLayer* const moving[5] = {&layers.bottomStrip, &layers.scatter[0], &layers.scatter[1], &layers.scatter[2],
                                    &layers.topStrip};
    // A frontier left behind would stay past the right edge and no sprite would be added again. At
    // 60 frames a second the ground moves 1.5 / 60 = 0.025 units a frame.
    for (int i = 0; i < 5; ++i) {
        ScrollLayer(*moving[i], moves[i]);
        moving[i]->frontier += moves[i];
    }
    // Filling comes after the scroll, so the right edge is covered again before drawing. A very
    // long frame can push a frontier below 0; the loops then fill from there, and pieces wholly
    // off screen go at the next scroll.
    FillBottomStrip();
    FillTopStrip();
    FillScatter(0);
    FillScatter(1);
    FillScatter(2);
}

}  // namespace Landscape
