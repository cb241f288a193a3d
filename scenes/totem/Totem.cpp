/*
 * Scrolls a vertical band of tile segments up the screen to a beat and draws it as two mirrored
 * halves. The segments wait in a queue, topmost in front, placed by cell rows; one scroll distance
 * in pixels turns rows into screen positions, so scrolling changes no sprite. Start fills the
 * queue down to the bottom edge, Update scrolls, drops, appends and re-tints, and Stop clears the
 * state. Loading comes before Start, because the loops here end only with a positive cell size and
 * half-beat length.
 */
#include "scenes/totem/Totem.h"
#include "scenes/totem/TotemState.h"

#include "core/DemoRandom.h"
#include "core/HsvToRgb.h"
#include "core/Settings.h"
#include "core/DemoClock.h"
#include "core/StageTimes.h"
#include "platform/EffectPass.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Totem {

namespace {

TotemResources resources;
TotemState state;
TotemLayout& layout = Layout();

constexpr uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};

gfx::Vector4 ToVector(const ColourValue& c)
{
    return {c.r, c.g, c.b, c.a};
}

// Screen y of the segment's lower edge in pixels; below 0 the segment has left the top. With
// endRow 10, cells of 50 pixels and a scroll of 520 it is -20.
double SegmentBottom(const TotemSegment& segment)
{
    return segment.endRow * static_cast<double>(layout.cellSize) - state.scroll;
}

// Keeps the cell, scale, tile and rotation, and takes two new random flags and a new colour pair.
// The old fields are read before the result is assigned, so a sprite can be rebuilt from itself.
void RecolourSprite(TotemSprite& sprite)
{
    const uint32_t u = DemoRandom::NextDraw();
    const ColourPair colours = PickColourPair();
    sprite = MakeTileSprite(sprite.cellX, sprite.cellY, sprite.scale, sprite.tile, (u & 1) != 0, (u & 2) != 0,
                            sprite.rotation, colours.colour0, colours.colour1);
}

void DrawQuad(const TotemVertex* quad, const ColourValue& colour0, const ColourValue& colour1)
{
    gfx::Effect& effect = *resources.totemEffect;
    effect.SetVector("ObjectColor0", ToVector(colour0));
    effect.SetVector("ObjectColor1", ToVector(colour1));
    // The pass is already open when the colours change, so they need a commit to reach the draw.
    effect.CommitChanges();
    device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4, 2, quadIndices, quad, sizeof(TotemVertex));
}

}  // namespace

TotemResources& Resources()
{
    return resources;
}

TotemState& State()
{
    return state;
}

void Load()
{
    for (int part = 0; part < LoadParts; ++part)
        LoadPart(part);
}

// A part other than 0 runs the second step, which reads the atlas width and so has to follow part
// 0.
void LoadPart(int part)
{
    // Without a device (a headless test) the band is still built; only drawing is skipped.
    if (part == 0) {
        if (device)
            resources.totemAtlas = gfx::CreateTextureFromFile(*device, "Data/TotemAssets.dds",
                                                              "the totem's tiles draw black");
        return;
    }
    if (device)
        resources.totemEffect = gfx::CreateEffectFromFile(*device, "Data/Totem.fo", "playing without the totem");
    SetScreenMetrics(settings.screenWidth, settings.screenHeight);
    // Half a beat in whole ticks, rounded down. The clock's frequency must be set by now: a result
    // of 0 would keep the re-tint loop in Update from ending.
    resources.halfBeatTicks = static_cast<int64_t>(BeatSeconds * 0.5f * demoClock.frequency);
    // A missing atlas samples black; its tiles keep the catalog's geometry all the same.
    PrepareTotemTables(resources.totemAtlas ? resources.totemAtlas->GetLevelDesc(0).width : AtlasSize);
}

void Release()
{
    resources.totemEffect.reset();
    resources.totemAtlas.reset();
}

void Start(float speedFactor, bool bannerFlag)
{
    // speedFactor counts cells per second, so the pace looks the same at other cell sizes.
    state.baseSpeed = static_cast<float>(layout.cellSize * speedFactor);
    state.pulseSpeed = static_cast<float>(state.baseSpeed * 3);
    state.scroll = 0.0;

    const ColourValue c = HsvToRgb(DemoRandom::NextFloat(), 0.5f, 0.2f);
    // Rounds to the nearest byte after clamping: 0.2 * 255 + 0.5 = 51.5 becomes 51. The bytes are
    // then packed as alpha, red, green, blue from the top.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    state.backgroundColour = (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);

    state.nextRecolourTick = demoClock.now + resources.halfBeatTicks;
    layout.bannerMode = bannerFlag;
    layout.buildCount = 0;
    std::deque<TotemSegment>& queue = state.segmentQueue;
    // scroll is 0 here, so endRow * cellSize is already a screen position. Segments of an earlier
    // run would be kept, which is why Stop empties the queue.
    while (queue.empty() || queue.back().endRow * layout.cellSize < settings.screenHeight)
        BuildSegment(queue);
}

void Stop()
{
    state = {};
}

void Update()
{
    const double seconds = static_cast<double>(demoClock.now) / static_cast<double>(demoClock.frequency);
    // 2.2666667 beats a second are 136 a minute. The phase follows the clock's own time, not the
    // moment of Start.
    const double beats = seconds * 2.2666667;
    // The pulse is 1 on the beat, about 0.22 halfway and 0.05 just before the next. As pulseSpeed
    // is three times baseSpeed, the band moves at about 4, 1.67 and 1.15 times its base speed
    // there.
    const float pulse = static_cast<float>(std::exp(-3.0 * (beats - std::floor(beats))));
    state.scroll += (pulse * state.pulseSpeed + state.baseSpeed) *
                    (static_cast<double>(demoClock.frameDelta) / static_cast<double>(demoClock.frequency));

    // Drop what has left the top of the screen.
    std::deque<TotemSegment>& queue = state.segmentQueue;
    if (queue.empty()) {
        BuildSegment(queue);
    } else {
        // A long frame can pass several segments at once. The queue is tested right after the pop,
        // because front() on an empty deque is undefined.
        while (SegmentBottom(queue.front()) < 0) {
            queue.pop_front();
            if (queue.empty()) {
                BuildSegment(queue);
                break;
            }
        }
    }
    // Keep the band reaching below the bottom edge.
    while (queue.empty() || SegmentBottom(queue.back()) < settings.screenHeight)
        BuildSegment(queue);

    // One re-tint per half beat, also for half beats a long frame skipped.
    while (state.nextRecolourTick < demoClock.now) {
        for (TotemSegment& segment : queue)
            RecolourSegment(segment);
        // Adding the step, instead of counting from now, keeps the rhythm from drifting with frame
        // times.
        state.nextRecolourTick += resources.halfBeatTicks;
    }
}

// Gives each tile below FirstBannerTile a one in four chance of new colours. Banner tiles are
// passed over before the draw and use up no random number.
void RecolourSegment(TotemSegment& segment)
{
    for (TotemSprite& sprite : segment.sprites) {
        if (sprite.tile >= FirstBannerTile)
            continue;
        // Rebuilt from its cells: in a mirrored copy it comes back the right way up, at its
        // source's place.
        if ((DemoRandom::NextDraw() & 3) == 0)
            RecolourSprite(sprite);
    }
}

void Render()
{
    const float cellSize = layout.cellSize;
    const float columnLeft = layout.columnLeft;

    // The band's background: both halves, full height. The rest of the target keeps the fluid.
    const gfx::Rect band{static_cast<int>(columnLeft), 0, static_cast<int>(2 * columns * cellSize + columnLeft),
                         static_cast<int>(settings.presentParameters.BackBufferHeight)};
    // Cleared before the effect is tested, so without it the band still shows as a plain colour.
    device->ClearRect(band, gfx::ClearTarget, state.backgroundColour, 1.0f, 0);
    MarkStage(StageGroup::Scene, "band");
    if (!resources.totemEffect)
        return;

    gfx::Effect& effect = *resources.totemEffect;
    effect.SetTechnique("Object");
    const gfx::EffectPass pass(effect);
    // The positions are already screen pixels, so no matrix is set.
    device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
    effect.SetTexture("ObjectTexture", resources.totemAtlas.get());
    for (const TotemSegment& segment : state.segmentQueue) {
        // Quads are stored relative to their segment's first row. With startRow 10, cells of 50
        // pixels and a scroll of 480 they move down by 20.
        const double yOffset = static_cast<float>(segment.startRow * static_cast<double>(cellSize) - state.scroll);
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
                v.x = static_cast<float>(2.0 * layout.mirrorAxis - v.x - 1.0);
            // Mirroring reverses the winding, so both halves show only with culling off. The extra
            // 1 pairs whole pixel columns: with the axis at 400, column 300 goes to 499 and 399 to
            // 400.
            DrawQuad(quad, sprite.colour0, sprite.colour1);
        }
    }
}

}  // namespace Totem
