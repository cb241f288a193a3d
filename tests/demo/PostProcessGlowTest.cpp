// The real chain on a real device: a white square composed into the scene target comes out of
// the final pass with light around it when the glow is on, and with a hard edge when it is off.
#include "core/DemoClock.h"
#include "tests/support/ChainStage.h"
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t Width = 320, Height = 180;
constexpr uint32_t SquareLeft = 140, SquareTop = 70, SquareSize = 40;

class PostProcessGlow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The chain's data is always in the build tree: a file that does not load is a failure.
        testing::internal::CaptureStderr();
        stage = new ChainStage(Width, Height, ZORVEX_BIN_DIR);
        loadLog = new std::string(testing::internal::GetCapturedStderr());
        if (!stage->Ready())
            return;
        square = device->CreateTexture(Width, Height, 1, gfx::Pool::Managed, gfx::Format::A8R8G8B8).release();
        gfx::LockedRect locked;
        square->LockRect(0, locked, 0);
        for (uint32_t y = 0; y < Height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch);
            for (uint32_t x = 0; x < Width; ++x) {
                const bool inside = x - SquareLeft < SquareSize && y - SquareTop < SquareSize;
                row[x] = inside ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        square->UnlockRect(0);
    }

    static void TearDownTestSuite()
    {
        delete square;
        delete stage;
        delete loadLog;
    }

    void SetUp() override
    {
        if (!device)
            GTEST_SKIP() << "no OpenGL context can be made here";
        ASSERT_TRUE(stage->Ready()) << *loadLog;
        ASSERT_EQ(loadLog->find("ZORVEX: "), std::string::npos) << *loadLog;
    }

    // One frame: the square into the scene target, then the chain onto the back buffer.
    static std::vector<uint8_t> Frame(int32_t glow)
    {
        composition = CompositionParameters{};
        composition.glowMode = GlowMode(glow);
        demoClock = DemoClock{};
        demoClock.frequency = 1000000;
        stage->ComposeScene(*square);
        RunPostProcess();
        std::vector<uint8_t> rgb;
        pictures::ReadBackBuffer(*device, rgb);
        return rgb;
    }

    static int Brightness(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y)
    {
        const uint8_t* p = &rgb[(size_t(y) * Width + x) * 3];
        return p[0] + p[1] + p[2];
    }

    static inline ChainStage* stage = nullptr;
    static inline std::string* loadLog = nullptr;  // stderr while the chain loaded
    static inline gfx::Texture* square = nullptr;
};

}  // namespace

TEST_F(PostProcessGlow, LightSpreadsBeyondABrightShapeOnlyWithGlow)
{
    const std::vector<uint8_t> glowing = Frame(1);
    const std::vector<uint8_t> sharp = Frame(0);
    ASSERT_EQ(glowing.size(), size_t(Width) * Height * 3);
    const uint32_t midY = SquareTop + SquareSize / 2, midX = SquareLeft + SquareSize / 2;

    // The square itself stays white either way.
    EXPECT_GE(Brightness(glowing, midX, midY), 3 * 250);
    EXPECT_GE(Brightness(sharp, midX, midY), 3 * 250);
    // Outside it, within a few pixels on every side, the glow lights what is black without it.
    const struct {
        uint32_t x, y;
    } outside[] = {{SquareLeft - 6, midY},
                   {SquareLeft + SquareSize + 5, midY},
                   {midX, SquareTop - 6},
                   {midX, SquareTop + SquareSize + 5}};
    for (const auto& at : outside) {
        EXPECT_GE(Brightness(glowing, at.x, at.y), 3 * 25) << at.x << ", " << at.y;
        EXPECT_LE(Brightness(sharp, at.x, at.y), 3) << at.x << ", " << at.y;
    }
    // The light fades with distance and is gone far from the square.
    EXPECT_GT(Brightness(glowing, SquareLeft - 3, midY), Brightness(glowing, SquareLeft - 12, midY));
    EXPECT_LE(Brightness(glowing, 10, 10), 3);
}
