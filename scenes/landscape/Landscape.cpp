/*
 * Draws the landscape in two steps, a still sky and then the sprites of five layers. Loading fills
 * one shared resource record in numbered parts; the last part reads sizes from the first two and
 * so must follow them. A frame sets one world-to-clip matrix, copies or paints the sky, then
 * gathers the layers' quads into one list and draws them through shared indices. Missing pictures
 * leave the sky black or the sprites out, and without the effect the frame is plain black.
 */
#include "scenes/landscape/Landscape.h"

#include "core/Settings.h"
#include "core/StageTimes.h"
#include "scenes/landscape/LandscapeLayers.h"
#include "scenes/landscape/LandscapeState.h"
#include "platform/EffectPass.h"
#include "platform/Window.h"

#include <algorithm>
#include <memory>

namespace Landscape {

namespace {

LandscapeResources resources;
// Binding the reference needs only the address of the record, so it does not matter which file's
// globals are constructed first.
LayerState& layers = Layers();

constexpr const char* BackgroundFiles[BackgroundCount] = {
    "Data/Landscape/Bkg_Blue.dds",
    "Data/Landscape/Bkg_Green.dds",
    "Data/Landscape/Bkg_Orange.dds",
    "Data/Landscape/Bkg_Purple.dds",
};

// Draws one quad over the whole band into the current target, so it serves the sky target and the
// screen alike. At 1920 by 1080 viewWidth is about 2.22 and u runs to about 6.67, which relies on
// the texture repeating in u. v runs down while y runs up, hence vBottom at y = 0.
void DrawBackground()
{
    const float viewWidth = layers.viewWidth;
    const float backgroundInset = resources.backgroundInset;
    const float vBottom = 1.0f - backgroundInset;
    const float uRight = 3.0f * viewWidth;  // three tiles per unit of width
    const SpriteVertex quad[4] = {
        {0.0f, 0.0f, 0.0f, 0.0f, vBottom},
        {viewWidth, 0.0f, 0.0f, uRight, vBottom},
        {0.0f, 1.0f, 0.0f, 0.0f, backgroundInset},
        {viewWidth, 1.0f, 0.0f, uRight, backgroundInset},
    };
    const int index = layers.backgroundIndex;
    gfx::Texture* texture = index >= 0 && index < BackgroundCount ? resources.backgrounds[index].get() : nullptr;
    gfx::Effect& effect = *resources.effect;
    effect.SetTexture("g_Texture", texture);
    effect.SetTechnique("Bkg");
    const gfx::EffectPass pass(effect);
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(SpriteVertex));
}

// The black clear and the sky, from the sky target when there is one.
void DrawSky()
{
    const int index = layers.backgroundIndex;
    const bool known = index >= 0 && index < BackgroundCount;
    gfx::Texture* skyTexture = known ? resources.skyTextures[index].get() : nullptr;
    gfx::Surface* sky = skyTexture ? skyTexture->GetSurfaceLevel(0) : nullptr;
    // Without a target for this background, or with an index out of range, the sky is painted
    // straight into the frame.
    if (!sky) {
        device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
        DrawBackground();
        return;
    }
    gfx::Surface* target = device->GetRenderTarget(0);
    // The sky target has the back buffer's size, so the matrix Render has set fits it too.
    if (!resources.skyDrawn[index]) {
        // The sky is kept for the show: drawn whole even where drawing is limited (the rehearsal).
        const int limit = platform::DrawingLimit(*device);
        platform::LimitDrawing(*device, 0);
        device->SetRenderTarget(0, sky);
        device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
        DrawBackground();
        // The frame's target must be back before the copy below and the sprites, which go into it.
        device->SetRenderTarget(0, target);
        platform::LimitDrawing(*device, limit);
        resources.skyDrawn[index] = true;
    }
    // The copy covers the whole target, black bars included, so this path needs no clear of the
    // frame.
    device->StretchRect(sky, target);
}

void DrawSprites()
{
    // Without the atlas every sprite would be a black box over the sky: leave them out.
    if (!resources.atlas)
        return;
    // Drawing order: far strip first, the fast ground strip last.
    std::vector<SpriteQuad>& quads = resources.drawList;
    quads.clear();
    quads.reserve(QuadCount());
    const SpriteLayer* const order[5] = {&layers.topStrip, &layers.scatter[0], &layers.scatter[1], &layers.scatter[2],
                                         &layers.bottomStrip};
    // The deques do not store their quads in one block, and a draw call needs them in one.
    for (const SpriteLayer* layer : order)
        quads.insert(quads.end(), layer->quads.begin(), layer->quads.end());
    if (quads.empty())
        return;

    EnsureQuadIndices(std::min(quads.size(), MaxQuadsPerDraw));
    gfx::Effect& effect = *resources.effect;
    effect.SetTexture("g_Texture", resources.atlas.get());
    effect.SetTechnique("Assets");
    const gfx::EffectPass pass(effect);
    // One draw in practice; only an extremely wide view needs more than 16-bit indices reach.
    for (size_t first = 0; first < quads.size(); first += MaxQuadsPerDraw) {
        // With 20000 quads the first draw takes 16384, whose vertices use the indices 0 to 65535.
        // The second takes the other 3616 and counts from zero again at &quads[first].
        const uint32_t n = static_cast<uint32_t>(std::min(quads.size() - first, MaxQuadsPerDraw));
        device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4 * n, 2 * n, resources.quadIndices.data(),
                                       &quads[first], sizeof(SpriteVertex));
    }
}

}  // namespace

LandscapeResources& Resources()
{
    return resources;
}

// Grows the list to n quads and never shortens it; a quad's indices depend on its position alone,
// so the old ones stay right. Quad 1 gets 4, 5, 6, 6, 5, 7. n must not exceed MaxQuadsPerDraw, or
// 4 * q wraps in 16 bits and points at the first vertices.
void EnsureQuadIndices(size_t n)
{
    std::vector<uint16_t>& quadIndices = resources.quadIndices;
    const size_t have = quadIndices.size() / 6;
    if (have >= n)
        return;
    quadIndices.reserve(6 * n);
    for (size_t q = have; q < n; ++q) {
        const uint16_t base = static_cast<uint16_t>(4 * q);
        for (uint16_t offset : {0, 1, 2, 2, 1, 3})
            quadIndices.push_back(static_cast<uint16_t>(base + offset));
    }
}

// The translation is in the last row, for row vectors. y is scaled by 1.6 and moved by -0.8, so 0
// lands at -0.8 and 1 at 0.8, apart from a shift of less than a pixel. The offset uses bandTop
// alone, which holds because both bars are equally high.
gfx::Matrix BandMatrix(float viewWidth, float screenWidth, float screenHeight)
{
    return gfx::Matrix{{
        {2.0f / viewWidth, 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f * (bandTop - bandBottom), 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {-1.0f - 0.5f / screenWidth, 1.0f - 2.0f * bandTop - 0.5f / screenHeight, 0.5f, 1.0f},
    }};
}

void Load()
{
    for (int part = 0; part < LoadParts; ++part)
        LoadPart(part);
}

// A number other than 0, 1 or 2 runs the layout step. Run before parts 0 and 1, it would settle
// for the fallback sizes.
void LoadPart(int part)
{
    switch (part) {
    case 0:
        for (int i = 0; i < BackgroundCount; ++i)
            resources.backgrounds[i] = gfx::CreateTextureFromFile(*device, BackgroundFiles[i],
                                                                  "the landscape's sky draws black");
        return;
    case 1:
        resources.atlas = gfx::CreateTextureFromFile(*device, "Data/Landscape/LandscapeAssets.dds",
                                                     "playing the landscape without its sprites");
        return;
    case 2:
        resources.effect = gfx::CreateEffectFromFile(*device, "Data/Landscape.fo", "playing without the landscape");
        return;
    }

    SetViewSize(settings.screenWidth, settings.screenHeight);

    gfx::Texture* firstBackground = resources.backgrounds[0].get();
    // Half a texel in v: a picture 512 high gives 1/1024. The first picture's height serves all
    // four backgrounds.
    resources.backgroundInset = firstBackground
                                    ? (1.0f / static_cast<float>(firstBackground->GetLevelDesc(0).height)) * 0.5f
                                    : 0.0f;
    // Without the atlas file the layout of the table still moves the world (in black).
    gfx::Texture* atlas = resources.atlas.get();
    const float atlasWidth = atlas ? static_cast<float>(atlas->GetLevelDesc(0).width) : 0.0f;
    ComputeAtlasCoordinates(atlasWidth > 0.0f ? atlasWidth : static_cast<float>(AtlasSize));
    EnsureQuadIndices(64);
    BuildKindEntries();

    const PresentParameters& p = settings.presentParameters;
    for (int i = 0; i < BackgroundCount; ++i) {
        resources.skyTextures[i] = device->CreateTexture(p.BackBufferWidth, p.BackBufferHeight, 1,
                                                         gfx::Pool::RenderTarget, gfx::Format::A8R8G8B8);
        // A new target holds no sky yet, and Release leaves the flags as they were.
        resources.skyDrawn[i] = false;
    }
}

void Release()
{
    for (int i = BackgroundCount - 1; i >= 0; --i)
        resources.skyTextures[i].reset();
    resources.effect.reset();
    resources.atlas.reset();
    for (int i = BackgroundCount - 1; i >= 0; --i)
        resources.backgrounds[i].reset();
}

void Render()
{
    device->SetFVF(gfx::VertexFormat::XyzTex1);
    if (!resources.effect) {
        device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
        return;
    }
    // Set before the sky, because the background and the sprites both draw in world units through
    // it.
    resources.effect->SetMatrix("g_WorldViewProj",
                                BandMatrix(layers.viewWidth, settings.screenWidth, settings.screenHeight));
    DrawSky();
    MarkStage(StageGroup::Scene, "sky");
    DrawSprites();
    MarkStage(StageGroup::Scene, "sprites");
}

}  // namespace Landscape
