/*
 * Checks that effect files are read, compiled and drawn with as their text says. The device tests
 * write an effect to a temporary file or use the fixture's shared one, then look at pixels read
 * back from the back buffer or at the warnings caught on stderr. The later tests, declared with
 * TEST instead of TEST_F, exercise the parser or scan the shipped effects and need no window or
 * device. A draw runs through Begin, BeginPass, the primitives, EndPass and End in that order,
 * with parameters set before Begin.
 */
#include "platform/EffectFile.h"
#include "tests/platform/GraphicsFixture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace testgfx {
namespace {

// WithPass and SetColour from the base class act on the suite's shared effect, so tests that bring
// their own effect go through DrawStrip, which takes the effect as an argument. Vertices are also
// handed in, because these tests choose texture coordinates that Quad, fixed at 0 to 1, cannot
// give.
class EffectTest : public GraphicsTest {
protected:
    // Loads an effect file made of `text`, returning it and what went to stderr.
    static std::unique_ptr<gfx::Effect> Load(const std::string& name, const std::string& text, std::string& err)
    {
        // A second file of the same name overwrites the first, so names have to differ only while
        // both files are still to be read.
        const std::string path = TempFile(name, text);
        // GoogleTest allows one stderr capture at a time, so Load must not be called between a
        // test's own CaptureStderr and GetCapturedStderr.
        testing::internal::CaptureStderr();
        auto loaded = gfx::CreateEffectFromFile(*device, path, "testing without it");
        err = testing::internal::GetCapturedStderr();
        return loaded;
    }

    // Draws a textured strip through the effect's first pass.
    static void DrawStrip(gfx::Effect& effect, const VertexT (&v)[4])
    {
        // The technique is not chosen here: the caller selects it beforehand, or the effect draws
        // with the one that is current after loading, as the single-technique sampler tests do.
        uint32_t passes = 0;
        effect.Begin(&passes, 0);
        effect.BeginPass(0);
        device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, v, sizeof(VertexT));
        effect.EndPass();
        effect.End();
    }

    // 2x1: black on the left, white on the right; null when it cannot be filled.
    static std::unique_ptr<gfx::Texture> BlackWhiteStrip()
    {
        // One level, so no smaller mip level can mix the two texels, and a sample shows the effect
        // of filtering and addressing alone.
        auto texture = device->CreateTexture(2, 1, 1, gfx::Pool::Managed, gfx::Format::A8R8G8B8);
        gfx::LockedRect locked;
        if (!texture || !texture->LockRect(0, locked, 0))
            return nullptr;
        // Texels are written as 0xAARRGGBB words, both opaque. With a single row the pitch does
        // not matter.
        static_cast<uint32_t*>(locked.bits)[0] = 0xFF000000;
        static_cast<uint32_t*>(locked.bits)[1] = 0xFFFFFFFF;
        texture->UnlockRect(0);
        return texture;
    }
};

// Covers four ways a file can fail after it has been opened, then a file that does not exist. Each
// must give a null effect and a single line on stderr.
TEST_F(EffectTest, BrokenOrMissingEffectIsAbsentWithOneWarning)
{
    // The syntax of the file is right here, and the fault is an undeclared name in the pixel
    // shader, so the failure has to come from compiling the GLSL.
    const std::string brokenShader = R"(
Technique = Broken {
    VertexShader = "void main() { gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "out vec4 outColor; void main() { outColor = undeclaredThing; }";
};)";
    // Both shaders are valid GLSL on their own, but the vertex shader has no main, so the program
    // as a whole cannot be built. The warning is expected to name the technique.
    const std::string badLink = R"(
Technique = NoMain {
    VertexShader = "void notMain() {}";
    PixelShader = "out vec4 outColor; void main() { outColor = vec4(1.0); }";
};)";
    struct Case {
        const char* name;
        std::string text;
        const char* mention;  // in the warning
    };
    // Columns count from 1: in the Syntax.fo text the closing quote of "x" is column 32 and the
    // space after it is column 33, where the missing brace is reported. The last case is well
    // formed but holds nothing except a comment, so it fails for having no technique.
    const Case cases[] = {
        {"Broken.fo", brokenShader, "undeclaredThing"},
        {"NoMain.fo", badLink, "NoMain"},
        {"Syntax.fo", "Technique = { VertexShader = \"x\" ", "line 1, column 33: Expected symbol: }"},
        {"NoTechnique.fo", "// only a comment\n", "no technique"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        EXPECT_EQ(Load(c.name, c.text, err), nullptr);
        // One newline means one warning on one line. A shader compiler's log passed through with
        // its own line breaks would fail here.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    }

    // This path is never written, so opening the file is what fails. The two searches below pin
    // the shape of the message: the path and a colon first, then the reason, then a semicolon and
    // the caller's text closed by a full stop.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gfx::CreateEffectFromFile(*device, "Data/NoSuchEffect.fo", "testing without it"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("Data/NoSuchEffect.fo: "), std::string::npos) << err;
    EXPECT_NE(err.find("; testing without it.\n"), std::string::npos) << err;
}

// Works on the fixture's shared effect. WithPass selects its technique again before drawing, so
// the failed request at the start does not decide what is drawn later.
TEST_F(EffectTest, TechniquesAndParametersByName)
{
    EXPECT_FALSE(effect->SetTechnique("NoSuchTechnique"));
    // Unknown names and values of the wrong kind are ignored.
    effect->SetVector("g_Nothing", {1, 2, 3, 4});
    // g_Colour is a vec4, so a matrix or a texture is the wrong kind of value for it. The draw
    // below would show a wrong colour if either call disturbed the parameter.
    effect->SetMatrix("g_Colour", gfx::Matrix{});
    effect->SetTexture("g_Colour", nullptr);
    effect->SetFloat("g_Nothing", 1.0f);

    // A value set before choosing the technique reaches it.
    SetColour(0, 0, 1);
    // Pixel centres lie at whole coordinates, so a quad from -0.5 to 3.5 covers pixels 0 to 3 both
    // ways, and (1, 1) is well inside.
    WithPass("Solid", [&] { Quad(-0.5f, -0.5f, 3.5f, 3.5f); });
    EXPECT_EQ(Pixel(ReadBack(), 1, 1), (Rgb{0, 0, 255}));
}

// A file cut after its first technique: asking for the second draws nothing (not the first
// technique again) and names the file and the technique once, however often it is asked.
TEST_F(EffectTest, AMissingTechniqueDrawsNothingAndIsNamedOnce)
{
    // Reused below: it first holds what loading printed, then what drawing printed.
    std::string err;
    auto cut = Load("CutAfterFirst.fo", R"(
Technique = Background {
    VertexShader = "void main() { gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "out vec4 outColor; void main() { outColor = vec4(1.0); }";
};)",
                    err);
    ASSERT_NE(cut, nullptr) << err;
    // Goes through the whole Begin to End sequence even when the technique was not found, since
    // callers that ignore the result of SetTechnique do just that. Begin also has to accept a null
    // pass count.
    const auto draw = [&](const char* technique) {
        const bool found = cut->SetTechnique(technique);
        cut->Begin(nullptr, 0);
        cut->BeginPass(0);
        Quad(-0.5f, -0.5f, 3.5f, 3.5f);
        cut->EndPass();
        cut->End();
        return found;
    };
    // Background is drawn first so that it is the current technique when Sprites is asked for. The
    // two failed requests, each followed by a draw, must add up to one line of output.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(draw("Background"));
    EXPECT_FALSE(draw("Sprites"));
    EXPECT_FALSE(draw("Sprites"));
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("CutAfterFirst.fo: no technique \"Sprites\"; "), std::string::npos) << err;
    // Background has just painted these pixels white. Clearing to black makes a leftover draw
    // visible: white at (1, 1) would mean that the failed request fell back to the earlier
    // technique.
    device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000, 1.0f, 0);
    EXPECT_FALSE(draw("Sprites"));
    EXPECT_EQ(Pixel(ReadBack(), 1, 1), (Rgb{0, 0, 0}));
    // A failed request must not disable the effect for good: naming a technique that exists makes
    // it draw again.
    EXPECT_TRUE(draw("Background"));
    EXPECT_EQ(Pixel(ReadBack(), 1, 1), (Rgb{255, 255, 255}));
}

// Starts from SetUp's states, with blending off, and a black back buffer. Drawing the same quad
// twice tells blending from replacing: 64 + 64 gives 128 when added, while a plain overwrite
// leaves 64.
TEST_F(EffectTest, PassStatesApplyOverDeviceStatesAndEndRestoresThem)
{
    // The technique blends additively; after End the device's own state (no blending) is back.
    SetColour(64 / 255.0f, 0, 0);
    WithPass("AddWithoutCulling", [&] {
        Quad(-0.5f, -0.5f, 3.5f, 3.5f);
        Quad(-0.5f, -0.5f, 3.5f, 3.5f);
    });
    EXPECT_EQ(Pixel(ReadBack(), 1, 1), (Rgb{128, 0, 0}));
    // Solid names no states of its own, so a blend state left over from the additive technique
    // would add to the 128 already there instead of giving 64.
    WithPass("Solid", [&] {
        Quad(-0.5f, -0.5f, 3.5f, 3.5f);
        Quad(-0.5f, -0.5f, 3.5f, 3.5f);
    });
    EXPECT_EQ(Pixel(ReadBack(), 1, 1), (Rgb{64, 0, 0}));

    // A device state the technique leaves alone stays in force inside the pass.
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    // The buffer holds 64 red from the Solid draw, and adding 64 gives 128. The quad has the same
    // depth as the one before it, so this also relies on equal depths passing the depth test. The
    // states can stay changed, because SetUp sets them again for the next test.
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::BlendOne);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::BlendOne);
    WithPass("Solid", [&] { Quad(-0.5f, -0.5f, 3.5f, 3.5f); });
    EXPECT_EQ(Pixel(ReadBack(), 1, 1), (Rgb{128, 0, 0}));
}

// Draws the same texture through three samplers that differ in their sampler blocks. g_Which picks
// one in the shader, so a single technique serves all three cases.
TEST_F(EffectTest, SamplerBlocksSetFilteringAndAddressing)
{
    const std::string text = R"(
Shared = "uniform sampler2D g_Wrapped; uniform sampler2D g_Clamped; uniform sampler2D g_Smooth; uniform int g_Which;";
Technique = Show {
    VertexShader = "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() {
        outColor = g_Which == 0 ? texture(g_Wrapped, uv) : g_Which == 1 ? texture(g_Clamped, uv) : texture(g_Smooth, uv); }";
    CullMode = None;
};
Sampler = g_Wrapped { Filter = Point; AddressU = Wrap; AddressV = Wrap; };
Sampler = g_Clamped { Filter = Point; AddressU = Clamp; AddressV = Clamp; };
Sampler = g_Smooth { Filter = Linear; AddressU = Clamp; AddressV = Clamp; };
)";
    std::string err;
    auto samplers = Load("Samplers.fo", text, err);
    ASSERT_NE(samplers, nullptr) << err;
    auto texture = BlackWhiteStrip();
    ASSERT_NE(texture, nullptr);
    // One texture object is bound to all three names, so filtering and addressing must follow the
    // sampler and not be stored once for the texture.
    for (const char* name : {"g_Wrapped", "g_Clamped", "g_Smooth"})
        samplers->SetTexture(name, texture.get());

    // One pixel sampled at u = 1.125: wrapping gives the left texel, clamping the right one.
    // Sampling between the texels (u = 0.5) blends only with linear filtering.
    const float us[3] = {1.125f, 1.125f, 0.5f};
    // With two texels across, u = 1.125 wraps to 0.125, which is 0.25 texels in and so the black
    // one; clamped it stays at the white edge. u = 0.5 falls on the border between the texels,
    // where linear filtering gives half of 255, about 128.
    const uint8_t expected[3] = {0, 255, 128};
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // g_Which is declared int in the shader yet set through SetFloat, so the effect has to
        // convert the value to the uniform's own type.
        samplers->SetFloat("g_Which", float(which));
        // The strip runs from -0.5 to 0.5 and so covers the single pixel (0, 0). All four corners
        // carry the same texture coordinate, which makes the sampled point exact whatever the
        // interpolation does.
        const VertexT v[4] = {{-0.5f, -0.5f, 0, 1, us[which], 0.5f},
                              {0.5f, -0.5f, 0, 1, us[which], 0.5f},
                              {-0.5f, 0.5f, 0, 1, us[which], 0.5f},
                              {0.5f, 0.5f, 0, 1, us[which], 0.5f}};
        DrawStrip(*samplers, v);
        EXPECT_NEAR(Pixel(ReadBack(), 0, 0).r, expected[which], 2);
    }
}

// Two techniques read one sampler; the second brings its own addressing, which holds only while
// it draws: the first still wraps afterwards.
TEST_F(EffectTest, ATechniquesOwnSamplerReplacesTheFilesWhileItDraws)
{
    const std::string text = R"(
Shared = "uniform sampler2D g_T;";
Technique = Wrapping {
    VertexShader = "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_T, uv); }";
    CullMode = None;
};
Technique = Clamping {
    VertexShader = "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_T, uv); }";
    CullMode = None;
    Sampler = g_T { Filter = Point; AddressU = Clamp; AddressV = Clamp; };
};
Sampler = g_T { Filter = Point; AddressU = Wrap; AddressV = Wrap; };
)";
    std::string err;
    // Hides the fixture's static effect of the same name, so SetTexture, SetTechnique and
    // DrawStrip below act on this one. WithPass and SetColour would still use the shared effect.
    auto effect = Load("TechniqueSampler.fo", text, err);
    ASSERT_NE(effect, nullptr) << err;
    // Sampled at u = 1.125.
    auto texture = BlackWhiteStrip();
    ASSERT_NE(texture, nullptr);
    effect->SetTexture("g_T", texture.get());
    // Wrapping turns 1.125 into 0.125, in the black texel; clamping keeps it at the right edge, in
    // the white one. The red channel therefore tells which addressing was in force: 0 or 255.
    const VertexT v[4] = {{-0.5f, -0.5f, 0, 1, 1.125f, 0.5f},
                          {0.5f, -0.5f, 0, 1, 1.125f, 0.5f},
                          {-0.5f, 0.5f, 0, 1, 1.125f, 0.5f},
                          {0.5f, 0.5f, 0, 1, 1.125f, 0.5f}};
    // The order matters. The first draw shows the file's sampler at work, the second the
    // technique's own, and the repeated first one fails if the clamping outlived the technique
    // that asked for it.
    const std::pair<const char*, uint8_t> draws[] = {{"Wrapping", 0}, {"Clamping", 255}, {"Wrapping", 0}};
    for (const auto& [technique, expected] : draws) {
        SCOPED_TRACE(technique);
        ASSERT_TRUE(effect->SetTechnique(technique));
        DrawStrip(*effect, v);
        EXPECT_NEAR(Pixel(ReadBack(), 0, 0).r, expected, 2);
    }
}

// A texture of two-texel horizontal stripes, drawn 16 times narrower than it is wide and at
// full height: the isotropic filter takes the level whose texels already average the stripes
// to grey, the anisotropic one keeps the stripes.
TEST_F(EffectTest, MaxAnisotropyKeepsDetailAlongTheUnsqueezedAxis)
{
    const std::string text = R"(
Shared = "uniform sampler2D g_Isotropic; uniform sampler2D g_Anisotropic; uniform int g_Which;";
Technique = Show {
    VertexShader = "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() {
        outColor = g_Which == 0 ? texture(g_Isotropic, uv) : texture(g_Anisotropic, uv); }";
    CullMode = None; ZEnable = false;
};
Sampler = g_Isotropic { Filter = Linear; MipFilter = Linear; };
Sampler = g_Anisotropic { Filter = Linear; MipFilter = Linear; MaxAnisotropy = 16; };
)";
    std::string err;
    auto samplers = Load("Anisotropic.fo", text, err);
    ASSERT_NE(samplers, nullptr) << err;
    // Seven levels are the full chain of a 64x64 texture: 64, 32, 16, 8, 4, 2, 1.
    constexpr uint32_t Size = 64, Levels = 7;
    auto texture = device->CreateTexture(Size, Size, Levels, gfx::Pool::Managed, gfx::Format::A8R8G8B8);
    for (uint32_t level = 0; level < Levels; ++level) {
        const uint32_t size = Size >> level;
        gfx::LockedRect locked;
        ASSERT_TRUE(texture->LockRect(level, locked, 0));
        for (uint32_t y = 0; y < size; ++y) {
            // The pitch is in bytes and may exceed the width of a row, so each row is found
            // through a byte pointer before it is filled as 32-bit texels.
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            // Level 0 has rows 0 and 1 black, 2 and 3 white, and so on. The smaller levels are
            // filled with grey by hand instead of being averaged from it, so contrast in the
            // result can only come from level 0.
            std::fill(row, row + size, level > 0 ? 0xFF808080 : (y / 2) % 2 ? 0xFFFFFFFF : 0xFF000000);
        }
        texture->UnlockRect(level);
    }
    samplers->SetTexture("g_Isotropic", texture.get());
    samplers->SetTexture("g_Anisotropic", texture.get());

    // Difference between the brightest and darkest red seen, first for the isotropic sampler and
    // then for the anisotropic one.
    int contrast[2] = {};
    for (int which = 0; which < 2; ++which) {
        samplers->SetFloat("g_Which", float(which));
        // 4 x 32 pixels showing the whole width and half the height: 16 to 1 across, 1 to 1 down.
        const VertexT v[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
                              {3.5f, -0.5f, 0, 1, 1, 0},
                              {-0.5f, 31.5f, 0, 1, 0, 0.5f},
                              {3.5f, 31.5f, 0, 1, 1, 0.5f}};
        // Across, 64 texels fall on 4 pixels, so isotropic filtering picks level log2(16) = 4,
        // which is grey. With 16 samples along that axis level 0 can be used. Down, 32 texels fall
        // on 32 pixels, and pixel row y samples the middle of texel row y, so linear filtering
        // does not blur the stripes.
        DrawStrip(*samplers, v);
        const std::vector<uint8_t> rgb = ReadBack();
        // Start at the opposite extremes so that the first pixel sets both. One column, x = 1, is
        // enough because the stripes run horizontally.
        int low = 255, high = 0;
        for (uint32_t y = 0; y < 32; ++y) {
            low = std::min<int>(low, Pixel(rgb, 1, y).r);
            high = std::max<int>(high, Pixel(rgb, 1, y).r);
        }
        contrast[which] = high - low;
    }
    // Checked before the possible skip, since the isotropic result does not depend on the
    // extension.
    EXPECT_LT(contrast[0], 40);
    // Optional: a driver without anisotropic filtering draws both alike.
    float offered = 1.0f;
    // The limit may be queried only where one of the extensions exists. Without them the value
    // stays 1, which means no anisotropy, and leads to the skip below.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &offered);
    // The ratio drawn is 16 to 1, so a lower limit would take a level above 0 and lose contrast
    // for a reason that has nothing to do with the effect file.
    if (offered < 16.0f)
        GTEST_SKIP() << "the driver offers no 16x anisotropic filtering";
    EXPECT_GT(contrast[1], 150);
}

// GLSL leaves smoothstep undefined when its first edge is not below its second: some drivers
// draw the reversed ramp, others need not. Every call in the shipped effects with constant
// edges keeps them rising.
TEST(EffectFile, ShippedEffectsCallSmoothstepWithRisingEdges)
{
    // Matches calls whose first two arguments are plain numbers, such as smoothstep(0.2, 0.8, x),
    // and captures both. A call with a variable or an expression as an edge does not match and is
    // passed over.
    const std::regex call(R"(smoothstep\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*,)");
    int calls = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZORVEX_SOURCE_DIR) + "/Data")) {
        if (entry.path().extension() != ".fo")
            continue;
        std::ifstream file(entry.path());
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m, ++calls)
            EXPECT_LT(std::stod((*m)[1]), std::stod((*m)[2])) << entry.path().filename() << ": " << m->str();
    }
    // Without this the test would also pass when no effect, or no call with constant edges, was
    // found.
    EXPECT_GT(calls, 0);
}

// Parses without a device: shader texts such as "v1" are not GLSL, which shows that reading a file
// does not compile it.
TEST(EffectFile, ReadsTechniquesStatesAndSamplers)
{
    gfx::EffectDesc desc;
    std::string reason;
    ASSERT_TRUE(gfx::ReadEffectFile(TempFile("Parsed.fo", R"(// a comment
Shared = "uniform vec4 g_A;\nuniform vec4 g_B; /* inside a string */";
Technique = First { VertexShader = "v1"; PixelShader = "p1"; };
Technique = Second {
    VertexShader = "v2"; PixelShader = "p2";
    ZEnable = false; ZWriteEnable = true; CullMode = CW;
    AlphaBlendEnable = true; BlendOp = RevSubtract; SrcBlend = DestColor; DestBlend = InvSrcAlpha;
    Sampler = g_T { AddressU = Clamp; };
};
/* a block
   comment */
Sampler = g_T { Filter = Linear; MipFilter = Point; AddressU = Mirror; AddressV = Clamp; MaxAnisotropy = 8; };
)"),
                                    desc, reason))
        << reason;
    // Inside the raw string the \n is a backslash and a letter, so the reader itself turns it into
    // a line break. It also keeps comment marks that stand within a string and ends the shared
    // text with a newline.
    EXPECT_EQ(desc.shared, "uniform vec4 g_A;\nuniform vec4 g_B; /* inside a string */\n");
    ASSERT_EQ(desc.techniques.size(), 2u);
    EXPECT_EQ(desc.techniques[0].name, "First");
    EXPECT_EQ(desc.techniques[1].vertexShader, "v2");
    // The vectors are compared element by element, so the states must come out in the order in
    // which the file lists them, as pairs ready for SetRenderState.
    const std::vector<std::pair<gfx::RenderState, uint32_t>> states = {
        {gfx::RenderState::ZEnable, 0},
        {gfx::RenderState::ZWriteEnable, 1},
        {gfx::RenderState::CullMode, gfx::CullCW},
        {gfx::RenderState::AlphaBlendEnable, 1},
        {gfx::RenderState::BlendOp, gfx::BlendOpRevSubtract},
        {gfx::RenderState::SrcBlend, gfx::BlendDestColor},
        {gfx::RenderState::DestBlend, gfx::BlendInvSrcAlpha},
    };
    EXPECT_EQ(desc.techniques[1].states, states);
    // Samplers inside a technique and those at file level are kept in separate lists, even under
    // the same name: g_T is Clamp in Second and Mirror for the file.
    EXPECT_TRUE(desc.techniques[0].samplers.empty());
    ASSERT_EQ(desc.techniques[1].samplers.size(), 1u);
    EXPECT_EQ(desc.techniques[1].samplers[0].name, "g_T");
    EXPECT_EQ(desc.techniques[1].samplers[0].addressU, gfx::SamplerAddress::Clamp);
    EXPECT_EQ(desc.techniques[1].samplers[0].filter, gfx::SamplerFilter::Point);  // what it leaves out is the default
    ASSERT_EQ(desc.samplers.size(), 1u);
    EXPECT_EQ(desc.samplers[0].name, "g_T");
    EXPECT_EQ(desc.samplers[0].filter, gfx::SamplerFilter::Linear);
    EXPECT_EQ(desc.samplers[0].mipFilter, gfx::SamplerFilter::Point);
    EXPECT_EQ(desc.samplers[0].addressU, gfx::SamplerAddress::Mirror);
    EXPECT_EQ(desc.samplers[0].addressV, gfx::SamplerAddress::Clamp);
    EXPECT_EQ(desc.samplers[0].maxAnisotropy, 8u);
}

TEST(EffectFile, RefusesMalformedFilesWithAReason)
{
    // The entries for MaxAnisotropy lie just outside the accepted range of 1 to 16. Unknown state
    // names, values and blocks are errors, not things to skip, so a misspelling in an effect file
    // is reported.
    const char* const cases[] = {
        "",                                          // no technique
        "Technique = T { VertexShader = \"v\"; };",  // no pixel shader
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; ZEnable = maybe; };",
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; Fog = true; };",
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; }; Sampler = s { Filter = Cubic; };",
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; }; Sampler = s { MaxAnisotropy = 0; };",
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; }; Sampler = s { MaxAnisotropy = 17; };",
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; }; Unknown = 1;",
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; Sampler = s { AddressU = Far; }; };",
        "Technique = T { VertexShader = \"v; PixelShader = \"p\"; };",   // unfinished string
        "Technique = T { VertexShader = \"v\" PixelShader = \"p\"; };",  // missing separator
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\";",    // unclosed block
        "/* never closed",
        "Technique = T { VertexShader = \"v\"; PixelShader = \"p\"; }; \xC3\xA9",  // stray character
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Both are made anew for each text, so a reason left by an earlier case cannot satisfy the
        // check below.
        gfx::EffectDesc desc;
        std::string reason;
        EXPECT_FALSE(gfx::ReadEffectFile(TempFile("Malformed.fo", text), desc, reason));
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace
}  // namespace testgfx
