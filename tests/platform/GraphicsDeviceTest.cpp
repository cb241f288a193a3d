/*
 * Draws small shapes through the graphics device and compares the pixels read back with exact
 * colours. A test usually clears the target, sets a colour, draws inside a named effect pass and
 * reads the back buffer as three bytes per pixel. What was drawn into an off-screen target is seen
 * by making the back buffer current again and drawing the target's texture onto it. Screen
 * positions are shifted by half a pixel, because Direct3D 9 puts pixel centres at whole
 * coordinates: a quad from -0.5 to 7.5 covers pixels 0 to 7.
 */
#include <cstring>
#include <functional>

#include "tests/platform/GraphicsFixture.h"

namespace testgfx {
namespace {

using gfx::PrimitiveType;
using gfx::RenderState;

class DeviceTest : public GraphicsTest {};

// Additive blending of 16 per draw: any pixel missed reads 0, any pixel hit twice 32.
void ExpectEveryPixel(const std::vector<uint8_t>& rgb, uint8_t value, uint32_t width, uint32_t height)
{
    // Counts every mismatch but reports the first five, so that a blank picture does not flood the
    // log. Rows are Width pixels apart whatever width is asked for, and just the red byte is
    // compared.
    int wrong = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (rgb[(size_t(y) * Width + x) * 3] != value && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " = " << int(rgb[(size_t(y) * Width + x) * 3]);
    EXPECT_EQ(wrong, 0);
}

TEST_F(DeviceTest, FullTargetQuadCoversEveryPixelExactlyOnce)
{
    // The right and bottom edges lie half a pixel past the last pixel centre, so that the last
    // column and row are covered.
    const float r = Width - 0.5f, b = Height - 0.5f;
    const VertexT list[6] = {{-0.5f, -0.5f, 0, 1, 0, 0}, {r, -0.5f, 0, 1, 0, 0}, {-0.5f, b, 0, 1, 0, 0},
                             {r, -0.5f, 0, 1, 0, 0},     {r, b, 0, 1, 0, 0},     {-0.5f, b, 0, 1, 0, 0}};
    // The fan splits the quad from top-left to bottom-right, the other shapes from top-right to
    // bottom-left. Pixel centres on the shared edge must go to one of the two triangles, not to
    // both and not to neither.
    const VertexT fan[4] = {
        {-0.5f, -0.5f, 0, 1, 0, 0}, {r, -0.5f, 0, 1, 0, 0}, {r, b, 0, 1, 0, 0}, {-0.5f, b, 0, 1, 0, 0}};
    // The second triangle is 1, 3, 2 and not 1, 2, 3, which keeps both triangles clockwise on
    // screen.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    const VertexT strip[4] = {
        {-0.5f, -0.5f, 0, 1, 0, 0}, {r, -0.5f, 0, 1, 0, 0}, {-0.5f, b, 0, 1, 0, 0}, {r, b, 0, 1, 0, 0}};

    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"strip", [&] { device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, strip, sizeof(VertexT)); }},
        {"list", [&] { device->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, list, sizeof(VertexT)); }},
        {"fan", [&] { device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, fan, sizeof(VertexT)); }},
        {"indexed",
         [&] {
             device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, strip, sizeof(VertexT));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this clear the additive draws would pile up over the cases: the second would
        // read 32 where 16 is expected.
        device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
        SetColour(16 / 255.0f, 0, 0);
        WithPass("AddWithoutCulling", [&] {
            device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
            c.draw();
        });
        ExpectEveryPixel(ReadBack(), 16, Width, Height);
    }
}

TEST_F(DeviceTest, SmallerRenderTargetIsCoveredExactlyOnceAndKeepsDepth)
{
    // An odd size that differs from the back buffer's, so a viewport or depth buffer left at the
    // old size shows as missed pixels.
    constexpr uint32_t w = 37, h = 23;
    auto target = device->CreateTexture(w, h, 1, gfx::Pool::RenderTarget, gfx::Format::A8R8G8B8);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->GetSurfaceLevel(0), nullptr);
    EXPECT_EQ(target->GetSurfaceLevel(0)->GetDesc().width, w);

    device->SetRenderTarget(0, target->GetSurfaceLevel(0));
    EXPECT_EQ(device->GetRenderTarget(0), target->GetSurfaceLevel(0));
    device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000, 1.0f, 0);
    SetColour(16 / 255.0f, 0, 0);
    WithPass("AddWithoutCulling", [&] { Quad(-0.5f, -0.5f, w - 0.5f, h - 0.5f); });
    // Depth: a nearer quad wins, a farther one drawn later loses.
    SetColour(0, 1, 0);
    // Green covers columns 0 to 9 at depth 0.25, then blue covers 0 to 19 at 0.5. Blue loses where
    // they overlap, so pixel 5,5 stays green and 15,5 turns blue.
    WithPass("Solid", [&] { Quad(-0.5f, -0.5f, 9.5f, 9.5f, 0.25f); });
    SetColour(0, 0, 1);
    WithPass("Solid", [&] { Quad(-0.5f, -0.5f, 19.5f, 9.5f, 0.5f); });

    // The target stops being drawn to before it is sampled; a texture must not be both at once.
    device->SetRenderTarget(0, device->GetBackBuffer());
    effect->SetTexture("g_Texture", target.get());
    WithPass("Textured", [&] { Quad(-0.5f, -0.5f, w - 0.5f, h - 0.5f); });
    const auto rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, 5, 5), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(rgb, 15, 5), (Rgb{0, 0, 255}));
    // Rows 0 to 9 hold the depth quads. From row 10 down only the additive quad has drawn, so each
    // pixel must read exactly 16.
    for (uint32_t y = 10; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            ASSERT_EQ(Pixel(rgb, x, y), (Rgb{16, 0, 0})) << x << "," << y;
}

TEST_F(DeviceTest, RenderTargetLargerThanTheBackBufferDrawsWithDepth)
{
    constexpr uint32_t w = Width * 2, h = Height * 2;
    auto target = device->CreateTexture(w, h, 1, gfx::Pool::RenderTarget, gfx::Format::A8R8G8B8);
    ASSERT_NE(target, nullptr);
    device->SetRenderTarget(0, target->GetSurfaceLevel(0));
    device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000, 1.0f, 0);
    SetColour(1, 0, 0);
    // The square fills the target's last ten columns and rows, well outside the back buffer's
    // size, so it needs a depth buffer as large as the target. The nearer red is drawn first and
    // must survive the farther green.
    WithPass("Solid", [&] { Quad(w - 10.5f, h - 10.5f, w - 0.5f, h - 0.5f, 0.2f); });
    SetColour(0, 1, 0);
    WithPass("Solid", [&] { Quad(w - 10.5f, h - 10.5f, w - 0.5f, h - 0.5f, 0.7f); });

    device->SetRenderTarget(0, device->GetBackBuffer());
    effect->SetTexture("g_Texture", target.get());
    // The target is shown at half its size, so the 10 x 10 square shrinks to the last five columns
    // and rows: Width - 1 lies in it, Width - 10 does not.
    WithPass("Textured", [&] { Quad(-0.5f, -0.5f, Width - 0.5f, Height - 0.5f); });
    const auto rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, Width - 1, Height - 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(rgb, Width - 10, Height - 10), (Rgb{0, 0, 0}));
}

// A rectangle counts from the target's top-left pixel, right and bottom exclusive, and leaves
// every other pixel (and later draws) alone.
TEST_F(DeviceTest, ClearRectClearsOnlyItsRectangle)
{
    const gfx::Rect rect{3, 2, 9, 7};
    device->Clear(gfx::ClearTarget, 0xFF0000FF, 1.0f, 0);
    device->ClearRect(rect, gfx::ClearTarget, 0xFFFF8000, 1.0f, 0);
    const auto rgb = ReadBack();
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x) {
            // The same half-open test as the clear's: a pixel at right or bottom is already
            // outside. An edge that is off by one or a rectangle counted from the bottom fails
            // here.
            const bool inside = int(x) >= rect.left && int(x) < rect.right && int(y) >= rect.top &&
                                int(y) < rect.bottom;
            ASSERT_EQ(Pixel(rgb, x, y), inside ? (Rgb{255, 128, 0}) : (Rgb{0, 0, 255})) << x << "," << y;
        }
    device->Clear(gfx::ClearTarget, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(Pixel(ReadBack(), Width - 1, Height - 1), (Rgb{0, 255, 0})) << "the rectangle stays on the clear";
}

TEST_F(DeviceTest, DestroyingTheCurrentTargetFallsBackToTheBackBuffer)
{
    auto target = device->CreateTexture(16, 16, 1, gfx::Pool::RenderTarget, gfx::Format::A8R8G8B8);
    device->SetRenderTarget(0, target->GetSurfaceLevel(0));
    // The texture owns the surface that is still bound, so the device must let go of it here. The
    // clear and read-back below show that drawing really goes to the back buffer, beyond what
    // GetRenderTarget answers.
    target.reset();
    EXPECT_EQ(device->GetRenderTarget(0), device->GetBackBuffer());
    device->Clear(gfx::ClearTarget, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(Pixel(ReadBack(), 0, 0), (Rgb{0, 255, 0}));
}

TEST_F(DeviceTest, TopRowComesFirstInTargetsAndLockedTextures)
{
    // A locked texture: red top row, blue below.
    auto texture = device->CreateTexture(4, 4, 1, gfx::Pool::Managed, gfx::Format::A8R8G8B8);
    gfx::LockedRect locked;
    ASSERT_TRUE(texture->LockRect(0, locked, 0));
    // Rows are stepped by the pitch in bytes, which may be more than the 16 bytes that four texels
    // take.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] = y == 0 ? 0xFFFF0000
                                                                                                           : 0xFF0000FF;
    texture->UnlockRect(0);
    effect->SetTexture("g_Texture", texture.get());
    // Four texels on four pixels, one to one, so each row read back is one row of the texture.
    WithPass("Textured", [&] { Quad(-0.5f, -0.5f, 3.5f, 3.5f); });
    auto rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(rgb, 3, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(rgb, 0, 1), (Rgb{0, 0, 255}));

    // A render target: a marker drawn into its top row is read back on top.
    auto target = device->CreateTexture(8, 8, 1, gfx::Pool::RenderTarget, gfx::Format::X8R8G8B8);
    device->SetRenderTarget(0, target->GetSurfaceLevel(0));
    device->Clear(gfx::ClearTarget, 0xFF0000FF, 1.0f, 0);
    SetColour(1, 1, 0);
    // From -0.5 to 0.5 this covers row 0 alone. If targets were stored upside down, the yellow
    // would turn up in row 7, which is why that row is checked too.
    WithPass("Solid", [&] { Quad(-0.5f, -0.5f, 7.5f, 0.5f); });
    device->SetRenderTarget(0, device->GetBackBuffer());
    // Clear acts on the current target, so it has to follow the switch to the back buffer; before
    // it, the marker would be wiped.
    device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
    effect->SetTexture("g_Texture", target.get());
    WithPass("Textured", [&] { Quad(-0.5f, -0.5f, 7.5f, 7.5f); });
    rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, 2, 0), (Rgb{255, 255, 0}));
    EXPECT_EQ(Pixel(rgb, 2, 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(Pixel(rgb, 2, 7), (Rgb{0, 0, 255}));
}

TEST_F(DeviceTest, RowVectorMatrixMovesPointsAsDirect3DDoes)
{
    struct Case {
        const char* name;
        float tx, ty;
        uint32_t litX, litY;  // where the small triangle lands
    };
    const Case cases[] = {
        {"no move", 0, 0, Width / 2, Height / 2},
        {"right", 0.5f, 0, Width * 3 / 4, Height / 2},
        {"up", 0, 0.5f, Width / 2, Height / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
        gfx::Matrix m{};
        for (int i = 0; i < 4; ++i)
            m.m[i][i] = 1.0f;
        // With row vectors the translation sits in the fourth row. Clip space is 2 units across,
        // so a move of 0.5 is a quarter of the target: Width / 2 becomes Width * 3 / 4. Positive y
        // goes up, so Height / 2 becomes Height / 4.
        m.m[3][0] = c.tx;
        m.m[3][1] = c.ty;
        effect->SetMatrix("g_WorldViewProj", m);
        SetColour(1, 1, 1);
        // No culling, so the result depends on the position alone and not on the triangle's
        // winding.
        device->SetRenderState(RenderState::CullMode, gfx::CullNone);
        const float tri[3][5] = {{-0.2f, -0.2f, 0.5f, 0, 0}, {0.2f, -0.2f, 0.5f, 0, 0}, {0.0f, 0.2f, 0.5f, 0, 0}};
        WithPass("Transformed", [&] {
            device->SetFVF(gfx::VertexFormat::XyzTex1);
            device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof tri[0]);
        });
        const auto rgb = ReadBack();
        EXPECT_EQ(Pixel(rgb, c.litX, c.litY), (Rgb{255, 255, 255}));
        // The triangle reaches 0.2 to each side, so a move of 0.5 takes it clear of the centre.
        // Unmoved, it lights the centre itself, hence the condition.
        if (c.tx != 0 || c.ty != 0) {
            EXPECT_EQ(Pixel(rgb, Width / 2, Height / 2), (Rgb{0, 0, 0}));
        }
    }
}

TEST_F(DeviceTest, CullModeKeepsOrDropsTrianglesByScreenWinding)
{
    // On screen (y down), top-left -> top-right -> bottom-left runs clockwise.
    const VertexT clockwise[3] = {
        {-0.5f, -0.5f, 0, 1, 0, 0}, {Width - 0.5f, -0.5f, 0, 1, 0, 0}, {-0.5f, Height - 0.5f, 0, 1, 0, 0}};
    // Swapping the last two corners reverses the winding but covers the same pixels, so a
    // difference in the picture can come from culling alone.
    const VertexT counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        uint32_t cull;
        bool clockwiseDrawn, counterDrawn;
    };
    // The mode names the winding that is dropped: CullCCW keeps clockwise triangles. It is set
    // outside the pass, so the test also relies on "Solid" not setting a cull mode.
    const Case cases[] = {{gfx::CullCCW, true, false}, {gfx::CullCW, false, true}, {gfx::CullNone, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        device->SetRenderState(RenderState::CullMode, c.cull);
        for (const VertexT* tri : {clockwise, counter}) {
            device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
            SetColour(1, 1, 1);
            WithPass("Solid", [&] {
                device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
                device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(VertexT));
            });
            const bool drawn = Pixel(ReadBack(), 2, 2) == Rgb{255, 255, 255};
            EXPECT_EQ(drawn, tri == clockwise ? c.clockwiseDrawn : c.counterDrawn)
                << (tri == clockwise ? "clockwise" : "counter-clockwise");
        }
    }
}

TEST_F(DeviceTest, IndexedDrawUsesVerticesFromMinIndexOn)
{
    // Vertices 0..3 lie off the target; the indices name 4..7.
    VertexT v[8];
    // If the draw took its vertices from the start of the array, these would put the quad off the
    // target and pixel 0,0 would stay black.
    for (int i = 0; i < 4; ++i)
        v[i] = {-100.0f, -100.0f, 0, 1, 0, 0};
    v[4] = {-0.5f, -0.5f, 0, 1, 0, 0};
    v[5] = {7.5f, -0.5f, 0, 1, 0, 0};
    v[6] = {-0.5f, 7.5f, 0, 1, 0, 0};
    v[7] = {7.5f, 7.5f, 0, 1, 0, 0};
    // Indices count from the start of the array, not from the minimum index: 4 means v[4]. A
    // device that copies just the named range has to allow for that offset.
    const uint16_t indices[6] = {4, 5, 6, 5, 7, 6};
    SetColour(0, 1, 0);
    WithPass("Solid", [&] {
        device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
        device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 4, 4, 2, indices, v, sizeof(VertexT));
    });
    const auto rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, 0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(rgb, 7, 7), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(rgb, 8, 8), (Rgb{0, 0, 0}));
}

TEST_F(DeviceTest, StreamedVerticesSurviveWrapAroundAndGrowth)
{
    // Enough one-pixel quads to run round the vertex ring several times (each lands in place),
    // including strides that do not divide the ring's segments.
    SetColour(8 / 255.0f, 0, 0);
    WithPass("AddWithoutCulling", [&] {
        for (int i = 0; i < 60000; ++i) {
            // Quads go along each row, then down, and start again at the top after Width * Height
            // draws, so a vertex read from the wrong place in the ring lands on the wrong pixel.
            const float x = float(i % Width), y = float(i / Width % Height);
            Quad(x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f);
        }
    });
    // 60000 draws over 3072 pixels: each pixel got 19 or 20 of them.
    auto rgb = ReadBack();
    for (uint32_t p = 0; p < Width * Height; ++p) {
        // 60000 = 19 * 3072 + 1632, so the first 1632 pixels were hit 20 times and read 160, the
        // others 19 times and read 152. Both stay below 255, where saturation would hide extra
        // hits.
        const int expected = 8 * (60000 / (Width * Height) + (p < 60000 % (Width * Height) ? 1 : 0));
        ASSERT_EQ(rgb[p * 3], expected) << p;
    }

    // One draw larger than the whole ring: 60000 degenerate triangles, then a real one.
    device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
    std::vector<VertexT> big(60000 * 3, VertexT{0, 0, 0, 1, 0, 0});
    // The visible triangle comes last, so a draw that is cut short or wraps within the ring leaves
    // pixel 1,1 black. It covers the top-left half of the target, hence the black expected at the
    // opposite corner.
    big[big.size() - 3] = {-0.5f, -0.5f, 0, 1, 0, 0};
    big[big.size() - 2] = {Width - 0.5f, -0.5f, 0, 1, 0, 0};
    big[big.size() - 1] = {-0.5f, Height - 0.5f, 0, 1, 0, 0};
    SetColour(1, 0, 0);
    WithPass("Solid", [&] {
        device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
        device->DrawPrimitiveUP(PrimitiveType::TriangleList, 60000, big.data(), sizeof(VertexT));
    });
    rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, 1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(rgb, Width - 2, Height - 2), (Rgb{0, 0, 0}));
}

TEST_F(DeviceTest, ClearWritesDepthEvenWhenDepthWritesAreOff)
{
    device->SetRenderState(RenderState::ZWriteEnable, 0);
    device->Clear(gfx::ClearZBuffer, 0, 0.0f, 0);  // nothing passes LESSEQUAL against 0 but z = 0
    // Writes are on again before the quad, so the clear is the one step done with them off. If it
    // had been ignored, the quad at 0.5 would not be held back by a stored depth of 0. No colour
    // is cleared, so the test needs a target that starts out black.
    device->SetRenderState(RenderState::ZWriteEnable, 1);
    SetColour(1, 0, 0);
    WithPass("Solid", [&] { Quad(-0.5f, -0.5f, Width - 0.5f, Height - 0.5f, 0.5f); });
    EXPECT_EQ(Pixel(ReadBack(), 3, 3), (Rgb{0, 0, 0}));
}

TEST_F(DeviceTest, PresentKeepsTheBackBufferReadable)
{
    device->Clear(gfx::ClearTarget, 0xFF336699, 1.0f, 0);
    // Some ways of presenting leave the back buffer's contents undefined; here a picture can still
    // be read after it has been shown.
    device->Present();
    const auto rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, 0, 0), (Rgb{0x33, 0x66, 0x99}));
    EXPECT_EQ(Pixel(rgb, Width - 1, Height - 1), (Rgb{0x33, 0x66, 0x99}));
}

TEST_F(DeviceTest, DrawsOutsideAnEffectPassDoNothing)
{
    // Called without WithPass, so no effect pass is active. The draw must be ignored and leave the
    // target as black as it was at the start.
    Quad(-0.5f, -0.5f, Width - 0.5f, Height - 0.5f);
    EXPECT_EQ(Pixel(ReadBack(), 3, 3), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace testgfx
