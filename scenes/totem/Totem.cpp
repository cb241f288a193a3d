#include "scenes/totem/Totem.h"

#include "core/DemoRandom.h"
#include "core/HsvToRgb.h"
#include "core/Settings.h"
#include "core/DemoClock.h"
#include "platform/EffectPass.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Totem {

std::deque<TotemSegment> segmentQueue;
double scroll = 0.0;
float baseSpeed = 0.0f;
float pulseSpeed = 0.0f;
uint32_t backgroundColour = 0;
int64_t nextRecolourTick = 0;
int64_t halfBeatTicks = 0;

namespace {

std::unique_ptr<gfx::Texture> totemAtlas;
std::unique_ptr<gfx::Effect> totemEffect;

constexpr uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};

gfx::Vector4 ToVector(const ColourValue& c)
{
    return {c.r, c.g, c.b, c.a};
}

ColourValue FromArgb(uint32_t argb)
{
    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

double SegmentBottom(const TotemSegment& segment)
{
    return segment.endRow * static_cast<double>(cellSize) - scroll;
}

void RecolourSprite(TotemSprite& sprite)
{
    const uint32_t u = DemoRandom::NextDraw();
    const ColourPair colours = PickColourPair();
    sprite = MakeTileSprite(sprite.cellX, sprite.cellY, sprite.scale, sprite.tile, (u & 1) != 0, (u & 2) != 0,
                            sprite.rotation, colours.colour0, colours.colour1);
}

void DrawQuad(const TotemVertex* quad, const ColourValue& colour0, const ColourValue& colour1)
{
    totemEffect->SetVector("ObjectColor0", ToVector(colour0));
    totemEffect->SetVector("ObjectColor1", ToVector(colour1));
    totemEffect->CommitChanges();
    device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4, 2, quadIndices, quad,
                                   sizeof(TotemVertex));
}

}  // namespace

void Load()
{
    // Without a device (a headless test) the band is still built; only drawing is skipped.
    if (device) {
        totemAtlas = gfx::CreateTextureFromFile(*device, "Data/TotemAssets.dds", "the totem's tiles draw black");
        totemEffect = gfx::CreateEffectFromFile(*device, "Data/Totem.fo", "playing without the totem");
    }
    SetScreenMetrics(settings.screenWidth, settings.screenHeight);
    halfBeatTicks = static_cast<int64_t>(static_cast<float>(0.44117647 * 0.5) * demoClock.frequency);
    // A missing atlas samples black; its tiles keep the catalog's geometry all the same.
    PrepareTotemTables(totemAtlas ? totemAtlas->GetLevelDesc(0).width : AtlasSize);
}

void Release()
{
    totemEffect.reset();
    totemAtlas.reset();
}

void Start(float speedFactor, bool bannerFlag)
{
    baseSpeed = static_cast<float>(cellSize * speedFactor);
    pulseSpeed = static_cast<float>(baseSpeed * 3);
    scroll = 0.0;

    const ColourValue c = HsvToRgb(DemoRandom::NextFloat(), 0.5f, 0.2f);
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    backgroundColour = (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);

    nextRecolourTick = demoClock.now + halfBeatTicks;
    bannerMode = bannerFlag;
    buildCount = 0;
    while (segmentQueue.empty() || segmentQueue.back().endRow * cellSize < settings.screenHeight)
        BuildSegment(segmentQueue);
}

void Stop()
{
    while (!segmentQueue.empty())
        segmentQueue.pop_back();
    std::deque<TotemSegment>().swap(segmentQueue);
}

void Update()
{
    const double seconds = static_cast<double>(demoClock.now) / static_cast<double>(demoClock.frequency);
    const double beats = seconds * 2.2666667;
    const float pulse = static_cast<float>(std::exp(-3.0 * (beats - std::floor(beats))));
    scroll += (pulse * pulseSpeed + baseSpeed) *
              (static_cast<double>(demoClock.frameDelta) / static_cast<double>(demoClock.frequency));

    // Drop what has left the top of the screen.
    if (segmentQueue.empty()) {
        BuildSegment(segmentQueue);
    } else {
        while (SegmentBottom(segmentQueue.front()) < 0) {
            segmentQueue.pop_front();
            if (segmentQueue.empty()) {
                BuildSegment(segmentQueue);
                break;
            }
        }
    }
    // Keep the band reaching below the bottom edge.
    while (segmentQueue.empty() || SegmentBottom(segmentQueue.back()) < settings.screenHeight)
        BuildSegment(segmentQueue);

    // One re-tint per half beat, also for half beats a long frame skipped.
    while (nextRecolourTick < demoClock.now) {
        for (TotemSegment& segment : segmentQueue)
            RecolourSegment(segment);
        nextRecolourTick += halfBeatTicks;
    }
}

void RecolourSegment(TotemSegment& segment)
{
    for (TotemSprite& sprite : segment.sprites) {
        if (sprite.tile >= FirstBannerTile)
            continue;
        if ((DemoRandom::NextDraw() & 3) == 0) {
            RecolourSprite(sprite);
            // A mirrored copy keeps its source's cells; turn the new sprite upside down to match.
            if (segment.mirrored)
                MirrorSpriteRows(sprite, segment.endRow - segment.startRow);
        }
    }
}

void Render()
{
    if (!totemEffect)
        return;

    totemEffect->SetTechnique("Object");
    const gfx::EffectPass pass(*totemEffect);
    device->SetFVF(gfx::VertexFormat::XyzrhwTex1);

    // The band's background: both halves, full height. The rest of the target keeps the fluid.
    const float left = static_cast<float>(static_cast<int>(columnLeft)) - 0.5f;
    const float right = static_cast<float>(static_cast<int>(2 * columns * cellSize + columnLeft)) - 0.5f;
    const float bottom = static_cast<float>(settings.presentParameters.BackBufferHeight) - 0.5f;
    const TotemVertex background[4] = {
        {left, -0.5f, 0.5f, 1.0f, 0.5f, 0.5f}, {right, -0.5f, 0.5f, 1.0f, 0.5f, 0.5f},
        {left, bottom, 0.5f, 1.0f, 0.5f, 0.5f}, {right, bottom, 0.5f, 1.0f, 0.5f, 0.5f}};
    const ColourValue backgroundTint = FromArgb(backgroundColour);
    totemEffect->SetTexture("ObjectTexture", whiteTexture.get());
    DrawQuad(background, backgroundTint, backgroundTint);

    totemEffect->SetTexture("ObjectTexture", totemAtlas.get());
    for (const TotemSegment& segment : segmentQueue) {
        const double yOffset = static_cast<float>(segment.startRow * static_cast<double>(cellSize) - scroll);
        for (const TotemSprite& sprite : segment.sprites) {
            TotemVertex quad[4];
            std::copy(std::begin(sprite.quad), std::end(sprite.quad), quad);
            for (TotemVertex& v : quad) {
                v.x = static_cast<float>(static_cast<double>(v.x) + columnLeft);
                v.y = static_cast<float>(static_cast<double>(v.y) + yOffset);
            }
            DrawQuad(quad, sprite.colour0, sprite.colour1);
            // The right half: the same quad mirrored about the band's centre line.
            for (TotemVertex& v : quad)
                v.x = static_cast<float>(2.0 * mirrorAxis - v.x - 1.0);
            DrawQuad(quad, sprite.colour0, sprite.colour1);
        }
    }
}

}  // namespace Totem
