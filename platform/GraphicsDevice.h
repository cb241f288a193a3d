#pragma once
// The OpenGL device behind gfx::Device. Effects, textures and fonts reach its internals here.
#include <epoxy/gl.h>

#include <array>
#include <memory>

#include "platform/GraphicsTexture.h"
#include "platform/MainWindow.h"

namespace gfx {

constexpr uint32_t RenderStateCount = uint32_t(RenderState::BlendOp) + 1;
using RenderStates = std::array<uint32_t, RenderStateCount>;

// Vertex or index data copied from CPU memory for one draw. Writes run through the buffer and
// orphan it when they reach its end, so the driver never waits for a draw still in flight.
class StreamBuffer {
public:
    StreamBuffer();
    ~StreamBuffer();
    GLuint Name() const { return buffer_; }
    // The offset where `bytes` now start.
    size_t Write(const void* data, size_t bytes);

private:
    GLuint buffer_ = 0;
    size_t capacity_ = 0;
    size_t offset_ = 0;
};

class GlDevice final : public Device {
public:
    explicit GlDevice(platform::MainWindow& window);
    ~GlDevice() override;

    void BeginScene() override {}
    void EndScene() override {}
    void Present() override;
    void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    Surface* GetRenderTarget(uint32_t index) override;
    void SetRenderTarget(uint32_t index, Surface* surface) override;
    Surface* GetBackBuffer() override { return backBuffer_.get(); }
    std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, Pool pool,
                                           Format format) override;
    void SetRenderState(RenderState state, uint32_t value) override;
    void SetFVF(VertexFormat format) override { vertexFormat_ = format; }
    void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride) override;
    void DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t primitiveCount, const uint16_t* indices, const void* vertices,
                                uint32_t stride) override;

    const RenderStates& GetRenderStates() const { return states_; }
    // The program that draws; 0 outside an effect pass, where draws do nothing.
    void UseProgram(GLuint program);
    GLuint CurrentProgram() const { return program_; }
    // Binds `texture` (null: opaque black) to a texture unit.
    void BindTexture(uint32_t unit, const GlTexture* texture);
    // Limits drawing to a rectangle of the current target (null: no limit).
    void SetClipRect(const Rect* rect);
    // The shared depth-stencil buffer, or 0 when a target of this size needs its own.
    GLuint SharedDepthFor(uint32_t width, uint32_t height) const;
    void SurfaceDestroyed(const GlSurface* surface);
    bool HasS3tc() const { return hasS3tc_; }
    void ReadBackBuffer(std::vector<uint8_t>& rgb);

private:
    void ApplyRenderState(RenderState state);
    void Draw(PrimitiveType type, uint32_t primitiveCount, const uint16_t* indices, uint32_t minIndex,
              uint32_t vertexCount, const void* vertices, uint32_t stride);

    platform::MainWindow& window_;
    uint32_t width_, height_;
    GLuint depth_ = 0;
    GLuint backColour_ = 0;
    std::unique_ptr<GlSurface> backBuffer_;
    const GlSurface* target_ = nullptr;
    GLuint targetBlock_ = 0;  // uniform buffer with the current target's size
    GLuint blackTexture_ = 0;
    GLuint program_ = 0;
    std::array<GLuint, 4> vertexArrays_{};  // one per VertexFormat
    StreamBuffer vertexStream_;
    StreamBuffer indexStream_;
    VertexFormat vertexFormat_ = VertexFormat::XyzTex1;
    RenderStates states_{};
    bool hasS3tc_ = false;
};

// The uniform block binding point every effect program reads the target size from.
constexpr GLuint TargetBlockBinding = 0;

}  // namespace gfx
