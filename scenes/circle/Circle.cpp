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

uint32_t sectorCount = 5;             // the disc has twice as many, every other one mirrored
std::unique_ptr<ArcSet> arcSet;       // from Start to Stop
std::unique_ptr<gfx::Effect> effect;  // from Load to Release
// Update paints the back texture while Render draws the front one; Render exchanges them, so
// the picture on screen is two updates old.
std::unique_ptr<gfx::Texture> frontTexture;
std::unique_ptr<gfx::Texture> backTexture;
std::vector<FanVertex> fanVertices;

void DrawCircle()
{
    device->SetRenderState(gfx::RenderState::CullMode, gfx::CullNone);
    device->SetRenderState(gfx::RenderState::ZEnable, 0);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(gfx::RenderState::BlendOp, gfx::BlendOpAdd);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::BlendOne);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::BlendInvSrcAlpha);
    device->SetFVF(gfx::VertexFormat::XyzTex1);
    if (!effect)
        return;

    // Round on screen, with a radius of sqrt 2 half-widths so that the disc covers the corners.
    constexpr float sqrt2 = 1.4142135f;
    gfx::Matrix worldViewProj{};
    worldViewProj.m[0][0] = sqrt2;
    worldViewProj.m[1][1] = sqrt2 * settings.screenWidth / settings.screenHeight;
    worldViewProj.m[2][2] = 1.0f;
    worldViewProj.m[3][3] = 1.0f;
    effect->SetMatrix("g_WorldViewProj", worldViewProj);
    effect->SetTexture("g_Texture", frontTexture.get());

    const gfx::EffectPass pass(*effect);
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleFan, 2 * sectorCount * SegmentsPerSector, fanVertices.data(),
                            sizeof(FanVertex));
}

// Both textures start with the same first picture, so the first two frames show it.
void PaintFirstPicture()
{
    gfx::LockedRect front;
    if (!frontTexture || !frontTexture->LockRect(0, front, gfx::LockDiscard))
        return;
    PaintArcPicture(*arcSet, front);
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
    frontTexture = device->CreateTexture(PictureSize, PictureSize, 1, gfx::Pool::Dynamic, gfx::Format::A8R8G8B8);
    backTexture = device->CreateTexture(PictureSize, PictureSize, 1, gfx::Pool::Dynamic, gfx::Format::A8R8G8B8);
    effect = gfx::CreateEffectFromFile(*device, "Data/Circle.fo", "playing without the circle");
}

void Release()
{
    arcSet.reset();
    effect.reset();
    backTexture.reset();
    frontTexture.reset();
}

void Start()
{
    sectorCount = DemoRandom::NextInRange(11, 5);
    arcSet = std::make_unique<ArcSet>();
    GenerateArcSet(*arcSet);
    PaintFirstPicture();
}

void Stop()
{
    arcSet.reset();
}

void Update()
{
    if (!arcSet)
        return;
    AnimateArcSet(*arcSet);
    if (backTexture)
        PaintArcTexture(*arcSet, *backTexture);
}

void Render()
{
    if (!device)
        return;
    device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
    BuildFanVertices(sectorCount, fanVertices);
    DrawCircle();
    std::swap(frontTexture, backTexture);
}

}  // namespace Circle
