/*
 * Tests textures by what ends up on the screen: formats, pools, locking and loading from DDS
 * files. Fill writes texels through a lock, and Show draws the texture at one texel per pixel, so
 * the pixel at (x, y) of the back buffer is the texel at (x, y). The TexturedAlpha technique
 * copies alpha into the colour channels, which makes alpha readable from a back buffer that
 * returns only RGB. Tests of failed loading look at the null result and the single warning
 * instead.
 */
#include "tests/platform/DdsTestFiles.h"
#include "tests/platform/GraphicsFixture.h"

namespace testgfx {
namespace {

class TextureTest : public GraphicsTest {
protected:
    // Draws `texture` 1:1 at the top-left corner and returns the back buffer.
    static std::vector<uint8_t> Show(gfx::Texture* texture, const char* technique = "Textured")
    {
        // A null texture has no size to ask for, so an 8x8 quad is drawn in its place and the
        // caller can see what sampling nothing gives.
        const gfx::SurfaceDesc desc = texture ? texture->GetLevelDesc(0)
                                              : gfx::SurfaceDesc{gfx::Format::A8R8G8B8, 8, 8};
        effect->SetTexture("g_Texture", texture);
        WithPass(technique, [&] { Quad(-0.5f, -0.5f, desc.width - 0.5f, desc.height - 0.5f); });
        return ReadBack();
    }

    // Writes level 0 and assumes four bytes per texel. The ASSERT leaves Fill alone, so after a
    // failed lock the calling test still goes on with its own checks.
    static void Fill(gfx::Texture& texture, uint32_t colour, uint32_t flags = 0)
    {
        gfx::LockedRect locked;
        ASSERT_TRUE(texture.LockRect(0, locked, flags));
        const gfx::SurfaceDesc desc = texture.GetLevelDesc(0);
        for (uint32_t y = 0; y < desc.height; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch), desc.width,
                        colour);
        texture.UnlockRect(0);
    }
};

// The fourth byte is 0 in both textures. Read as alpha it gives black through TexturedAlpha, while
// the X format must ignore it and give 255, which shows as white.
TEST_F(TextureTest, XrgbReadsOpaqueWhateverItsFourthByte)
{
    auto xrgb = device->CreateTexture(4, 4, 1, gfx::Pool::Managed, gfx::Format::X8R8G8B8);
    auto argb = device->CreateTexture(4, 4, 1, gfx::Pool::Managed, gfx::Format::A8R8G8B8);
    Fill(*xrgb, 0x00123456);
    Fill(*argb, 0x00123456);
    EXPECT_EQ(Pixel(Show(xrgb.get(), "TexturedAlpha"), 1, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(Show(argb.get(), "TexturedAlpha"), 1, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(Show(xrgb.get()), 1, 1), (Rgb{0x12, 0x34, 0x56}));
}

TEST_F(TextureTest, AbsentTextureSamplesOpaqueBlack)
{
    // White beforehand, so the black expected next must have been drawn. The second draw then has
    // to turn that black to white, which shows an alpha of 1.
    device->Clear(gfx::ClearTarget, 0xFFFFFFFF, 1.0f, 0);
    EXPECT_EQ(Pixel(Show(nullptr), 1, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(Show(nullptr, "TexturedAlpha"), 1, 1), (Rgb{255, 255, 255}));
}

TEST_F(TextureTest, DynamicTextureShowsEachDiscardedFill)
{
    auto texture = device->CreateTexture(8, 8, 1, gfx::Pool::Dynamic, gfx::Format::A8R8G8B8);
    // Two different colours, so the second round fails if the first upload is still shown.
    // 0xFF102030 comes back as (0x10, 0x20, 0x30). Pixel (7, 7) is the last texel, reached only
    // when the whole level was updated.
    for (uint32_t colour : {0xFF102030u, 0xFFA0B0C0u}) {
        Fill(*texture, colour, gfx::LockDiscard);
        EXPECT_EQ(Pixel(Show(texture.get()), 7, 7),
                  (Rgb{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)}));
    }
}

TEST_F(TextureTest, LockingFollowsThePoolAndLevels)
{
    gfx::LockedRect locked;
    // A render target is filled by drawing and cannot be locked, and a managed texture has no
    // surface to hand out as a target.
    auto target = device->CreateTexture(8, 8, 1, gfx::Pool::RenderTarget, gfx::Format::A8R8G8B8);
    EXPECT_FALSE(target->LockRect(0, locked, 0));

    // The chain is 16x8, 8x4, 4x2, 2x1, 1x1, so level 4 is the last. Level 5 has to report a size
    // of 0 and refuse the lock.
    auto managed = device->CreateTexture(16, 8, 0, gfx::Pool::Managed, gfx::Format::A8R8G8B8);
    EXPECT_EQ(managed->GetSurfaceLevel(0), nullptr);
    // Zero levels asks for the whole chain: 16x8 down to 1x1.
    EXPECT_EQ(managed->GetLevelDesc(4).width, 1u);
    EXPECT_EQ(managed->GetLevelDesc(4).height, 1u);
    EXPECT_EQ(managed->GetLevelDesc(5).width, 0u);
    EXPECT_FALSE(managed->LockRect(5, locked, 0));
    ASSERT_TRUE(managed->LockRect(1, locked, 0));
    // Level 1 is 8 texels wide at 4 bytes each, a pitch of 32.
    EXPECT_EQ(locked.pitch, 8 * 4);
    // The lock held on level 1 blocks level 0 too: the limit is for the texture, not for each
    // level. After UnlockRect the same request succeeds.
    EXPECT_FALSE(managed->LockRect(0, locked, 0)) << "one lock at a time";
    managed->UnlockRect(1);
    EXPECT_TRUE(managed->LockRect(0, locked, 0));
    managed->UnlockRect(0);

    EXPECT_EQ(device->CreateTexture(0, 8, 1, gfx::Pool::Managed, gfx::Format::A8R8G8B8), nullptr);
}

TEST_F(TextureTest, LoadsDdsFilesAndShowsTheirTexels)
{
    const auto bytes = ArgbDds(8, 8);
    auto argb = gfx::CreateTextureFromFile(*device, TempFile("Argb.dds", std::string(bytes.begin(), bytes.end())),
                                           "testing without it");
    ASSERT_NE(argb, nullptr);
    // 8x8 halves to 1x1 at level 3, so a width of 1 there shows that the smaller levels were
    // loaded as well.
    EXPECT_EQ(argb->GetLevelDesc(3).width, 1u);
    EXPECT_EQ(Pixel(Show(argb.get()), 3, 3), (Rgb{255, 0, 0}));
    // Locking a loaded texture shows what the file held, here level 1 (green).
    gfx::LockedRect locked;
    ASSERT_TRUE(argb->LockRect(1, locked, 0));
    EXPECT_EQ(*static_cast<uint32_t*>(locked.bits), 0xFF00FF00u);
    argb->UnlockRect(1);

    const auto red = RedDxt1(8, 8);
    auto dxt = gfx::CreateTextureFromFile(*device, TempFile("Red.dds", std::string(red.begin(), red.end())),
                                          "testing without it");
    ASSERT_NE(dxt, nullptr);
    // The texture keeps its compressed format. Pixel (5, 5) lies in the last of the four 4x4
    // blocks, so the blocks beyond the first must have arrived too.
    EXPECT_EQ(dxt->GetLevelDesc(0).format, gfx::Format::DXT1);
    EXPECT_EQ(Pixel(Show(dxt.get()), 5, 5), (Rgb{255, 0, 0}));
}

TEST_F(TextureTest, MissingOrBrokenDdsGivesOneWarningAndNoTexture)
{
    std::vector<uint8_t> truncated = ArgbDds(8, 8);
    // 8 x 8 texels of four bytes take 256 bytes even without a header, so 200 bytes end within
    // level 0. The garbage file is longer than that and has to be refused for its contents.
    truncated.resize(200);
    const std::string cases[] = {
        "/nonexistent/Missing.dds",
        TempFile("Truncated.dds", std::string(truncated.begin(), truncated.end())),
        TempFile("Garbage.dds", std::string(500, 'x')),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        auto texture = gfx::CreateTextureFromFile(*device, path, "testing without it");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace testgfx
