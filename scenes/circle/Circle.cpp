#include "scenes/circle/Circle.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/DemoRandom.h"
#include "core/Settings.h"
#include "platform/EffectPass.h"
#include "platform/Graphics.h"
#include "scenes/circle/CircleArcs.h"
#include "scenes/circle/CircleFan.h"
#include "scenes/circle/CirclePicture.h"

namespace Circle {

namespace {

// What Load made, until Release.
struct CircleResources {
    std::unique_ptr<gfx::Effect> effect;
    // Update paints the back texture while Render draws the front one; Render exchanges them, so
    // the picture on screen is two updates old.
    std::unique_ptr<gfx::Texture> frontTexture;
    std::unique_ptr<gfx::Texture> backTexture;
};

// From Start to Stop; Stop puts a fresh record in place.
struct CircleState {
    uint32_t sectorCount = 5;  // the disc has twice as many, every other one mirrored
    std::unique_ptr<ArcSet> arcSet;
    std::vector<FanVertex> fanVertices;  // rebuilt by every Render
};

CircleResources resources;
CircleState state;

void DrawCircle()
{
    device->SetRenderState(gfx::RenderState::CullMode, gfx::CullNone);
    device->SetRenderState(gfx::RenderState::ZEnable, 0);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(gfx::RenderState::BlendOp, gfx::BlendOpAdd);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::BlendOne);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::BlendInvSrcAlpha);
    device->SetFVF(gfx::VertexFormat::XyzTex1);
    if (!resources.effect)
        return;
    gfx::Effect& effect = *resources.effect;

    // Round on screen, with a radius of sqrt 2 half-widths so that the disc covers the corners.
    constexpr float sqrt2 = 1.4142135f;
    gfx::Matrix worldViewProj{};
    worldViewProj.m[0][0] = sqrt2;
    worldViewProj.m[1][1] = sqrt2 * settings.screenWidth / settings.screenHeight;
    worldViewProj.m[2][2] = 1.0f;
    worldViewProj.m[3][3] = 1.0f;
    effect.SetMatrix("g_WorldViewProj", worldViewProj);
    effect.SetTexture("g_Texture", resources.frontTexture.get());

    const gfx::EffectPass pass(effect);
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleFan, 2 * state.sectorCount * SegmentsPerSector,
                            state.fanVertices.data(), sizeof(FanVertex));
}

// Both textures start with the same first picture, so the first two frames show it.
void PaintFirstPicture()
{
    gfx::Texture* frontTexture = resources.frontTexture.get();
    gfx::Texture* backTexture = resources.backTexture.get();
    gfx::LockedRect front;
    if (!frontTexture || !frontTexture->LockRect(0, front, gfx::LockDiscard))
        return;
    PaintArcPicture(*state.arcSet, front);
    gfx::LockedRect back;
    if (backTexture && backTexture->LockRect(0, back, gfx::LockDiscard)) {
        const size_t rowBytes = PictureSize * sizeof(uint32_t);
        for (uint32_t y = 0; y < PictureSize; ++y)
            std::memcpy(static_cast<uint8_t*>(back.bits) + static_cast<ptrdiff_t>(y) * back.pitch,
                        static_cast<const uint8_t*>(front.bits) + static_cast<ptrdiff_t>(y) * front.pitch, rowBytes);
        backTexture->UnlockRect(0);
    }
    frontTexture->UnlockRect(0);
}

}  // namespace

void Load()
{
    if (!device)
        return;
    resources.frontTexture = device->CreateTexture(PictureSize, PictureSize, 1, gfx::Pool::Dynamic,
                                                   gfx::Format::A8R8G8B8);
    resources.backTexture = device->CreateTexture(PictureSize, PictureSize, 1, gfx::Pool::Dynamic,
                                                  gfx::Format::A8R8G8B8);
    resources.effect = gfx::CreateEffectFromFile(*device, "Data/Circle.fo", "playing without the circle");
}

void Release()
{
    state = {};
    resources.effect.reset();
    resources.backTexture.reset();
    resources.frontTexture.reset();
}

void Start()
{
    state.sectorCount = DemoRandom::NextInRange(11, 5);
    state.arcSet = std::make_unique<ArcSet>();
    GenerateArcSet(*state.arcSet);
    PaintFirstPicture();
}

void Stop()
{
    state = {};
}

void Update()
{
    if (!state.arcSet)
        return;
    AnimateArcSet(*state.arcSet);
    if (resources.backTexture)
        PaintArcTexture(*state.arcSet, *resources.backTexture);
}

void Render()
{
    if (!device)
        return;
    device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
    BuildFanVertices(state.sectorCount, state.fanVertices);
    DrawCircle();
    std::swap(resources.frontTexture, resources.backTexture);
}

}  // namespace Circle
