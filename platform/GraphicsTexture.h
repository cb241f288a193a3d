#pragma once
// OpenGL textures and render-target surfaces behind gfx::Texture and gfx::Surface.
#include "platform/GlApi.h"

#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/TextureFormat.h"

namespace gfx {

class GlDevice;

// Something SetRenderTarget can bind: a framebuffer of a known size.
class GlSurface final : public Surface {
public:
    // Shares the device's depth-stencil buffer when it covers this size, else makes its own.
    GlSurface(GlDevice& device, GLuint colour, Format format, uint32_t width, uint32_t height);
    ~GlSurface() override;
    SurfaceDesc GetDesc() const override { return {format_, width_, height_}; }
    GLuint Framebuffer() const { return framebuffer_; }
    // A uniform buffer holding this surface's size, which effects read while it is the target.
    GLuint SizeBlock() const { return sizeBlock_; }

private:
    GlDevice& device_;
    GLuint framebuffer_ = 0;
    GLuint sizeBlock_ = 0;
    GLuint ownDepth_ = 0;
    Format format_;
    uint32_t width_, height_;
};

class GlTexture final : public Texture {
public:
    // Null when the size, level count or format cannot be made.
    static std::unique_ptr<GlTexture> Create(GlDevice& device, uint32_t width, uint32_t height, uint32_t levels,
                                             Pool pool, Format format);
    ~GlTexture() override;

    bool LockRect(uint32_t level, LockedRect& locked, uint32_t flags) override;
    void UnlockRect(uint32_t level) override;
    SurfaceDesc GetLevelDesc(uint32_t level) const override;
    Surface* GetSurfaceLevel(uint32_t level) override;

    GLuint Name() const { return name_; }
    uint32_t LevelCount() const { return levels_; }
    // Fills one level from memory laid out as LockRect shows it (rows top first).
    void Upload(uint32_t level, const void* bits);
    // Rebuilds levels 1.. from level 0.
    void GenerateMipmaps();

private:
    GlTexture(GlDevice& device, GLuint name, uint32_t width, uint32_t height, uint32_t levels, Pool pool,
              Format format);
    size_t LevelBytes(uint32_t level) const;
    uint32_t LevelPitch(uint32_t level) const;

    GLuint name_;
    uint32_t width_, height_, levels_;
    Pool pool_;
    Format format_;
    std::vector<std::vector<uint8_t>> lockCopies_;  // per level, made on first lock, kept for reuse
    std::vector<bool> written_;                     // per level: pixels were put in (else it is all zeros)
    int lockedLevel_ = -1;
    std::unique_ptr<GlSurface> surface_;
};

}  // namespace gfx
