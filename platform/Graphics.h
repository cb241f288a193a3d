#pragma once
// The drawing layer: Direct3D 9-shaped objects implemented on OpenGL 4.5 core.
//
// Conventions that keep the Direct3D arithmetic right:
//  - clip-space depth is 0..1 and every target and texture stores its top row first;
//  - pre-transformed (XYZRHW) vertices are pixel coordinates with pixel centres on integers;
//  - matrices are row-vector (p x M), uploaded as stored, so shaders write `M * v`;
//  - texel bytes in memory are B, G, R, A (A8R8G8B8 / X8R8G8B8).
#include <cstdint>
#include <memory>
#include <string>

namespace gfx {

struct Vector4 {
    float x, y, z, w;
};

// Row-major 4 x 4, row-vector convention: m[3][0..2] is the translation.
struct Matrix {
    float m[4][4];
};

enum class Format { A8R8G8B8, X8R8G8B8, DXT1, DXT3, DXT5 };

enum class Pool { Managed, Dynamic, RenderTarget };

// Vertex layouts (FVF). Attribute 0 is the position, attribute 1 the texture coordinate.
enum class VertexFormat {
    XyzTex1,     // float3 position, float2 uv            (20 bytes)
    XyzrhwTex1,  // float4 pre-transformed, float2 uv     (24 bytes)
    Xyzrhw,      // float4 pre-transformed                (16 bytes)
    XyzTex4,     // float3 position, float4 texcoord      (28 bytes)
};
constexpr size_t VertexFormatCount = 4;

enum class PrimitiveType { TriangleList, TriangleStrip, TriangleFan, LineList, LineStrip, PointList };

enum class RenderState { ZEnable, ZWriteEnable, CullMode, AlphaBlendEnable, SrcBlend, DestBlend, BlendOp };

enum CullMode : uint32_t { CullNone = 1, CullCW = 2, CullCCW = 3 };
enum Blend : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10
};
enum BlendOp : uint32_t { BlendOpAdd = 1, BlendOpSubtract = 2, BlendOpRevSubtract = 3, BlendOpMin = 4, BlendOpMax = 5 };

enum ClearFlags : uint32_t { ClearTarget = 1, ClearZBuffer = 2, ClearStencil = 4 };
enum LockFlags : uint32_t { LockDiscard = 0x2000 };

struct LockedRect {
    int pitch = 0;  // bytes per row
    void* bits = nullptr;
};

struct SurfaceDesc {
    Format format = Format::A8R8G8B8;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct Rect {
    int left, top, right, bottom;
};

class Device;
class Texture;

// The back buffer, or level 0 of a render-target texture. Owned by its device or texture.
class Surface {
public:
    virtual ~Surface() = default;
    virtual SurfaceDesc GetDesc() const = 0;
};

class Texture {
public:
    virtual ~Texture() = default;
    virtual bool LockRect(uint32_t level, LockedRect& locked, uint32_t flags) = 0;
    virtual void UnlockRect(uint32_t level) = 0;  // a dynamic texture uploads here
    virtual SurfaceDesc GetLevelDesc(uint32_t level) const = 0;
    virtual Surface* GetSurfaceLevel(uint32_t level) = 0;  // render targets only; else null
};

// Begin saves the device's render states and End restores them, so an effect leaves the device
// as it found it; BeginPass applies the technique's states over them. Draws count only
// between BeginPass and EndPass. Parameter values reach every technique at once; textures are
// bound at BeginPass and CommitChanges. Samplers without a Sampler block use Direct3D's
// defaults (point filtering, no mipmaps, wrapping).
class Effect {
public:
    virtual ~Effect() = default;
    virtual bool SetTechnique(const char* name) = 0;  // unknown name: false, technique unchanged
    virtual void Begin(uint32_t* passes, uint32_t flags) = 0;
    virtual void BeginPass(uint32_t pass) = 0;
    virtual void CommitChanges() = 0;
    virtual void EndPass() = 0;
    virtual void End() = 0;
    // Parameters by name; a name the effect lacks is ignored.
    virtual void SetVector(const char* name, const Vector4& value) = 0;
    virtual void SetMatrix(const char* name, const Matrix& value) = 0;
    virtual void SetFloat(const char* name, float value) = 0;
    virtual void SetTexture(const char* name, Texture* texture) = 0;  // null samples opaque black
};

enum DrawTextFormat : uint32_t {
    DtTop = 0,
    DtLeft = 0,
    DtCenter = 1,
    DtRight = 2,
    DtVCenter = 4,
    DtBottom = 8,
    DtSingleLine = 0x20,
    DtNoClip = 0x100
};

class Font {
public:
    virtual ~Font() = default;
    // colour is A8R8G8B8; returns the height of the drawn text in pixels.
    virtual int DrawText(const std::u16string& text, const Rect& rect, uint32_t format, uint32_t colour) = 0;
};

// One depth-stencil buffer of the back buffer's size serves every target that fits in it (a
// smaller target uses its top-left part); a target larger than the back buffer gets its own.
class Device {
public:
    virtual ~Device() = default;
    virtual void Present() = 0;
    virtual void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
    // The same within `rect` of the current target only (right and bottom exclusive).
    virtual void ClearRect(const Rect& rect, uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
    virtual Surface* GetRenderTarget(uint32_t index) = 0;
    virtual void SetRenderTarget(uint32_t index, Surface* surface) = 0;
    virtual Surface* GetBackBuffer() = 0;
    // Copies the whole of `source` onto the whole of `target`: pixel for pixel when their sizes
    // match, filtered otherwise.
    virtual void StretchRect(Surface* source, Surface* target) = 0;
    virtual std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, Pool pool,
                                                   Format format) = 0;
    virtual void SetRenderState(RenderState state, uint32_t value) = 0;
    virtual void SetFVF(VertexFormat format) = 0;
    virtual void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) = 0;
    virtual void DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const uint16_t* indices, const void* vertices,
                                        uint32_t stride) = 0;
};

// Loaders. A missing or malformed file prints one warning line and returns null: the file, the
// reason and `fallback`, what the show does without it ("playing without the grain").
// Relative paths resolve against the folder of the executable (see DataPath).
std::unique_ptr<Texture> CreateTextureFromFile(Device& device, const std::string& path, const std::string& fallback);
std::unique_ptr<Effect> CreateEffectFromFile(Device& device, const std::string& path, const std::string& fallback);
// The installed font file of the face, or the closest installed face.
std::unique_ptr<Font> CreateFont(Device& device, int height, int weight, const std::string& face,
                                 const std::string& fallback);

}  // namespace gfx
