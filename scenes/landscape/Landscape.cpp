#include "scenes/landscape/Landscape.h"

#include "core/Settings.h"
#include "scenes/landscape/LandscapeLayers.h"
#include "platform/EffectPass.h"

#include <algorithm>
#include <memory>

namespace Landscape {

std::vector<uint16_t> quadIndices;

namespace {

constexpr const char* BackgroundFiles[4] = {
    "Data/Landscape/Bkg_Blue.dds",
    "Data/Landscape/Bkg_Green.dds",
    "Data/Landscape/Bkg_Orange.dds",
    "Data/Landscape/Bkg_Purple.dds",
};


std::unique_ptr<gfx::Texture> backgrounds[4];
std::unique_ptr<gfx::Texture> atlas;
std::unique_ptr<gfx::Effect> effect;
// The sky never moves, and its anisotropic filtering is the dearest fill of the scene: it is drawn
// once per look into a target of its own and copied into every frame.
std::unique_ptr<gfx::Texture> skyTexture;
int skyIndex = -1;  // the background the sky target holds; -1 before the first

float bandBottom = 0.1f;
float bandTop = 0.9f;
float backgroundInset = 0.0f;

void DrawBackground()
{
    const float vBottom = 1.0f - backgroundInset;
    const float uRight = 3.0f * viewWidth;  // three tiles per unit of width
    const SpriteVertex quad[4] = {
        {0.0f, 0.0f, 0.0f, 0.0f, vBottom},
        {viewWidth, 0.0f, 0.0f, uRight, vBottom},
        {0.0f, 1.0f, 0.0f, 0.0f, backgroundInset},
        {viewWidth, 1.0f, 0.0f, uRight, backgroundInset},
    };
    gfx::Texture* texture = backgroundIndex >= 0 && backgroundIndex < 4 ? backgrounds[backgroundIndex].get() : nullptr;
    effect->SetTexture("g_Texture", texture);
    effect->SetTechnique("Bkg");
    const gfx::EffectPass pass(*effect);
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(SpriteVertex));
}

// The black clear and the sky, from the sky target when there is one.
void DrawSky()
{
    gfx::Surface* sky = skyTexture ? skyTexture->GetSurfaceLevel(0) : nullptr;
    if (!sky) {
        device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
        DrawBackground();
        return;
    }
    gfx::Surface* target = device->GetRenderTarget(0);
    if (skyIndex != backgroundIndex) {
        device->SetRenderTarget(0, sky);
        device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
        DrawBackground();
        device->SetRenderTarget(0, target);
        skyIndex = backgroundIndex;
    }
    device->StretchRect(sky, target);
}

void DrawSprites()
{
    // Without the atlas every sprite would be a black box over the sky: leave them out.
    if (!atlas)
        return;
    // Drawing order: far strip first, the fast ground strip last. The list keeps its storage from
    // frame to frame, so drawing allocates nothing once it has grown.
    static std::vector<SpriteQuad> quads;
    quads.clear();
    quads.reserve(QuadCount());
    const SpriteLayer* const layers[5] = {&topStrip, &scatter[0], &scatter[1], &scatter[2], &bottomStrip};
    for (const SpriteLayer* layer : layers)
        quads.insert(quads.end(), layer->quads.begin(), layer->quads.end());
    if (quads.empty())
        return;

    EnsureQuadIndices(std::min(quads.size(), MaxQuadsPerDraw));
    effect->SetTexture("g_Texture", atlas.get());
    effect->SetTechnique("Assets");
    const gfx::EffectPass pass(*effect);
    // One draw in practice; only an extremely wide view needs more than 16-bit indices reach.
    for (size_t first = 0; first < quads.size(); first += MaxQuadsPerDraw) {
        const uint32_t n = static_cast<uint32_t>(std::min(quads.size() - first, MaxQuadsPerDraw));
        device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4 * n, 2 * n, quadIndices.data(),
                                       &quads[first], sizeof(SpriteVertex));
    }
}

}  // namespace

void EnsureQuadIndices(size_t n)
{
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
    for (int i = 0; i < 4; ++i)
        backgrounds[i] = gfx::CreateTextureFromFile(*device, BackgroundFiles[i], "the landscape's sky draws black");
    atlas = gfx::CreateTextureFromFile(*device, "Data/Landscape/LandscapeAssets.dds",
                                       "playing the landscape without its sprites");
    effect = gfx::CreateEffectFromFile(*device, "Data/Landscape.fo", "playing without the landscape");

    bandBottom = 0.1f;
    bandTop = 0.9f;
    SetViewSize(settings.screenWidth, settings.screenHeight);

    // Half a texel keeps the band's top and bottom rows from reading the next tile's edge.
    backgroundInset = backgrounds[0] ? (1.0f / static_cast<float>(backgrounds[0]->GetLevelDesc(0).height)) * 0.5f : 0.0f;
    // Without the atlas file the layout of the table still moves the world (in black).
    const float atlasWidth = atlas ? static_cast<float>(atlas->GetLevelDesc(0).width) : 0.0f;
    ComputeAtlasCoordinates(atlasWidth > 0.0f ? atlasWidth : static_cast<float>(AtlasSize));
    EnsureQuadIndices(64);
    BuildKindEntries();

    const PresentParameters& p = settings.presentParameters;
    skyTexture = device->CreateTexture(p.BackBufferWidth, p.BackBufferHeight, 1, gfx::Pool::RenderTarget,
                                       gfx::Format::A8R8G8B8);
    skyIndex = -1;
}

void Release()
{
    skyTexture.reset();
    effect.reset();
    atlas.reset();
    for (int i = 3; i >= 0; --i)
        backgrounds[i].reset();
}

void Render()
{
    device->SetFVF(gfx::VertexFormat::XyzTex1);
    if (!effect) {
        device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
        return;
    }
    effect->SetMatrix("g_WorldViewProj", BandMatrix(viewWidth, settings.screenWidth, settings.screenHeight));
    DrawSky();
    DrawSprites();
}

}  // namespace Landscape
