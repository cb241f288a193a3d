#pragma once
// What every full-screen pass of the composition shares: a pre-transformed quad over a target,
// and a render target that is put back when the pass ends, also on an exception.
#include "platform/Graphics.h"

// Draws a width x height target's quad (corners at -0.5 and size - 0.5, uv 0..1) in the one
// pass of `technique`; the effect's parameters are set beforehand.
void DrawScreenPass(gfx::Effect& effect, const char* technique, double width, double height);

class RenderTargetScope {
public:
    // Remembers render target 0 and makes `target` current; a null target keeps the current one.
    explicit RenderTargetScope(gfx::Surface* target);
    ~RenderTargetScope();
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

private:
    gfx::Surface* saved_;
};
