#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/DemoClock.h"
#include "app/Shell.h"
#include "platform/DataPath.h"
#include "scenes/frame/Frame.h"
#include "scenes/frame/FrameState.h"
#include "tests/support/DeviceStage.h"
#include "tests/support/Pictures.h"

namespace {

constexpr uint32_t Width = 320, Height = 180;

struct Rgb {
    int r, g, b;
};

// The scene drawn by the real device into a hidden window's back buffer.
class FrameDraw : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stage = std::make_unique<DeviceStage>(Width, Height);
        if (!stage->Ready())
            return;
        whiteTexture = CreateSolidTexture(0xFFFFFFFFu);
        demoClock.frequency = 1000000;
        // The scene's own loading, from the build's Data folder (this program does not live
        // beside the demo).
        platform::SetDataBase(ZORVEX_BIN_DIR);
        testing::internal::CaptureStderr();
        Frame::Load();
        loadLog = testing::internal::GetCapturedStderr();
    }

    static void TearDownTestSuite()
    {
        Frame::Stop();
        Frame::Release();
        whiteTexture.reset();
        stage.reset();
    }

    void SetUp() override
    {
        if (!device)
            GTEST_SKIP() << "no OpenGL context can be made here";
        // Every file is in the build tree: anything that does not load is a fault.
        ASSERT_EQ(loadLog.find("ZORVEX: "), std::string::npos) << loadLog;
        ASSERT_NE(Frame::Resources().frameEffect, nullptr);
        ASSERT_NE(Frame::Resources().endingTexture, nullptr);
        ASSERT_NE(Frame::Resources().lineTrianglesTexture, nullptr);
        ASSERT_NE(Frame::Resources().rubberTexture, nullptr);
        for (int index = 0; index < Frame::FrameModelCount; ++index)
            ASSERT_FALSE(Frame::Resources().frameModels[index].edgeVertices.empty()) << Frame::frameModelFiles[index];
    }

    // Clears to `clear`, lets the scene render at `seconds` and reads the picture back.
    static std::vector<uint8_t> Draw(double seconds, uint32_t clear = 0xFF000000)
    {
        demoClock.now = static_cast<int64_t>(seconds * double(demoClock.frequency));
        device->SetRenderTarget(0, device->GetBackBuffer());
        device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, clear, 1.0f, 0);
        Frame::Render();
        std::vector<uint8_t> rgb;
        pictures::ReadBackBuffer(*device, rgb);
        return rgb;
    }

    static Rgb Pixel(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y)
    {
        const uint8_t* p = &rgb[(size_t(y) * Width + x) * 3];
        return {p[0], p[1], p[2]};
    }

    static inline std::unique_ptr<DeviceStage> stage;
    static inline std::string loadLog;  // stderr while the scene loaded
};

int Distance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The gradient's colour for a view ray of height s, in 0..255.
Rgb Gradient(float s)
{
    const auto channel = [s](float a, float b, float c) { return int(((a * s + b) * s + c) * 255.0f + 0.5f); };
    return {channel(Frame::State().backgroundA.x, Frame::State().backgroundB.x, Frame::State().backgroundC.x),
            channel(Frame::State().backgroundA.y, Frame::State().backgroundB.y, Frame::State().backgroundC.y),
            channel(Frame::State().backgroundA.z, Frame::State().backgroundB.z, Frame::State().backgroundC.z)};
}

}  // namespace

TEST_F(FrameDraw, EveryVariantShowsItsGradientAndItsEdges)
{
    // The timeline's Frame cues: beats 80, 88, 144, 152, 192 and 200; a frame a beat later.
    const double beats[] = {81, 89, 145, 153, 193, 201};
    const char* folder = std::getenv("ZORVEX_FRAME_PICTURES");  // set to keep the pictures
    for (int variant = 0; variant < FrameLookCount; ++variant) {
        SCOPED_TRACE(variant);
        Frame::Start(variant);
        const std::vector<uint8_t> rgb = Draw(beats[variant] * 60.0 / 136.0);
        if (folder)
            pictures::WritePng(std::string(folder) + "/frame_variant" + std::to_string(variant) + ".png", Width, Height,
                               rgb);

        // The picture holds both the background's colours and clearly different ones: the structure.
        size_t onGradient = 0, structure = 0;
        for (uint32_t y = 0; y < Height; ++y)
            for (uint32_t x = 0; x < Width; ++x) {
                const Rgb p = Pixel(rgb, x, y);
                bool between = false;
                for (float s = -1.0f; s <= 1.0f && !between; s += 1.0f / 64.0f)
                    between = Distance(p, Gradient(s)) <= 6;
                (between ? onGradient : structure) += 1;
            }
        const size_t total = size_t(Width) * Height;
        EXPECT_GT(onGradient, total / 20) << "background";
        EXPECT_GT(structure, total / 50) << "edges and faces";
    }
}

TEST_F(FrameDraw, AnInactiveSceneLeavesTheTargetAndDepthUntouched)
{
    Frame::Start(7);
    // Depth cleared to 0 would stop anything from being drawn afterwards if Render cleared it.
    demoClock.now = 0;
    device->SetRenderTarget(0, device->GetBackBuffer());
    device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF204060, 0.0f, 0);
    Frame::Render();
    std::vector<uint8_t> rgb;
    pictures::ReadBackBuffer(*device, rgb);
    for (uint32_t y = 0; y < Height; y += 7)
        for (uint32_t x = 0; x < Width; x += 7) {
            const Rgb p = Pixel(rgb, x, y);
            ASSERT_EQ(p.r, 0x20);
            ASSERT_EQ(p.g, 0x40);
            ASSERT_EQ(p.b, 0x60);
        }

    // Active again: the depth buffer is cleared by the scene itself, so the structure shows
    // even over a depth of 0 left by the previous frame.
    Frame::Start(5);
    device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000, 0.0f, 0);
    Frame::Render();
    pictures::ReadBackBuffer(*device, rgb);
    size_t lit = 0;
    const Rgb level = Gradient(0.0f);
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            lit += Distance(Pixel(rgb, x, y), level) > 60;
    EXPECT_GT(lit, size_t(Width) * Height / 50);
}
