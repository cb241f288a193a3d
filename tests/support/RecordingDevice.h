/*
 * Calls that matter append a line to a vector the caller owns, so their order can be compared with
 * whatever else writes there. ClearRect goes through Clear, and both primitive calls go through
 * Draw, which keeps the counts in step with the log. The current target is remembered between
 * SetRenderTarget and GetRenderTarget, while Present, GetBackBuffer, CreateTexture and the state
 * setters leave no trace.
 */
#pragma once
// A device that draws nothing and writes every call that matters to the composition into a
// log, in order, beside counts of clears and draws. Render target 0 starts as its back buffer.
#include "platform/Graphics.h"

#include <string>
#include <vector>

class RecordingDevice final : public gfx::Device {
public:
    // A surface that only stands for itself.
    class StandInSurface final : public gfx::Surface {
    public:
        gfx::SurfaceDesc GetDesc() const override { return {}; }
    };

    // Keeps a reference, not a copy: the vector must outlive the device.
    explicit RecordingDevice(std::vector<std::string>& log) : log_(log) {}

    StandInSurface backBuffer;
    gfx::Surface* renderTarget = &backBuffer;  // render target 0
    int clears = 0;
    uint32_t clearFlags = 0, clearColour = 0;
    int draws = 0;

    void Present() override {}
    void Clear(uint32_t flags, uint32_t colour, float, uint32_t) override
    {
        ++clears;
        clearFlags = flags;
        clearColour = colour;
        log_.push_back("Clear " + std::to_string(colour));
    }
    void ClearRect(const gfx::Rect& rect, uint32_t flags, uint32_t colour, float z, uint32_t stencil) override
    {
        // Clear must run first, as it pushes the entry that back() then extends; the call counts
        // as one clear and logs one line, such as "Clear 0 in 0,0-640,480".
        Clear(flags, colour, z, stencil);
        log_.back() += " in " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" +
                       std::to_string(rect.right) + "," + std::to_string(rect.bottom);
    }
    gfx::Surface* GetRenderTarget(uint32_t) override
    {
        log_.push_back("GetRenderTarget");
        return renderTarget;
    }
    void SetRenderTarget(uint32_t, gfx::Surface* surface) override
    {
        log_.push_back("SetRenderTarget");
        // The index plays no part, so the surface set last is the one handed back.
        renderTarget = surface;
    }
    gfx::Surface* GetBackBuffer() override { return &backBuffer; }
    void StretchRect(gfx::Surface*, gfx::Surface*) override { log_.push_back("StretchRect"); }
    std::unique_ptr<gfx::Texture> CreateTexture(uint32_t, uint32_t, uint32_t, gfx::Pool, gfx::Format) override
    {
        // Code run against this device has to cope with a null texture.
        return nullptr;
    }
    void SetRenderState(gfx::RenderState, uint32_t) override {}
    void SetFVF(gfx::VertexFormat) override {}
    void DrawPrimitiveUP(gfx::PrimitiveType, uint32_t, const void*, uint32_t) override { Draw(); }
    void DrawIndexedPrimitiveUP(gfx::PrimitiveType, uint32_t, uint32_t, uint32_t, const uint16_t*, const void*,
                                uint32_t) override
    {
        Draw();
    }

private:
    void Draw()
    {
        ++draws;
        log_.push_back("Draw");
    }

    std::vector<std::string>& log_;
};
