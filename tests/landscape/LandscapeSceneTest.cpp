// The scene's lifecycle when its data files are missing (the test program has no Data folder
// beside it): it must still lay out and run its world, and draw nothing but the black clear.
#include "scenes/landscape/Landscape.h"

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "scenes/landscape/LandscapeLayers.h"

#include <gtest/gtest.h>

namespace {

// Records what the scene asks of the device; nothing is drawn.
class RecordingDevice final : public gfx::Device {
public:
    int clears = 0;
    uint32_t clearFlags = 0, clearColour = 0;
    int draws = 0;

    void BeginScene() override {}
    void EndScene() override {}
    void Present() override {}
    void Clear(uint32_t flags, uint32_t colour, float, uint32_t) override
    {
        ++clears;
        clearFlags = flags;
        clearColour = colour;
    }
    gfx::Surface* GetRenderTarget(uint32_t) override { return nullptr; }
    void SetRenderTarget(uint32_t, gfx::Surface*) override {}
    gfx::Surface* GetBackBuffer() override { return nullptr; }
    std::unique_ptr<gfx::Texture> CreateTexture(uint32_t, uint32_t, uint32_t, gfx::Pool, gfx::Format) override
    {
        return nullptr;
    }
    void SetRenderState(gfx::RenderState, uint32_t) override {}
    void SetFVF(gfx::VertexFormat) override {}
    void DrawPrimitiveUP(gfx::PrimitiveType, uint32_t, const void*, uint32_t) override { ++draws; }
    void DrawIndexedPrimitiveUP(gfx::PrimitiveType, uint32_t, uint32_t, uint32_t, const uint16_t*, const void*,
                                uint32_t) override
    {
        ++draws;
    }
};

TEST(LandscapeScene, RunsAndDrawsOnlyBlackWithoutItsDataFiles)
{
    auto recorder = std::make_unique<RecordingDevice>();
    RecordingDevice& calls = *recorder;
    device = std::move(recorder);
    settings.screenWidth = 1280.0f;
    settings.screenHeight = 720.0f;

    Landscape::Load();
    EXPECT_NEAR(Landscape::viewWidth, 1280.0 / 576.0, 1e-6);
    // The atlas layout still gives every sprite its size.
    EXPECT_FLOAT_EQ(Landscape::atlasEntries[0].uLeft, 1.5f / 1024.0f);
    EXPECT_EQ(Landscape::kindEntries[0].size(), 5u);
    EXPECT_GE(Landscape::quadIndices.size(), 384u);

    demoClock.frequency = 1000;
    demoClock.frameDelta = 16;
    Landscape::Start(1);
    for (int i = 0; i < 100; ++i)
        Landscape::Update();
    EXPECT_GT(Landscape::QuadCount(), 0u);
    Landscape::Render();
    EXPECT_EQ(calls.clears, 1);
    EXPECT_EQ(calls.clearFlags, uint32_t(gfx::ClearTarget));
    EXPECT_EQ(calls.clearColour, 0xFF000000u);
    EXPECT_EQ(calls.draws, 0);

    Landscape::Stop();
    Landscape::Release();
    device.reset();
}

}  // namespace
