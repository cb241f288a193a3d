/*
 * Creates OpenGL textures with fixed storage, fills them from locks, direct uploads or DDS files,
 * and gives render targets a framebuffer. Pixels take one path: LockRect hands out a CPU copy of a
 * level, UnlockRect passes that copy to Upload, and Upload sends it to the driver; the file loader
 * calls Upload directly. Outside a lock, a non-empty entry in lockCopies_ matches what the texture
 * holds, and written_ tells a first lock whether there is anything to read back. Code that changes
 * a level must keep both in step.
 */
#include "platform/GraphicsTexture.h"

#include <cstdio>
#include <cstring>

#include "Common/Error.h"
#include "Common/Files.h"
#include "platform/DataPath.h"
#include "platform/DdsFile.h"
#include "platform/DxtDecode.h"
#include "platform/GraphicsDevice.h"
#include "Common/TextCodePage.h"
#include "platform/Warning.h"

namespace gfx {

namespace {

// X8R8G8B8 shares GL_RGBA8, so its alpha byte is stored as well; Create hides it with a swizzle.
GLenum InternalFormat(Format format)
{
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8: return GL_RGBA8;
    case Format::DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;  // DXT1 may carry 1-bit alpha
    case Format::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case Format::DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
    return GL_RGBA8;
}

// Halves the larger side, rounding down, until it reaches 1: 640 x 480 goes 640, 320, 160, 80, 40,
// 20, 10, 5, 2, 1, which is 10 levels.
uint32_t FullChain(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = width > height ? width : height; size > 1; size /= 2)
        ++levels;
    return levels;
}

// The shorter side reaches zero first and is held at 1: level 9 of 640 x 480 is 1 x 1, though 480
// >> 9 is 0.
uint32_t LevelSize(uint32_t size, uint32_t level)
{
    return size >> level ? size >> level : 1;
}

}  // namespace

// The colour texture is only attached, not owned, so it has to outlive this surface.
GlSurface::GlSurface(GlDevice& device, GLuint colour, Format format, uint32_t width, uint32_t height)
    : device_(device), format_(format), width_(width), height_(height)
{
    glCreateFramebuffers(1, &framebuffer_);
    glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, colour, 0);
    GLuint depth = device.SharedDepthFor(width, height);
    if (!depth) {
        // Larger than the back buffer: the shared buffer would cut the drawable area down.
        glCreateRenderbuffers(1, &ownDepth_);
        glNamedRenderbufferStorage(ownDepth_, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
        depth = ownDepth_;
    }
    // Depth goes on before the status check, so the check covers both attachments.
    glNamedFramebufferRenderbuffer(framebuffer_, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Incomplete when the driver had no memory for it: what is drawn into it would be lost.
    const GLenum status = glCheckNamedFramebufferStatus(framebuffer_, GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char what[96];
        std::snprintf(what, sizeof what, "the OpenGL driver cannot make a %u x %u render target (status 0x%X)", width,
                      height, status);
        device.NoteFailure(what);
    }
    // Written once: rewriting one shared buffer at every change of target made the driver
    // allocate fresh storage each time.
    const float size[4] = {float(width), float(height), 0.0f, 0.0f};
    glCreateBuffers(1, &sizeBlock_);
    // With no flags the buffer's contents are fixed from here on, so a surface of another size
    // needs a block of its own.
    glNamedBufferStorage(sizeBlock_, sizeof size, size, 0);
}

GlSurface::~GlSurface()
{
    // The device is told while the framebuffer and size block still exist. Only a depth buffer
    // made here is deleted; the shared one stays with the device.
    device_.SurfaceDestroyed(this);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteBuffers(1, &sizeBlock_);
    if (ownDepth_)
        glDeleteRenderbuffers(1, &ownDepth_);
}

std::unique_ptr<GlTexture> GlTexture::Create(GlDevice& device, uint32_t width, uint32_t height, uint32_t levels,
                                             Pool pool, Format format)
{
    // Needs a current OpenGL context. If the query stores nothing, maxSize stays 0 and every size
    // is refused.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const char* problem = nullptr;
    if (width == 0 || height == 0 || width > uint32_t(maxSize) || height > uint32_t(maxSize))
        problem = "unsupported size";
    else if (IsCompressed(format) && !device.HasS3tc())
        problem = "the driver lacks DXT (S3TC) textures";
    else if (IsCompressed(format) && pool == Pool::RenderTarget)
        problem = "compressed render targets do not exist";
    // Refusals come before any OpenGL object is made, so returning null leaves nothing to free.
    if (problem) {
        std::fprintf(stderr, "ZORVEX: cannot create a %ux%u texture: %s; what it would show is left out.\n", width,
                     height, problem);
        return nullptr;
    }
    const uint32_t chain = FullChain(width, height);
    // Zero asks for the full chain, and a larger count is cut to it: 12 levels for 256 x 64 become
    // 9.
    if (levels == 0 || levels > chain)
        levels = chain;

    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    glTextureStorage2D(name, GLsizei(levels), InternalFormat(format), GLsizei(width), GLsizei(height));
    // The index is zero-based: 9 levels give a maximum of 8.
    glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    if (format == Format::X8R8G8B8)
        glTextureParameteri(name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    return std::unique_ptr<GlTexture>(new GlTexture(device, name, width, height, levels, pool, format));
}

GlTexture::GlTexture(GlDevice& device, GLuint name, uint32_t width, uint32_t height, uint32_t levels, Pool pool,
                     Format format)
    : name_(name), width_(width), height_(height), levels_(levels), pool_(pool), format_(format), lockCopies_(levels),
      written_(levels, false)
{
    if (pool == Pool::RenderTarget)
        surface_ = std::make_unique<GlSurface>(device, name, format, width, height);
}

// The surface goes first, so its framebuffer is deleted while the attached texture still exists.
// Left to member destruction, it would go after this body had deleted the texture.
GlTexture::~GlTexture()
{
    surface_.reset();
    glDeleteTextures(1, &name_);
}

size_t GlTexture::LevelBytes(uint32_t level) const
{
    return FormatLevelBytes(format_, LevelSize(width_, level), LevelSize(height_, level));
}

uint32_t GlTexture::LevelPitch(uint32_t level) const
{
    return FormatPitch(format_, LevelSize(width_, level));
}

bool GlTexture::LockRect(uint32_t level, LockedRect& locked, uint32_t flags)
{
    // One level may be locked at a time; a refused lock leaves `locked` untouched.
    if (pool_ == Pool::RenderTarget || level >= levels_ || lockedLevel_ >= 0)
        return false;
    // Only an empty copy is filled, so later locks of this level need no read from the driver. A
    // discarding lock that reuses a copy still shows the old pixels.
    std::vector<uint8_t>& copy = lockCopies_[level];
    if (copy.empty()) {
        copy.resize(LevelBytes(level));
        if (!(flags & LockDiscard) && written_[level]) {
            // The first ordinary lock sees what the texture holds, as with a managed texture; a
            // level never written holds zeros, which need no read (a read stalls the browser).
            if (IsCompressed(format_))
                glGetCompressedTextureImage(name_, GLint(level), GLsizei(copy.size()), copy.data());
            else
                glGetTextureImage(name_, GLint(level), GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(copy.size()), copy.data());
        }
    }
    locked.bits = copy.data();
    locked.pitch = int(LevelPitch(level));
    lockedLevel_ = int(level);
    return true;
}

void GlTexture::UnlockRect(uint32_t level)
{
    // An unlock naming another level than the locked one is ignored, and the lock stays held.
    if (lockedLevel_ != int(level))
        return;
    lockedLevel_ = -1;
    // The whole level is sent, however few pixels the caller changed.
    Upload(level, lockCopies_[level].data());
}

// `bits` must hold LevelBytes(level) bytes.
void GlTexture::Upload(uint32_t level, const void* bits)
{
    if (level >= levels_)
        return;
    const GLsizei w = GLsizei(LevelSize(width_, level)), h = GLsizei(LevelSize(height_, level));
    written_[level] = true;
    std::vector<uint8_t>& copy = lockCopies_[level];
    // Refreshes an existing copy so the next lock sees these pixels. UnlockRect passes the copy
    // itself, which must not be copied onto itself; a level without a copy gets none here.
    if (!copy.empty() && copy.data() != bits)
        std::memcpy(copy.data(), bits, copy.size());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (IsCompressed(format_))
        glCompressedTextureSubImage2D(name_, GLint(level), 0, 0, w, h, InternalFormat(format_),
                                      GLsizei(LevelBytes(level)), bits);
    else
        glTextureSubImage2D(name_, GLint(level), 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bits);
}

void GlTexture::GenerateMipmaps()
{
    if (levels_ < 2 || IsCompressed(format_))
        return;
    // Level 0 must be uploaded before this call, and no lower level may be locked, since the loop
    // below empties the copies that lock pointers refer to.
    glGenerateTextureMipmap(name_);
    for (uint32_t level = 1; level < levels_; ++level) {
        // The old copy is out of date. Emptying it and setting written_ makes the next ordinary
        // lock read the generated pixels; without the flag it would show zeros.
        lockCopies_[level].clear();
        written_[level] = true;
    }
}

SurfaceDesc GlTexture::GetLevelDesc(uint32_t level) const
{
    if (level >= levels_)
        return {format_, 0, 0};
    return {format_, LevelSize(width_, level), LevelSize(height_, level)};
}

// The texture keeps ownership. The result is also null for level 0 of a texture that is not a
// render target.
Surface* GlTexture::GetSurfaceLevel(uint32_t level)
{
    return level == 0 ? surface_.get() : nullptr;
}

std::unique_ptr<Texture> CreateTextureFromFile(Device& device, const std::string& path, const std::string& fallback)
{
    std::vector<uint8_t> bytes;
    std::string reason, detail;
    DdsImage image;
    // 4096 x 4096 in A8R8G8B8 with its mipmaps is 85 MB; the show's own are a few MB.
    if (!platform::ReadDataFile(path, 128u << 20, u"texture", bytes, reason, detail) ||
        !ReadDds(bytes, image, reason)) {
        platform::Warning(path, reason, fallback, detail);
        return nullptr;
    }
    // A file without mipmaps gets a generated chain, as the texture loader always gave us.
    const bool generate = image.levels.size() == 1 && !IsCompressed(image.format);
    auto& glDevice = static_cast<GlDevice&>(device);
    if (IsCompressed(image.format) && !glDevice.HasS3tc()) {
        // Without S3TC in the driver (some browsers) the texture is decoded here, once.
        for (uint32_t level = 0; level < image.levels.size(); ++level)
            image.levels[level] = DecodeDxt(image.format, LevelSize(image.width, level), LevelSize(image.height, level),
                                            image.levels[level]);
        // Changed after the loop, which still needs the DXT format. `generate` was settled
        // earlier, so a DXT file with one level keeps one level whether or not it is decoded.
        image.format = Format::A8R8G8B8;
    }
    auto texture = GlTexture::Create(glDevice, image.width, image.height, generate ? 0 : uint32_t(image.levels.size()),
                                     Pool::Managed, image.format);
    // Create has already printed the technical reason; this warning adds the file and its
    // fallback.
    if (!texture) {
        platform::Warning(path, "the texture cannot be created", fallback);
        return nullptr;
    }
    // If Create cut the level count to the full chain, Upload ignores the surplus levels.
    for (uint32_t level = 0; level < image.levels.size(); ++level)
        texture->Upload(level, image.levels[level].data());
    if (generate)
        texture->GenerateMipmaps();
    return texture;
}

}  // namespace gfx
