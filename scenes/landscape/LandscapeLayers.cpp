#include "scenes/landscape/LandscapeLayers.h"

#include "core/DemoRandom.h"
#include "core/DemoClock.h"

#include <utility>

namespace Landscape {

std::vector<int> kindEntries[KindCount];

SpriteLayer bottomStrip;
SpriteLayer topStrip;
SpriteLayer scatter[3];

float unitHeight = 0.0f;
float viewWidth = 0.0f;
int backgroundIndex = 0;

namespace {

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

// 0.8 .. 1.0: the jitter applied to sizes.
float Jitter()
{
    return 0.8f + 0.19999998807907104f * DemoRandom::NextFloat();
}

const AtlasEntry& PickEntry(int kind)
{
    const std::vector<int>& list = kindEntries[kind];
    return atlasEntries[list[DemoRandom::NextBelow(static_cast<uint32_t>(list.size()))]];
}

}  // namespace

void ComputeAtlasCoordinates(float atlasWidth)
{
    for (AtlasEntry& e : atlasEntries) {
        e.uLeft = (static_cast<float>(e.left) + 0.5f) / atlasWidth;
        e.vTop = (static_cast<float>(e.top) + 0.5f) / atlasWidth;
        e.uRight = (static_cast<float>(e.right) - 0.5f) / atlasWidth;
        e.vBottom = (static_cast<float>(e.bottom) - 0.5f) / atlasWidth;
    }
}

void BuildKindEntries()
{
    for (std::vector<int>& list : kindEntries)
        list.clear();
    for (int i = 0; i < AtlasEntryCount; ++i)
        kindEntries[atlasEntries[i].kind].push_back(i);
}

void SetViewSize(float screenWidth, float screenHeight)
{
    unitHeight = screenHeight * 0.799999974668026f;
    viewWidth = screenWidth / unitHeight;
}

void FillBottomStrip()
{
    while (bottomStrip.frontier < viewWidth) {
        const AtlasEntry& e = PickEntry(0);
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
    while (topStrip.frontier < viewWidth) {
        const AtlasEntry& e = PickEntry(1);
        const uint32_t bits = DemoRandom::NextBelow(4);
        const float halfU = (e.uRight - e.uLeft) * 0.5f;
        const float w = halfU * 3.0f;
        const float c = topStrip.frontier + w;
        const float f = Jitter() * w;
        const float m = Jitter() * 0.1f;
        topStrip.quads.push_back(MakeQuad(e, c - f, 1.0f - m, c + f, 1.0f + m, (bits & 2) != 0, (bits & 1) != 0));
        topStrip.frontier = c + 0.5f * f;  // neighbours overlap
    }
}

void FillScatter(int i)
{
    SpriteLayer& layer = scatter[i];
    while (layer.frontier < viewWidth) {
        const uint32_t sel = DemoRandom::NextBelow(6);
        const float r = DemoRandom::NextFloat();
        int kind = 0;
        float scale = 0.0f;
        float lift = 0.0f;
        switch (sel) {
        case 0: kind = 2; scale = 0.6666666865348816f + 0.8333333134651184f * r; break;
        case 1: kind = 3; scale = 0.3f + 0.3f * r; break;
        case 2: kind = 4; scale = 0.2f + 0.2f * r; break;
        case 3: kind = 5; scale = 0.4f + 0.20000001788139343f * r; break;
        case 4: kind = 6; scale = 0.2f + 0.2f * r; lift = 0.3f + 0.5f * DemoRandom::NextFloat(); break;
        default: kind = 7; scale = 0.1f + 0.1f * r; lift = 0.3f + 0.5f * DemoRandom::NextFloat(); break;
        }
        const AtlasEntry& e = PickEntry(kind);
        const bool flip = DemoRandom::NextBool() != 0;
        const float hh = scale * 0.5f;
        const float halfU = (e.uRight - e.uLeft) * 0.5f;
        const float halfV = (e.vBottom - e.vTop) * 0.5f;
        const float hw = halfU * hh / halfV;  // keeps the entry's aspect ratio
        const float w = Jitter() * hw;
        const float h = Jitter() * hh;
        const float c = layer.frontier + w;
        layer.quads.push_back(MakeQuad(e, c - w, lift, c + w, lift + 2.0f * h, flip, false));
        layer.frontier = c + 0.8f * w;  // neighbours overlap by a fifth
    }
}

void ScrollLayer(SpriteLayer& layer, float dx)
{
    for (SpriteQuad& q : layer.quads)
        for (SpriteVertex& v : q.vertices)
            v.x += dx;
    while (!layer.quads.empty() && layer.quads.front().vertices[1].x < 0.0f)
        layer.quads.pop_front();
}

size_t QuadCount()
{
    size_t n = bottomStrip.quads.size() + topStrip.quads.size();
    for (const SpriteLayer& layer : scatter)
        n += layer.quads.size();
    return n;
}

void Start(int variant)
{
    backgroundIndex = variant;
    bottomStrip.frontier = 0.0f;
    topStrip.frontier = 0.0f;
    for (SpriteLayer& layer : scatter)
        layer.frontier = 0.0f;
    FillBottomStrip();
    FillTopStrip();
}

void Stop()
{
    bottomStrip.quads.clear();
    topStrip.quads.clear();
    for (SpriteLayer& layer : scatter)
        layer.quads.clear();
}

void Update()
{
    const float dt = static_cast<float>(static_cast<double>(demoClock.frameDelta) / static_cast<double>(demoClock.frequency));
    const float d = -dt;
    const float moves[5] = {BottomStripSpeed * d, ScatterSpeeds[0] * d, ScatterSpeeds[1] * d, ScatterSpeeds[2] * d,
                            TopStripSpeed * d};
    SpriteLayer* const layers[5] = {&bottomStrip, &scatter[0], &scatter[1], &scatter[2], &topStrip};
    for (int i = 0; i < 5; ++i) {
        ScrollLayer(*layers[i], moves[i]);
        layers[i]->frontier += moves[i];
    }
    FillBottomStrip();
    FillTopStrip();
    FillScatter(0);
    FillScatter(1);
    FillScatter(2);
}

}  // namespace Landscape
