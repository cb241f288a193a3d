#pragma once
// A lockable 32-bit texture in plain memory, its rows padded as a driver may pad them; it
// counts locks and unlocks and keeps the last lock's flags.
#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

class MemoryTexture final : public gfx::Texture {
public:
    MemoryTexture(uint32_t width, uint32_t height, gfx::Format format, uint32_t padTexels, uint32_t fill)
        : width(width), height(height), pitchTexels(width + padTexels), format(format),
          texels(size_t(pitchTexels) * height, fill)
    {
    }

    const uint32_t width, height, pitchTexels;
    const gfx::Format format;
    std::vector<uint32_t> texels;
    bool lockable = true;
    int locks = 0, unlocks = 0;
    uint32_t lockFlags = 0;

    gfx::LockedRect Rect() { return {int(pitchTexels * 4), texels.data()}; }
    uint32_t At(uint32_t x, uint32_t y) const { return texels[size_t(y) * pitchTexels + x]; }
    const uint8_t* Row(uint32_t y) const { return reinterpret_cast<const uint8_t*>(&texels[size_t(y) * pitchTexels]); }

    bool LockRect(uint32_t, gfx::LockedRect& locked, uint32_t flags) override
    {
        if (!lockable)
            return false;
        ++locks;
        lockFlags = flags;
        locked = Rect();
        return true;
    }
    void UnlockRect(uint32_t) override { ++unlocks; }
    gfx::SurfaceDesc GetLevelDesc(uint32_t) const override { return {format, width, height}; }
    gfx::Surface* GetSurfaceLevel(uint32_t) override { return nullptr; }
};
