/*
 * Draws one technique of an effect over a whole render target, and switches render targets for the
 * length of a C++ scope.
 */
#include "demo/ScreenPass.h"

#include "core/Settings.h"
#include "platform/EffectPass.h"

namespace {

struct QuadVertex {
    float x, y, z, rhw, u, v;
};

}  // namespace

void DrawScreenPass(gfx::Effect& effect, const char* technique, double width, double height)
{
    effect.SetTechnique(technique);
    const gfx::EffectPass pass(effect);
    // The half-pixel shift puts texel centres on pixel centres: a 320 wide target spans -0.5 to
    // 319.5, still 320 pixels.
    const float right = static_cast<float>(width - 0.5);
    const float bottom = static_cast<float>(height - 0.5);
    const QuadVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
                                {right, -0.5f, 0.5f, 1.0f, 1.0f, 0.0f},
                                {-0.5f, bottom, 0.5f, 1.0f, 0.0f, 1.0f},
                                {right, bottom, 0.5f, 1.0f, 1.0f, 1.0f}};
    device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(QuadVertex));
}

RenderTargetScope::RenderTargetScope(gfx::Surface* target) : saved_(device->GetRenderTarget(0))
{
    if (target)
        device->SetRenderTarget(0, target);
}

RenderTargetScope::~RenderTargetScope()
{
    // Runs even when the constructor kept the current target, which then simply sets it again.
    device->SetRenderTarget(0, saved_);
}
