/*
 * Darkens the screen by an amount the Z and X keys set, and fades four credit rows in and out by
 * the demo clock. Both keep their progress in `overlay`: the key handler moves the strength that
 * DrawOverlay reads, and PlaceCredits moves the row that DrawCredits shows. LoadOverlay needs the
 * device and comes before drawing. A missing effect or font skips its drawing, while the credit
 * row still advances.
 */
#include "demo/Overlay.h"

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "demo/ScreenPass.h"
#include "platform/Graphics.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

OverlayState overlay;

namespace {

struct CreditLine {
    float start, end;  // demo seconds
    float x, y;        // fractions of the screen
    float dx, dy;      // change of x and y over the row's span
    const char16_t* text;
};

// PlaceCredits walks these rows forward by their end times, so they must stay in time order; each
// later row starts where the one before it ends.
const CreditLine credits[] = {
    {0.0f, 3.5294f, 0.1f, 0.8f, 0.1f, 0.0f, u"Tib"},
    {3.5294f, 7.0588f, 0.8f, 0.8f, -0.1f, 0.0f, u"dorv"},
    {7.0588f, 10.5882f, 0.5f, 0.8f, 0.02f, 0.0f, u"present"},
    {10.5882f, 14.1176f, 0.6f, 0.6f, -0.15f, 0.0f, u"ZORVEX"},
};
static_assert(std::size(credits) == CreditsOver);

std::unique_ptr<gfx::Texture> overlayTexture;
std::unique_ptr<gfx::Effect> overlayEffect;

}  // namespace

void LoadOverlay()
{
    overlayTexture = gfx::CreateTextureFromFile(*device, "Data/TunnelVision.dds", "playing without the vignette");
    overlayEffect = gfx::CreateEffectFromFile(*device, "Data/Overlay.fo", "playing without the overlay");
}

void ReleaseOverlay()
{
    overlayEffect.reset();
    overlayTexture.reset();
}

void DrawOverlay()
{
    if (overlay.overlayStrength < 0.000001f || !overlayEffect)
        return;
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(gfx::RenderState::BlendOp, gfx::BlendOpAdd);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::BlendOne);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::BlendInvSrcAlpha);
    overlayEffect->SetTexture("g_Texture", overlayTexture.get());
    overlayEffect->SetVector("g_ColorScale", {0.0f, 0.0f, 0.0f, -1.0f});
    overlayEffect->SetVector("g_ColorBias", {0.0f, 0.0f, 0.0f, overlay.overlayStrength});
    const gfx::SurfaceDesc size = overlayTexture ? overlayTexture->GetLevelDesc(0) : gfx::SurfaceDesc{};
    // A 1024 x 1024 texture fits a 1920 x 1080 screen and takes "Magnified"; at 1280 x 720 its
    // height does not fit, so it takes "Basic".
    const bool magnified = float(size.width) <= settings.screenWidth && float(size.height) <= settings.screenHeight;
    DrawScreenPass(*overlayEffect, magnified ? "Magnified" : "Basic", settings.screenWidth, settings.screenHeight);
}

CreditPlacement PlaceCredits(float t)
{
    // A reference, so the advance lasts beyond this call. A late t skips several rows at once, and
    // an earlier t does not bring a row back.
    uint32_t& creditRow = overlay.creditRow;
    while (creditRow < CreditsOver && t >= credits[creditRow].end)
        ++creditRow;
    CreditPlacement placement;
    if (creditRow == CreditsOver)
        return placement;
    const CreditLine& row = credits[creditRow];
    const float e = (t - row.start) / (row.end - row.start);
    if (e < 0.0f)
        return placement;
    placement.visible = true;
    placement.text = row.text;
    placement.px = settings.screenWidth * (row.x + row.dx * e);
    placement.py = settings.screenHeight * (row.y + row.dy * e);
    // The angle runs from -pi/2 to pi/2, so the row fades in and out again: e = 0.25 gives alpha
    // 180, e = 0.5 gives 255. The clamp stops a cosine rounded just below zero.
    const float angle = static_cast<float>(e * std::numbers::pi - std::numbers::pi / 2);
    placement.alpha = static_cast<uint32_t>(std::lround(std::clamp(std::cos(angle), 0.0f, 1.0f) * 255.0f));
    return placement;
}

void DrawCredits()
{
    const CreditPlacement placement = PlaceCredits(static_cast<float>(static_cast<double>(demoClock.now) /
                                                                      static_cast<double>(demoClock.frequency)));
    if (!placement.visible || !creditsFont)
        return;
    // The 20-pixel box just marks the centre; centring without clipping lets the text run past it.
    const int left = static_cast<int>(placement.px) - 10;
    const int top = static_cast<int>(placement.py) - 10;
    const gfx::Rect rect{left, top, left + 20, top + 20};
    creditsFont->DrawText(placement.text, rect, gfx::DtCenter | gfx::DtVCenter | gfx::DtSingleLine | gfx::DtNoClip,
                          (placement.alpha << 24) | 0x00FFFFFFu);
}

// Strength moves by 3 a second, so going from 0 to 2 takes two thirds of a second. With both keys
// held the changes cancel, except that a strength below 3 x dt is lifted to it.
void ApplyOverlayKeys(bool zHeld, bool xHeld, float dt)
{
    float& strength = overlay.overlayStrength;
    if (zHeld) {
        const float v = strength - 3.0f * dt;
        strength = v > 0.0f ? v : 0.0f;
    }
    if (xHeld) {
        const float v = 3.0f * dt + strength;
        strength = v < 2.0f ? v : 2.0f;
    }
}

void UpdateOverlayKeys()
{
    const float dt = static_cast<float>(static_cast<double>(demoClock.frameDelta) /
                                        static_cast<double>(demoClock.frequency));
    ApplyOverlayKeys(platform::IsKeyDown(platform::Key::Z), platform::IsKeyDown(platform::Key::X), dt);
}
