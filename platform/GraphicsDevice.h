#pragma once
// The OpenGL device behind gfx::Device. Effects, textures and fonts reach its internals here.
#include "platform/GlApi.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/GraphicsTexture.h"
#include "platform/MainWindow.h"

namespace gfx {

constexpr uint32_t RenderStateCount = uint32_t(RenderState::BlendOp) + 1;
using RenderStates = std::array<uint32_t, RenderStateCount>;

#ifdef __EMSCRIPTEN__
// Vertex or index data copied from CPU memory for one draw: one buffer written at a moving offset,
// so a draw costs no new storage. Reaching the end orphans the buffer once (draws still reading
// the old store keep it) and writing starts again at the beginning. WebGL maps no buffers.
class StreamBuffer {
public:
    explicit StreamBuffer(GLenum target);
    ~StreamBuffer();
    // Binds the buffer to its target and returns the offset where `bytes` now start, a multiple
    // of `alignment`.
    size_t Write(const void* data, size_t bytes, size_t alignment);

private:
    GLenum target_;
    GLuint buffer_ = 0;
    size_t size_ = size_t(1) << 20;
    size_t offset_ = 0;
};
#else
// Vertex or index data copied from CPU memory for one draw: a persistently mapped ring of
// segments. Leaving a segment fences it; coming back round waits for that fence, so data a draw
// still reads is never overwritten and the driver never has to copy the buffer behind our back.
class StreamBuffer {
public:
    StreamBuffer() { Allocate(size_t(1) << 20); }
    ~StreamBuffer();
    // Changes only when a draw larger than a segment makes the ring grow.
    GLuint Name() const { return buffer_; }
    // The offset where `bytes` now start, a multiple of `alignment`.
    size_t Write(const void* data, size_t bytes, size_t alignment);

private:
    static constexpr size_t SegmentCount = 4;
    void Allocate(size_t segmentSize);
    void Release();

    GLuint buffer_ = 0;
    uint8_t* mapped_ = nullptr;
    size_t segmentSize_ = 0;
    size_t segment_ = 0;
    size_t offset_ = 0;  // within the whole buffer
    std::array<GLsync, SegmentCount> fences_{};
};
#endif

class GlDevice final : public Device {
public:
    explicit GlDevice(platform::MainWindow& window);
    ~GlDevice() override;

    void Present() override;
    void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    void ClearRect(const Rect& rect, uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    Surface* GetRenderTarget(uint32_t index) override;
    void SetRenderTarget(uint32_t index, Surface* surface) override;
    Surface* GetBackBuffer() override { return backBuffer_.get(); }
    void StretchRect(Surface* source, Surface* target) override;
    std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, Pool pool,
                                           Format format) override;
    void SetRenderState(RenderState state, uint32_t value) override;
    void SetFVF(VertexFormat format) override { vertexFormat_ = format; }
    VertexFormat GetFVF() const { return vertexFormat_; }
    void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    void DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                const uint16_t* indices, const void* vertices, uint32_t stride) override;

    const RenderStates& GetRenderStates() const { return states_; }
    // The program that draws; 0 outside an effect pass, where draws do nothing.
    void UseProgram(GLuint program);
    GLuint CurrentProgram() const { return program_; }
    // Binds `texture` (null: opaque black) to a texture unit.
    void BindTexture(uint32_t unit, const GlTexture* texture);
    // Limits drawing to a rectangle of the current target (null: no limit), inside the limit of
    // LimitDrawing.
    void SetClipRect(const Rect* rect);
    // While `pixels` > 0 every draw, clear and copy touches only the top-left `pixels` square of
    // its target, whatever clip rectangle is set; 0 lifts the limit.
    void LimitDrawing(int pixels);
    int DrawingLimit() const { return drawingLimit_; }
    // The shared depth-stencil buffer, or 0 when a target of this size needs its own.
    GLuint SharedDepthFor(uint32_t width, uint32_t height) const;
    void SurfaceDestroyed(const GlSurface* surface);
    bool HasS3tc() const { return hasS3tc_; }
    // Whether a program can be asked if it is built yet without waiting for it
    // (KHR_parallel_shader_compile).
    bool ReportsBuilds() const { return reportsBuilds_; }
    // The driver's anisotropic filtering limit; 1 where it offers none.
    float MaxAnisotropy() const { return maxAnisotropy_; }
    void StartReadBack();
    void FinishReadBack(std::vector<uint8_t>& rgb);
    // A fence after what has been drawn so far, and whether the driver has passed it (true when
    // none is set), waiting for it up to `nanoseconds`.
    void SetFence();
    bool FencePassed(uint64_t nanoseconds);
    // The first target or buffer that could not be made; Failure also asks the driver whether it
    // ran out of memory since (empty while all is well).
    void NoteFailure(const std::string& what);
    std::string Failure();

private:
    // A picture copied aside by StartReadBack: RGBA rows in a pixel buffer (desktop), or already
    // in memory where reading cannot be deferred (WebGL hands pixels back only synchronously).
    struct PendingRead {
        GLuint buffer = 0;
        GLsync fence = nullptr;
        std::vector<uint8_t> rgb;
    };
    GLsync fence_ = nullptr;
    int drawingLimit_ = 0;
    std::deque<PendingRead> reads_;
    std::vector<GLuint> spareReadBuffers_;
    void ApplyRenderState(RenderState state);
    void Draw(PrimitiveType type, uint32_t primitiveCount, const uint16_t* indices, uint32_t minIndex,
              uint32_t vertexCount, const void* vertices, uint32_t stride);

    platform::MainWindow& window_;
    uint32_t width_, height_;
    GLuint depth_ = 0;
    GLuint backColour_ = 0;
    std::unique_ptr<GlSurface> backBuffer_;
    const GlSurface* target_ = nullptr;
    GLuint blackTexture_ = 0;
    GLuint program_ = 0;
    std::array<GLuint, VertexFormatCount> vertexArrays_{};  // one per VertexFormat, with what each has bound
#ifdef __EMSCRIPTEN__
    StreamBuffer vertexStream_{GL_ARRAY_BUFFER};
    StreamBuffer indexStream_{GL_ELEMENT_ARRAY_BUFFER};
#else
    std::array<GLuint, VertexFormatCount> boundVertexBuffer_{};
    std::array<uint32_t, VertexFormatCount> boundStride_{};
    std::array<GLuint, VertexFormatCount> boundIndexBuffer_{};
    StreamBuffer vertexStream_;
    StreamBuffer indexStream_;
#endif
    VertexFormat vertexFormat_ = VertexFormat::XyzTex1;
    RenderStates states_{};
    bool hasS3tc_ = false;
    bool reportsBuilds_ = false;
    float maxAnisotropy_ = 1.0f;
    std::string failure_;
};

// The uniform block binding point every effect program reads the target size from.
constexpr GLuint TargetBlockBinding = 0;

}  // namespace gfx
