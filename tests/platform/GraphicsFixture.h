/*
 * The window, the device and then the effect are made once per test suite and kept in static
 * members, while target, render states and contents are set again before each test so that none
 * inherits them from the last. A test usually picks a technique through WithPass, draws quads
 * inside it, then copies the back buffer out and compares single pixels. Without video or a window
 * the device pointer stays null, which turns each test into a skip rather than a failure.
 */
#pragma once
// One hidden window and device for all drawing tests, with a small effect and helpers to
// draw pre-transformed quads and read the back buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Graphics.h"
#include "platform/Window.h"
#include "tests/support/Pictures.h"

namespace testgfx {

constexpr uint32_t Width = 64, Height = 48;

// Quad passes this struct's size as the stride with the XyzrhwTex1 format, so the order and the
// float types must stay as that format reads them: four floats of position, two of texture
// coordinate, 24 bytes in all.
struct VertexT {
    float x, y, z, rhw, u, v;
};

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The casts matter: a uint8_t would be streamed as a character. GoogleTest finds this operator
// through the namespace and prints failed comparisons as, say, (255, 0, 0).
inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// Solid: g_Colour. Textured: g_Texture at the texture coordinate. Transformed: g_WorldViewProj
// applied to an untransformed position.
inline const char* TestEffectText = R"(
Shared = "uniform vec4 g_Colour; uniform mat4 g_WorldViewProj; uniform sampler2D g_Texture;";
Technique = Solid {
    VertexShader = "void main() { gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "out vec4 outColor; void main() { outColor = g_Colour; }";
};
Technique = Textured {
    VertexShader = "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
};
Technique = TexturedAlpha {
    VertexShader = "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv).aaaa; }";
};
Technique = Transformed {
    VertexShader = "void main() { gl_Position = g_WorldViewProj * vec4(inPosition.xyz, 1.0); }";
    PixelShader = "out vec4 outColor; void main() { outColor = g_Colour; }";
};
Technique = AddWithoutCulling {
    VertexShader = "void main() { gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "out vec4 outColor; void main() { outColor = g_Colour; }";
    AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; CullMode = None; ZEnable = false;
};
Sampler = g_Texture { Filter = Point; AddressU = Clamp; AddressV = Clamp; };
)";

// A folder of this process's own (CTest runs test processes side by side), removed at exit.
struct TempFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("zorvex-platform-tests-" + std::to_string(getpid()));
    TempFolder() { std::filesystem::create_directories(path); }
    ~TempFolder()
    {
        // With an error_code, remove_all reports failure instead of throwing, and an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline std::string TempFile(const std::string& name, const std::string& contents)
{
    // Made on the first call and destroyed at program exit, so returned paths stay good for the
    // whole run. A second call with the same name overwrites the first file.
    static const TempFolder folder;
    const std::string path = (folder.path / name).string();
    // The temporary stream closes at the end of this statement, so the contents are written out
    // before anyone opens the path.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

class GraphicsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!platform::InitVideo(true))
            return;
        platform::WindowDesc desc;
        desc.caption = "platform test";
        desc.width = Width;
        desc.height = Height;
        desc.hidden = true;
        desc.swapInterval = 0;
        // release() hands ownership to the static raw pointers; TearDownTestSuite deletes them.
        window = platform::CreateMainWindow(desc).release();
        if (window) {
            device = platform::CreateDevice(*window).release();
            effect =
                gfx::CreateEffectFromFile(*device, TempFile("Test.fo", TestEffectText), "testing without it").release();
        }
    }

    static void TearDownTestSuite()
    {
        // Reverse order of creation, since the effect was made from the device and the device from
        // the window. Deleting null is harmless when setup stopped early.
        delete effect;
        delete device;
        delete window;
        effect = nullptr;
        device = nullptr;
        window = nullptr;
    }

    void SetUp() override
    {
        if (!device)
            GTEST_SKIP() << "no OpenGL context can be made here";
        // With a device present, a missing effect is a failure, not a reason to skip.
        ASSERT_NE(effect, nullptr);
        // The target goes back first, so that the Clear at the end reaches the back buffer and not
        // a target left by an earlier test.
        device->SetRenderTarget(0, device->GetBackBuffer());
        device->SetRenderState(gfx::RenderState::ZEnable, 1);
        device->SetRenderState(gfx::RenderState::ZWriteEnable, 1);
        device->SetRenderState(gfx::RenderState::CullMode, gfx::CullCCW);
        device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
        device->SetRenderState(gfx::RenderState::SrcBlend, gfx::BlendOne);
        device->SetRenderState(gfx::RenderState::DestBlend, gfx::BlendZero);
        device->SetRenderState(gfx::RenderState::BlendOp, gfx::BlendOpAdd);
        device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000, 1.0f, 0);
    }

    // A two-triangle strip from (x0, y0) to (x1, y1) in pixel coordinates, uv 0..1.
    static void Quad(float x0, float y0, float x1, float y1, float z = 0.0f)
    {
        // Corners run top left, top right, bottom left, bottom right. With y pointing down the
        // first triangle is clockwise and survives CullCCW; swapping x0 with x1 alone would
        // reverse it.
        const VertexT v[4] = {{x0, y0, z, 1, 0, 0}, {x1, y0, z, 1, 1, 0}, {x0, y1, z, 1, 0, 1}, {x1, y1, z, 1, 1, 1}};
        device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, v, sizeof(VertexT));
    }

    // Runs `draw` inside one pass of `technique`.
    template <typename Draw>
    static void WithPass(const char* technique, Draw draw)
    {
        // EXPECT lets the calls below run on after a failure, so Begin and BeginPass still get
        // their matching ends.
        EXPECT_TRUE(effect->SetTechnique(technique));
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        EXPECT_EQ(passes, 1u);
        effect->BeginPass(0);
        draw();
        effect->EndPass();
        effect->End();
    }

    static void SetColour(float r, float g, float b, float a = 1.0f) { effect->SetVector("g_Colour", {r, g, b, a}); }

    static std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> rgb;
        pictures::ReadBackBuffer(*device, rgb);
        EXPECT_EQ(rgb.size(), size_t(Width) * Height * 3);
        return rgb;
    }

    static Rgb Pixel(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y)
    {
        // Rows are packed without padding, three bytes a pixel: x 2, y 1 starts at (64 + 2) * 3 =
        // 198. Nothing checks the range, so x must be below Width and y below Height.
        const uint8_t* p = &rgb[(size_t(y) * Width + x) * 3];
        return {p[0], p[1], p[2]};
    }

    static inline platform::Window* window = nullptr;
    static inline gfx::Device* device = nullptr;
    static inline gfx::Effect* effect = nullptr;
};

}  // namespace testgfx
