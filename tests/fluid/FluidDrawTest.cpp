#include "scenes/fluid/Fluid.h"

#include "app/DemoRandom.h"
#include "app/Settings.h"
#include "demo/DemoClock.h"
#include "demo/Switchboard.h"
#include "platform/DataPath.h"
#include "platform/Window.h"
#include "scenes/Matrix.h"
#include "scenes/fluid/FluidGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Width = 256, Height = 144;

struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

// A hidden window and device for the fluid's drawing, loaded the way the demo loads it.
class FluidDraw : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Data paths resolve next to the running program: give this test program the build's Data.
        const std::filesystem::path data = platform::DataPath("Data");
        std::error_code ignored;
        if (!std::filesystem::exists(data))
            std::filesystem::create_directory_symlink(std::filesystem::path(ZORVEX_BIN_DIR) / "Data", data, ignored);
        if (!platform::InitVideo(true))
            return;
        platform::WindowDesc desc;
        desc.caption = "fluid test";
        desc.className = "FluidTest";
        desc.width = Width;
        desc.height = Height;
        desc.hidden = true;
        desc.swapInterval = 0;
        window = platform::CreateMainWindow(desc).release();
        if (!window)
            return;
        device = platform::CreateDevice(*window);
        settings.screenWidth = float(Width);
        settings.screenHeight = float(Height);
        demoClock = DemoClock{};
        demoClock.frequency = 10000000;
        InitBeatClock();
        Fluid::Load();
    }
    static void TearDownTestSuite()
    {
        Fluid::Release();
        device.reset();
        delete window;
        window = nullptr;
    }
    void SetUp() override
    {
        if (!device)
            GTEST_SKIP() << "no OpenGL context can be made here";
        DemoRandom::state = DemoRandom::Seed;
        demoClock.now = 0;
        fluidActive = false;
        Fluid::Start();
        // A few seconds of beats, as the demo would run them.
        for (int frame = 0; frame < 200; ++frame) {
            demoClock.now = int64_t(frame) * demoClock.frequency / 60;
            Fluid::Update();
            while (demoClock.now >= demoClock.nextInject) {
                Fluid::Inject();
                demoClock.nextInject += demoClock.injectInterval;
            }
        }
        device->SetRenderTarget(0, device->GetBackBuffer());
        device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF00FF00u, 1.0f, 0);  // green: not drawn
    }
    void TearDown() override
    {
        fluidActive = false;
        Fluid::Stop();
    }

    static std::vector<uint8_t> Frame(const char* name)
    {
        std::vector<uint8_t> rgb;
        platform::ReadBackBuffer(*device, rgb);
        if (const char* dir = std::getenv("ZORVEX_FLUID_FRAMES"))
            platform::WritePng(std::string(dir) + "/" + name + ".png", Width, Height, rgb);
        return rgb;
    }
    static Rgb Pixel(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y)
    {
        const uint8_t* p = &rgb[(size_t(y) * Width + x) * 3];
        return {p[0], p[1], p[2]};
    }

    static inline platform::Window* window = nullptr;
};

}  // namespace

TEST_F(FluidDraw, LayerCoversTheTargetTiledTwiceAcrossWithSquareCells)
{
    device->BeginScene();
    Fluid::RenderLayer();
    device->EndScene();
    const auto rgb = Frame("layer");
    int coloured = 0;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x) {
            const Rgb p = Pixel(rgb, x, y);
            ASSERT_FALSE(p.r == 0 && p.g == 255 && p.b == 0) << "pixel " << x << "," << y << " not drawn";
            coloured += p.Sum() > 60;
            // The same picture half a width to the right, and half a width down: square cells.
            const Rgb right = Pixel(rgb, (x + Width / 2) % Width, y);
            ASSERT_NEAR(p.Sum(), right.Sum(), 6) << x << "," << y;
            if (y + Width / 2 < Height) {
                const Rgb below = Pixel(rgb, x, y + Width / 2);
                ASSERT_NEAR(p.Sum(), below.Sum(), 6) << x << "," << y;
            }
        }
    EXPECT_GT(coloured, int(Width * Height / 30)) << "the splats show";
}

TEST_F(FluidDraw, TunnelFadesIntoFogWithTheFlareAtItsEnd)
{
    // Evenly grey dye, so that only depth changes the walls' brightness.
    for (std::vector<float>* channel : {&Fluid::solver->dyeRed, &Fluid::solver->dyeGreen, &Fluid::solver->dyeBlue})
        std::fill(channel->begin(), channel->end(), 0.4f);
    const float frequencyY = float(double(BeatSeconds) * 0.4456);
    for (int beat : {32, 41, 55}) {
        SCOPED_TRACE(beat);
        // Half a beat late: the flare's pulse is down, the wall's ribs dim.
        demoClock.now = demoClock.ticksPerBeat * beat + demoClock.ticksPerBeat / 2;
        device->Clear(gfx::ClearTarget, 0xFF00FF00u, 1.0f, 0);
        device->BeginScene();
        Fluid::RenderTunnel(0.9f, 0.4f, 4.0f, 0.7853982f, BeatSeconds, frequencyY);
        device->EndScene();
        const auto rgb = Frame(("tunnel" + std::to_string(beat)).c_str());

        const gfx::Matrix viewProjection =
            Multiply(TunnelView(DemoSeconds(), 0.9f, 0.4f, BeatSeconds, frequencyY), TunnelProjection(float(Width) / Height));
        // Brightness at the screen position of a world point; -1 when it is off screen.
        const auto brightnessAt = [&](float x, float y, float z) {
            const gfx::Vector4 clip = Transform({x, y, z, 1.0f}, viewProjection);
            const float px = (clip.x / clip.w + 1.0f) * 0.5f * Width, py = (1.0f - clip.y / clip.w) * 0.5f * Height;
            if (clip.w <= 0.0f || px < 0.0f || py < 0.0f || px >= Width || py >= Height)
                return -1;
            return Pixel(rgb, uint32_t(px), uint32_t(py)).Sum();
        };
        // The flare glows at the tunnel's end, far brighter than the fogged walls around it.
        const int flare = brightnessAt(0.0f, 0.0f, 50.0f);
        EXPECT_GT(flare, 500);
        // Along the walls brightness falls with depth; averaged around the tube (ribs aside).
        int previous = 1 << 30;
        for (float depth : {6.0f, 14.0f, 24.0f}) {
            int sum = 0, count = 0;
            for (int k = 0; k < 24; ++k) {
                const float angle = float(k) * 0.2617994f;
                const int b = brightnessAt(2.99f * std::cos(angle), 2.99f * std::sin(angle), depth);
                if (b >= 0) {
                    sum += b;
                    ++count;
                }
            }
            ASSERT_GT(count, 0) << "depth " << depth;
            EXPECT_LT(sum / count, previous) << "depth " << depth;
            EXPECT_GT(sum / count, 10) << "depth " << depth;  // walls are drawn, not black
            previous = sum / count;
        }
        EXPECT_GT(flare, previous * 2);
        for (size_t i = 0; i < rgb.size(); i += 3)
            ASSERT_FALSE(rgb[i] == 0 && rgb[i + 1] == 255 && rgb[i + 2] == 0) << "the target is cleared first";
    }
}
