/*
 * Draws Direct3D 9-style calls with OpenGL. The device renders into a texture that serves as back
 * buffer, and Present scales it into the window. Render states are mirrored in an array so that
 * only changes reach OpenGL, and vertices and indices passed by pointer go through stream buffers
 * before each draw. Fences tell when the GPU has finished with a buffer segment, a read-back or a
 * frame. Browser builds replace the mapped buffers and queued read-backs with simpler paths. The
 * functions in namespace platform at the end forward to the device or to OpenGL, and need a
 * current OpenGL context.
 */
#include "platform/GraphicsDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/GraphicsEffect.h"

namespace gfx {

namespace {

// Where a vertex format keeps its attributes. Sizes count floats, the offset counts bytes from the
// start of the vertex; the position is at offset 0.
struct AttributeLayout {
    GLint positionSize;
    GLint texCoordSize;  // 0: none, the attribute reads (0, 0, 0, 1)
    GLuint texCoordOffset;
};

// The offset is the size of the position before it: 3 floats make 12 bytes, 4 make 16. This must
// stay in step with the layouts listed at VertexFormat.
AttributeLayout LayoutOf(VertexFormat format)
{
    switch (format) {
    case VertexFormat::XyzTex1: return {3, 2, 12};
    case VertexFormat::XyzrhwTex1: return {4, 2, 16};
    case VertexFormat::Xyzrhw: return {4, 0, 0};
    case VertexFormat::XyzTex4: return {3, 4, 12};
    }
    return {3, 2, 12};
}

GLenum BlendFactor(uint32_t blend)
{
    switch (blend) {
    case BlendZero: return GL_ZERO;
    case BlendOne: return GL_ONE;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha: return GL_DST_ALPHA;
    case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor: return GL_DST_COLOR;
    case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// BlendOpAdd has no case of its own; it shares the default with unknown values.
GLenum BlendEquation(uint32_t op)
{
    switch (op) {
    case BlendOpSubtract: return GL_FUNC_SUBTRACT;
    case BlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOpMin: return GL_MIN;
    case BlendOpMax: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

struct PrimitiveShape {
    GLenum mode;
    uint32_t vertices;
};

// Converts a primitive count, as Direct3D counts, to the vertex count OpenGL wants. Two triangles
// take 6 vertices as a list but 4 as a strip or fan, where each triangle after the first adds one
// vertex.
PrimitiveShape ShapeOf(PrimitiveType type, uint32_t primitives)
{
    switch (type) {
    case PrimitiveType::TriangleList: return {GL_TRIANGLES, primitives * 3};
    case PrimitiveType::TriangleStrip: return {GL_TRIANGLE_STRIP, primitives + 2};
    case PrimitiveType::TriangleFan: return {GL_TRIANGLE_FAN, primitives + 2};
    case PrimitiveType::LineList: return {GL_LINES, primitives * 2};
    case PrimitiveType::LineStrip: return {GL_LINE_STRIP, primitives + 1};
    case PrimitiveType::PointList: return {GL_POINTS, primitives};
    }
    return {GL_TRIANGLES, primitives * 3};
}

void Enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

#ifdef __EMSCRIPTEN__
StreamBuffer::StreamBuffer(GLenum target) : target_(target)
{
    glGenBuffers(1, &buffer_);
    glBindBuffer(target_, buffer_);
    glBufferData(target_, GLsizeiptr(size_), nullptr, GL_STREAM_DRAW);
}

StreamBuffer::~StreamBuffer()
{
    glDeleteBuffers(1, &buffer_);
}

// Appends the data and returns its byte offset in the buffer. `offset_` is rounded up to a
// multiple of `alignment` first: 50 with alignment 4 becomes 52.
size_t StreamBuffer::Write(const void* data, size_t bytes, size_t alignment)
{
    glBindBuffer(target_, buffer_);
    size_t at = (offset_ + alignment - 1) / alignment * alignment;
    if (at + bytes > size_) {
        // The data does not fit in the rest of the buffer, so writing restarts at 0. Calling
        // glBufferData again, even at the same size, gives the buffer fresh storage, and draws
        // already queued keep reading the old one.
        while (size_ < bytes)
            size_ *= 2;
        glBufferData(target_, GLsizeiptr(size_), nullptr, GL_STREAM_DRAW);
        at = 0;
    }
    glBufferSubData(target_, GLintptr(at), GLsizeiptr(bytes), data);
    offset_ = at + bytes;
    return at;
}
#else
// Makes one buffer of SegmentCount equal segments and keeps it mapped for its whole life. The
// coherent flag makes plain memory writes visible to later draws without a flush, but nothing
// stops the CPU from overwriting data the GPU still reads; the fences in Write do that.
void StreamBuffer::Allocate(size_t segmentSize)
{
    segmentSize_ = segmentSize;
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glCreateBuffers(1, &buffer_);
    glNamedBufferStorage(buffer_, GLsizeiptr(segmentSize * SegmentCount), nullptr, flags);
    mapped_ = static_cast<uint8_t*>(glMapNamedBufferRange(buffer_, 0, GLsizeiptr(segmentSize * SegmentCount), flags));
    segment_ = 0;
    offset_ = 0;
}

// The fences belong to the old storage, so they go with it. Clearing the slots keeps Write from
// waiting on a deleted fence after a new Allocate.
void StreamBuffer::Release()
{
    for (GLsync& fence : fences_) {
        if (fence)
            glDeleteSync(fence);
        fence = nullptr;
    }
    glUnmapNamedBuffer(buffer_);
    glDeleteBuffers(1, &buffer_);  // draws still reading it keep it alive inside the driver
}

StreamBuffer::~StreamBuffer()
{
    Release();
}

namespace {

// Returns once the driver has passed the fence, which is then gone.
void WaitAndDelete(GLsync fence)
{
    while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(fence);
}

}  // namespace

// Copies the data into the current segment and returns its byte offset in the whole buffer. A
// write never straddles two segments, so one fence per segment is enough to know when it may be
// reused.
size_t StreamBuffer::Write(const void* data, size_t bytes, size_t alignment)
{
    // Counting `alignment` on top of the data leaves room for the padding at a segment's start.
    // Storage made by glNamedBufferStorage cannot be resized, so growing means a new buffer, with
    // a new segment size doubled until the data fits.
    if (bytes + alignment > segmentSize_) {
        size_t size = segmentSize_;
        while (size < bytes + alignment)
            size *= 2;
        Release();
        Allocate(size);
    }
    // Division is used instead of a bit mask because vertex strides such as 20 or 28 are not
    // powers of two: offset 50 with stride 20 gives 60.
    size_t at = (offset_ + alignment - 1) / alignment * alignment;
    if (at + bytes > (segment_ + 1) * segmentSize_) {
        // The fence covers the draws issued so far, which are the ones reading the segment being
        // left. The next segment may still be in use from the last time round, so its own fence is
        // waited for before anything is written there.
        fences_[segment_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        segment_ = (segment_ + 1) % SegmentCount;
        if (GLsync& fence = fences_[segment_]) {
            WaitAndDelete(fence);
            fence = nullptr;
        }
        at = (segment_ * segmentSize_ + alignment - 1) / alignment * alignment;
    }
    // A ring the driver had no memory for is not mapped; the device reports it, the run ends.
    if (mapped_)
        std::memcpy(mapped_ + at, data, bytes);
    offset_ = at + bytes;
    return at;
}
#endif

// Needs a current OpenGL context, and a window that already knows its back-buffer size; the device
// keeps that size for life. The global OpenGL state set here is assumed by the drawing code below.
GlDevice::GlDevice(platform::MainWindow& window)
    : window_(window), width_(window.BackBufferWidth()), height_(window.BackBufferHeight())
{
    hasS3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    reportsBuilds_ = epoxy_has_gl_extension("GL_KHR_parallel_shader_compile");
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
        // Direct3D's conventions: depth 0..1, and the first row in memory is the top of the picture.
        // WebGL lacks clip control: there the effects' vertex code does the same (GraphicsEffect).
#ifndef __EMSCRIPTEN__
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
#endif
    glDisable(GL_DITHER);
    // Direct3D's default depth test lets equal depths pass, while OpenGL's default is GL_LESS.
    glDepthFunc(GL_LEQUAL);
    // The upper-left origin also flips how OpenGL judges winding, so Direct3D's front faces
    // (clockwise on screen) are OpenGL's clockwise ones.
    glFrontFace(GL_CW);

    // The depth buffer comes before the first surface because SharedDepthFor hands out its name.
    glCreateRenderbuffers(1, &depth_);
    glNamedRenderbufferStorage(depth_, GL_DEPTH24_STENCIL8, GLsizei(width_), GLsizei(height_));
    glCreateTextures(GL_TEXTURE_2D, 1, &backColour_);
    glTextureStorage2D(backColour_, 1, GL_RGBA8, GLsizei(width_), GLsizei(height_));
    backBuffer_ = std::make_unique<GlSurface>(*this, backColour_, Format::A8R8G8B8, width_, height_);

    // Stands in for a null texture in BindTexture, so that sampling it gives opaque black.
    const uint8_t black[4] = {0, 0, 0, 255};
    glCreateTextures(GL_TEXTURE_2D, 1, &blackTexture_);
    glTextureStorage2D(blackTexture_, 1, GL_RGBA8, 1, 1);
    glTextureSubImage2D(blackTexture_, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, black);

    glCreateVertexArrays(GLsizei(vertexArrays_.size()), vertexArrays_.data());
#ifdef __EMSCRIPTEN__
    // Attribute pointers are set by each draw, where the data's place in the buffer is known.
#else
    for (size_t i = 0; i < vertexArrays_.size(); ++i) {
        // The arrays are indexed by the value of VertexFormat, so the enum's order and the array's
        // size must agree. The format is fixed here; the buffer and the stride are attached by
        // Draw.
        const GLuint vao = vertexArrays_[i];
        const AttributeLayout layout = LayoutOf(VertexFormat(i));
        glEnableVertexArrayAttrib(vao, 0);
        glVertexArrayAttribFormat(vao, 0, layout.positionSize, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(vao, 0, 0);
        if (layout.texCoordSize) {
            glEnableVertexArrayAttrib(vao, 1);
            glVertexArrayAttribFormat(vao, 1, layout.texCoordSize, GL_FLOAT, GL_FALSE, layout.texCoordOffset);
            glVertexArrayAttribBinding(vao, 1, 0);
        }
    }
#endif

    // The render states a device starts with: Direct3D's defaults, which the effects assume.
    states_[size_t(RenderState::ZEnable)] = 1;
    states_[size_t(RenderState::ZWriteEnable)] = 1;
    states_[size_t(RenderState::CullMode)] = CullCCW;
    states_[size_t(RenderState::AlphaBlendEnable)] = 0;
    states_[size_t(RenderState::SrcBlend)] = BlendOne;
    states_[size_t(RenderState::DestBlend)] = BlendZero;
    states_[size_t(RenderState::BlendOp)] = BlendOpAdd;
    // Applied directly, because SetRenderState would skip values that already match the array,
    // while OpenGL's own defaults differ from some of them.
    for (uint32_t s = 0; s < RenderStateCount; ++s)
        ApplyRenderState(RenderState(s));

    SetRenderTarget(0, backBuffer_.get());
}

GlDevice::~GlDevice()
{
    if (fence_)
        glDeleteSync(fence_);
    // Read-backs that were never collected are dropped without waiting. Their buffers join the
    // spare ones so that a single call deletes them all.
    for (const PendingRead& read : reads_) {
        if (read.fence)
            glDeleteSync(read.fence);
        if (read.buffer)
            spareReadBuffers_.push_back(read.buffer);
    }
    if (!spareReadBuffers_.empty())
        glDeleteBuffers(GLsizei(spareReadBuffers_.size()), spareReadBuffers_.data());
    // Cleared before the back buffer goes, so that the device holds no pointer to a destroyed
    // surface.
    target_ = nullptr;
    backBuffer_.reset();
    glDeleteVertexArrays(GLsizei(vertexArrays_.size()), vertexArrays_.data());
    glDeleteTextures(1, &blackTexture_);
    glDeleteTextures(1, &backColour_);
    glDeleteRenderbuffers(1, &depth_);
}

// A new fence replaces one not yet passed, so FencePassed answers for the latest call only.
void GlDevice::SetFence()
{
    if (fence_)
        glDeleteSync(fence_);
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Only the first failure is kept, as later ones are often its consequences.
void GlDevice::NoteFailure(const std::string& what)
{
    if (failure_.empty())
        failure_ = what;
}

// Returns an empty string while all is well. On the desktop it also empties OpenGL's error queue,
// where only an out-of-memory error counts as a failure, and once noted it is reported on every
// later call.
std::string GlDevice::Failure()
{
#ifndef __EMSCRIPTEN__
    // A browser answers glGetError only after a round trip to its GPU process: not once a frame.
    for (GLenum error; (error = glGetError()) != GL_NO_ERROR;)
        if (error == GL_OUT_OF_MEMORY)
            NoteFailure("the OpenGL driver is out of memory");
#endif
    return failure_;
}

// Waits at most `nanoseconds`; 0 only asks. Once the fence has passed it is deleted, so further
// calls return true at once until SetFence is called again.
bool GlDevice::FencePassed(uint64_t nanoseconds)
{
    if (!fence_)
        return true;
    const GLenum status = glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, nanoseconds);
    if (status == GL_TIMEOUT_EXPIRED)
        return false;
    glDeleteSync(fence_);  // passed, or lost with the context: nothing left to wait for
    fence_ = nullptr;
    return true;
}

void GlDevice::Present()
{
    int windowWidth = 0, windowHeight = 0;
    window_.DrawableSize(windowWidth, windowHeight);
    // A hidden window (capture) shows nothing, so the copy would be wasted: a large part of a frame.
    const bool visible = !window_.Hidden();
    if (visible && windowWidth > 0 && windowHeight > 0) {
        // Scale to the window with the aspect kept; bars stay black.
        const double scale = std::min(double(windowWidth) / width_, double(windowHeight) / height_);
        // A 1280 x 720 picture in a 1280 x 1024 window has scale 1, the smaller of 1 and 1.42. It
        // stays 1280 x 720 and is placed at x = 0, y = 152, with bars above and below.
        const GLint w = GLint(std::lround(width_ * scale)), h = GLint(std::lround(height_ * scale));
        const GLint x = (windowWidth - w) / 2, y = (windowHeight - h) / 2;
        // Without a clear, the bars would show whatever the window's buffer held before.
        if (w != windowWidth || h != windowHeight) {
            const float black[4] = {0, 0, 0, 1};
            glClearNamedFramebufferfv(0, GL_COLOR, 0, black);
        }
        // The window's rows run bottom-up: flip while copying.
        const bool exact = GLuint(w) == width_ && GLuint(h) == height_;
        glBlitNamedFramebuffer(backBuffer_->Framebuffer(), 0, 0, 0, GLint(width_), GLint(height_), x, y + h, x + w, y,
                               GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
    }
    window_.SwapBuffers();
}

// The colour is unpacked from A8R8G8B8: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255.
// The scissor rectangle limits glClear, which is what ClearRect relies on.
void GlDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil)
{
    GLbitfield mask = 0;
    if (flags & ClearTarget) {
        glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearZBuffer) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);  // Clear writes depth whatever ZWriteEnable says
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearStencil) {
        glClearStencil(GLint(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    // Puts the depth mask back to what ZWriteEnable says, as the clear forced it on behind the
    // state array's back.
    if (flags & ClearZBuffer)
        ApplyRenderState(RenderState::ZWriteEnable);
}

void GlDevice::ClearRect(const Rect& rect, uint32_t flags, uint32_t colour, float z, uint32_t stencil)
{
    SetClipRect(&rect);
    Clear(flags, colour, z, stencil);
    // Passing null returns to the standing drawing limit if there is one, else turns the scissor
    // test off.
    SetClipRect(nullptr);
}

Surface* GlDevice::GetRenderTarget(uint32_t index)
{
    return index == 0 ? const_cast<GlSurface*>(target_) : nullptr;
}

// Changes the framebuffer, the viewport and the uniform block with the target's size together,
// since all three must describe the same surface. The viewport always covers the whole target.
void GlDevice::SetRenderTarget(uint32_t index, Surface* surface)
{
    // One colour target exists; render target 0 can never be unset.
    if (index != 0 || !surface)
        return;
    target_ = static_cast<const GlSurface*>(surface);
    const SurfaceDesc desc = target_->GetDesc();
    glBindFramebuffer(GL_FRAMEBUFFER, target_->Framebuffer());
    glViewport(0, 0, GLsizei(desc.width), GLsizei(desc.height));
    glBindBufferBase(GL_UNIFORM_BUFFER, TargetBlockBinding, target_->SizeBlock());
}

// Both surfaces store the top row first, so no flip is needed here, unlike in Present. Only colour
// is copied.
void GlDevice::StretchRect(Surface* source, Surface* target)
{
    const auto* from = static_cast<const GlSurface*>(source);
    const auto* to = static_cast<const GlSurface*>(target);
    if (!from || !to)
        return;
    const SurfaceDesc a = from->GetDesc(), b = to->GetDesc();
    const bool exact = a.width == b.width && a.height == b.height;
    glBlitNamedFramebuffer(from->Framebuffer(), to->Framebuffer(), 0, 0, GLint(a.width), GLint(a.height), 0, 0,
                           GLint(b.width), GLint(b.height), GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
}

std::unique_ptr<Texture> GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, Pool pool,
                                                 Format format)
{
    return GlTexture::Create(*this, width, height, levels, pool, format);
}

void GlDevice::SetRenderState(RenderState state, uint32_t value)
{
    // Skipping equal values is sound only while the array mirrors OpenGL's real state. Code that
    // changes one of these states directly must restore it, as Clear does with the depth mask.
    if (uint32_t(state) >= RenderStateCount || states_[size_t(state)] == value)
        return;
    states_[size_t(state)] = value;
    ApplyRenderState(state);
}

void GlDevice::ApplyRenderState(RenderState state)
{
    const auto value = [this](RenderState s) { return states_[size_t(s)]; };
    switch (state) {
    case RenderState::ZEnable: Enable(GL_DEPTH_TEST, value(state) != 0); break;
    case RenderState::ZWriteEnable: glDepthMask(value(state) ? GL_TRUE : GL_FALSE); break;
    case RenderState::CullMode:
        // Any value other than the two culling modes turns culling off; the face set below then
        // has no effect.
        Enable(GL_CULL_FACE, value(state) == CullCW || value(state) == CullCCW);
        // Front faces are Direct3D's clockwise ones (see the constructor).
        glCullFace(value(state) == CullCW ? GL_FRONT : GL_BACK);
        break;
    case RenderState::AlphaBlendEnable: Enable(GL_BLEND, value(state) != 0); break;
    // OpenGL takes both factors in one call, so a change of either one sends the pair.
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        glBlendFunc(BlendFactor(value(RenderState::SrcBlend)), BlendFactor(value(RenderState::DestBlend)));
        break;
    case RenderState::BlendOp: glBlendEquation(BlendEquation(value(state))); break;
    }
}

void GlDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    Draw(type, primitiveCount, nullptr, 0, ShapeOf(type, primitiveCount).vertices, vertices, stride);
}

// `vertexCount` is the size of the range the indices use, not the number of indices, which follows
// from the primitive count. On the desktop only that range is copied, so every index must lie from
// minIndex to minIndex + vertexCount - 1.
void GlDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                      uint32_t primitiveCount, const uint16_t* indices, const void* vertices,
                                      uint32_t stride)
{
    if (indices)
        Draw(type, primitiveCount, indices, minIndex, vertexCount, vertices, stride);
}

// Shared by both draw calls; null `indices` means a plain draw. It draws nothing while no program
// is in use or when there is nothing to read. The data is copied before the call returns, so the
// caller may reuse its arrays at once.
void GlDevice::Draw(PrimitiveType type, uint32_t primitiveCount, const uint16_t* indices, uint32_t minIndex,
                    uint32_t vertexCount, const void* vertices, uint32_t stride)
{
    if (!program_ || primitiveCount == 0 || vertexCount == 0 || !vertices || stride == 0)
        return;
    const PrimitiveShape shape = ShapeOf(type, primitiveCount);
    const GLuint vao = vertexArrays_[size_t(vertexFormat_)];
    glBindVertexArray(vao);
#ifdef __EMSCRIPTEN__
    // No base-vertex draws: the vertices go up from vertex 0, so indices need no offset, and the
    // attribute pointers start where they landed in the stream.
    const size_t vertexBytes = size_t(minIndex + vertexCount) * stride;
    const size_t at = vertexStream_.Write(vertices, vertexBytes, sizeof(float));
    const AttributeLayout layout = LayoutOf(vertexFormat_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, layout.positionSize, GL_FLOAT, GL_FALSE, GLsizei(stride),
                          reinterpret_cast<const void*>(uintptr_t(at)));
    if (layout.texCoordSize) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, layout.texCoordSize, GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<const void*>(uintptr_t(at + layout.texCoordOffset)));
    }
    if (indices) {
        const size_t indexAt = indexStream_.Write(indices, shape.vertices * sizeof(uint16_t), sizeof(uint16_t));
        glDrawElements(shape.mode, GLsizei(shape.vertices), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(uintptr_t(indexAt)));
    } else {
        glDrawArrays(shape.mode, 0, GLsizei(shape.vertices));
    }
#else
    // Indexed draws copy only the vertices they use, from minIndex on.
    const uint8_t* first = static_cast<const uint8_t*>(vertices) + size_t(minIndex) * stride;
    // Vertices start on a whole vertex of the ring, so the binding's offset stays 0 and only the
    // first vertex changes from draw to draw.
    const size_t at = vertexStream_.Write(first, size_t(vertexCount) * stride, stride);
    const GLint firstVertex = GLint(at / stride);
    // The vertex array remembers its buffer and stride, so they are set again only when the
    // stream's buffer name or the stride differs from what this format last used.
    if (boundVertexBuffer_[size_t(vertexFormat_)] != vertexStream_.Name() ||
        boundStride_[size_t(vertexFormat_)] != stride) {
        glVertexArrayVertexBuffer(vao, 0, vertexStream_.Name(), 0, GLsizei(stride));
        boundVertexBuffer_[size_t(vertexFormat_)] = vertexStream_.Name();
        boundStride_[size_t(vertexFormat_)] = stride;
    }
    if (indices) {
        const size_t indexAt = indexStream_.Write(indices, size_t(shape.vertices) * sizeof(uint16_t), sizeof(uint16_t));
        if (boundIndexBuffer_[size_t(vertexFormat_)] != indexStream_.Name()) {
            glVertexArrayElementBuffer(vao, indexStream_.Name());
            boundIndexBuffer_[size_t(vertexFormat_)] = indexStream_.Name();
        }
        // The base vertex is added to every index. With minIndex 100 and the data written at
        // vertex 40 of the ring it is -60, so index 100 reads vertex 40.
        glDrawElementsBaseVertex(shape.mode, GLsizei(shape.vertices), GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(indexAt), firstVertex - GLint(minIndex));
    } else {
        glDrawArrays(shape.mode, firstVertex, GLsizei(shape.vertices));
    }
#endif
}

// Program changes must go through here, or `program_` no longer matches OpenGL and a needed
// glUseProgram is skipped. Program 0 makes Draw do nothing.
void GlDevice::UseProgram(GLuint program)
{
    if (program == program_)
        return;
    program_ = program;
    glUseProgram(program);
}

void GlDevice::BindTexture(uint32_t unit, const GlTexture* texture)
{
    glBindTextureUnit(unit, texture ? texture->Name() : blackTexture_);
}

// Sets the scissor to `rect` cut down to the drawing limit; null means no rectangle, only the
// limit. A limit of 0 means there is none.
void GlDevice::SetClipRect(const Rect* rect)
{
    Rect clip = rect ? *rect : Rect{0, 0, drawingLimit_, drawingLimit_};
    if (drawingLimit_ > 0) {
        clip.right = std::min(clip.right, drawingLimit_);
        clip.bottom = std::min(clip.bottom, drawingLimit_);
    } else if (!rect) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Window rows run top-down here, like the rectangle's.
    glEnable(GL_SCISSOR_TEST);
    // A rectangle that starts beyond the limit would get a negative size, which glScissor refuses:
    // left 300 with limit 256 gives width 0 instead, and nothing is drawn.
    glScissor(clip.left, clip.top, std::max(0, clip.right - clip.left), std::max(0, clip.bottom - clip.top));
}

// Keeps drawing to the top-left square of `pixels` by `pixels`; 0 or less lifts the limit. It
// takes effect at once and stays through changes of render target.
void GlDevice::LimitDrawing(int pixels)
{
    drawingLimit_ = std::max(0, pixels);
    SetClipRect(nullptr);
}

// Returns 0 when the shared buffer cannot serve a target of this size, which then needs a depth
// buffer of its own.
GLuint GlDevice::SharedDepthFor(uint32_t width, uint32_t height) const
{
#ifdef __EMSCRIPTEN__
    // WebGL wants every attachment of a framebuffer to have one size.
    return width == width_ && height == height_ ? depth_ : 0;
#else
    // A smaller target draws into the top-left part of the shared buffer.
    return width <= width_ && height <= height_ ? depth_ : 0;
#endif
}

// When the current target is destroyed, drawing falls back to the back buffer, so `target_` never
// points at a surface that is gone.
void GlDevice::SurfaceDestroyed(const GlSurface* surface)
{
    if (surface == target_ && surface != backBuffer_.get())
        SetRenderTarget(0, backBuffer_.get());
}

#ifdef __EMSCRIPTEN__
// Here the pixels are read straight into memory, so the queue holds finished pictures and
// FinishReadBack has nothing to wait for.
void GlDevice::StartReadBack()
{
    PendingRead read;
    read.rgb.resize(size_t(width_) * height_ * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(backColour_, 0, GL_RGB, GL_UNSIGNED_BYTE, GLsizei(read.rgb.size()), read.rgb.data());
    reads_.push_back(std::move(read));
}

void GlDevice::FinishReadBack(std::vector<uint8_t>& rgb)
{
    rgb.swap(reads_.front().rgb);
    reads_.pop_front();
}
#else
// Queues a copy of the back buffer into a GPU buffer without waiting for it. Several may be under
// way; FinishReadBack returns them oldest first. The back buffer's size never changes, so any
// spare buffer fits.
void GlDevice::StartReadBack()
{
    const GLsizeiptr bytes = GLsizeiptr(width_) * height_ * 3;
    PendingRead read;
    if (spareReadBuffers_.empty()) {
        glCreateBuffers(1, &read.buffer);
        glNamedBufferStorage(read.buffer, bytes, nullptr, GL_MAP_READ_BIT);
    } else {
        read.buffer = spareReadBuffers_.back();
        spareReadBuffers_.pop_back();
    }
    // With a pack buffer bound the copy is queued like a draw, and the pointer is an offset.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer);
    // Rows are packed without padding. At a width of 1366 a row has 4098 bytes, which the default
    // alignment of 4 would stretch to 4100, more than the buffer was sized for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(backColour_, 0, GL_RGB, GL_UNSIGNED_BYTE, GLsizei(bytes), nullptr);
    // While a pack buffer stays bound, every later pixel read would take its pointer as an offset
    // into it.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    read.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // starts the copy now, not when the next picture is drawn
    reads_.push_back(std::move(read));
}

// Takes the oldest read-back, so a StartReadBack must be outstanding: the queue is not checked for
// being empty. It blocks until the copy is done, then keeps the buffer for the next one.
void GlDevice::FinishReadBack(std::vector<uint8_t>& rgb)
{
    PendingRead read = std::move(reads_.front());
    reads_.pop_front();
    WaitAndDelete(read.fence);
    rgb.resize(size_t(width_) * height_ * 3);
    glGetNamedBufferSubData(read.buffer, 0, GLsizeiptr(rgb.size()), rgb.data());
    spareReadBuffers_.push_back(read.buffer);
}
#endif

}  // namespace gfx

namespace platform {

// Returns an empty string when the size can be drawn. The tightest of the three limits counts:
// 16384 for textures and renderbuffers with a viewport of 32768 allows 16384.
std::string BackBufferSizeProblem(uint32_t width, uint32_t height)
{
    GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The back buffer is a texture with a depth renderbuffer beside it, drawn through the viewport.
    const uint32_t maxWidth = uint32_t(std::max(0, std::min({texture, renderbuffer, viewport[0]})));
    const uint32_t maxHeight = uint32_t(std::max(0, std::min({texture, renderbuffer, viewport[1]})));
    if (width <= maxWidth && height <= maxHeight)
        return "";
    return "the largest size the OpenGL driver draws is " + std::to_string(maxWidth) + " x " +
           std::to_string(maxHeight);
}

// The casts here and below are unchecked: the window must be a MainWindow, and every device passed
// to these functions must come from this one.
std::unique_ptr<gfx::Device> CreateDevice(Window& window)
{
    return std::make_unique<gfx::GlDevice>(static_cast<MainWindow&>(window));
}

std::string DeviceFailure(gfx::Device& device)
{
    return static_cast<gfx::GlDevice&>(device).Failure();
}

void StartReadBack(gfx::Device& device)
{
    static_cast<gfx::GlDevice&>(device).StartReadBack();
}

void FinishReadBack(gfx::Device& device, std::vector<uint8_t>& rgb)
{
    static_cast<gfx::GlDevice&>(device).FinishReadBack(rgb);
}

// Blocks until the GPU has finished everything issued so far, whereas FenceDrawing only marks the
// point for DrawingCaughtUp to ask about.
void FinishDrawing(gfx::Device&)
{
    glFinish();
}

void FenceDrawing(gfx::Device& device)
{
    static_cast<gfx::GlDevice&>(device).SetFence();
}

bool DrawingCaughtUp(gfx::Device& device)
{
#ifdef __EMSCRIPTEN__
    // A page must never block: it only asks, and the browser calls again next frame.
    constexpr uint64_t wait = 0;
#else
    // The desktop sleeps on the fence instead of spinning beside the driver's threads, a little at
    // a time so that its loop still reads events.
    constexpr uint64_t wait = 20'000'000;  // ns
#endif
    // True once the GPU has passed the last fence and the effects are built. The effects are asked
    // about only after the fence has passed; from then on the fence part answers at once, so
    // repeated calls just poll the builds.
    return static_cast<gfx::GlDevice&>(device).FencePassed(wait) && gfx::EffectsBuilt();
}

void LimitDrawing(gfx::Device& device, int pixels)
{
    static_cast<gfx::GlDevice&>(device).LimitDrawing(pixels);
}

int DrawingLimit(gfx::Device& device)
{
    return static_cast<gfx::GlDevice&>(device).DrawingLimit();
}

void LogRendererInfo(gfx::Device&)
{
    std::fprintf(stderr, "OpenGL renderer: %s, version %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

}  // namespace platform
