// The Circle scene drawn by the real device: the disc, its mirrored sectors and the exchange of
// the two pictures.
#include "platform/DataPath.h"
#include "scenes/circle/Circle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "core/DemoRandom.h"
#include "tests/support/DeviceStage.h"
#include "tests/support/Pictures.h"
#include "tests/support/CircleSymmetry.h"
#include "CircleTestSupport.h"

namespace {

using CircleTest::RgbImage;

constexpr uint32_t Width = 320, Height = 180;

class CircleScene : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Data paths resolve against the program's folder: the build's bin/ holds Data/.
        platform::SetDataBase(ZORVEX_BIN_DIR);

        stage = new DeviceStage(Width, Height);
        if (stage->Ready())
            Circle::Load();
    }

    static void TearDownTestSuite()
    {
        Circle::Release();
        delete stage;
        stage = nullptr;
    }

    void SetUp() override
    {
        if (!device)
            GTEST_SKIP() << "no OpenGL context can be made here";
        CircleTest::ResetClock();
        demoClock.frameDelta = demoClock.frequency / 60;
    }

    void TearDown() override { Circle::Stop(); }

    // Starts the scene from a generator state; returns the sector count it will draw.
    static unsigned StartFrom(uint32_t seed)
    {
        DemoRandom::state = seed;
        const unsigned sectorCount = DemoRandom::NextInRange(11, 5);
        DemoRandom::state = seed;
        Circle::Start();
        return sectorCount;
    }

    static void Update()
    {
        demoClock.now += demoClock.frameDelta;
        Circle::Update();
    }

    static RgbImage Render()
    {
        device->SetRenderTarget(0, device->GetBackBuffer());
        Circle::Render();
        RgbImage image{static_cast<int>(Width), static_cast<int>(Height), {}};
        pictures::ReadBackBuffer(*device, image.rgb);
        return image;
    }

    static inline DeviceStage* stage = nullptr;
};

TEST_F(CircleScene, DiscIsMirroredAtEverySectorBoundary)
{
    // Mean differences in levels of 0..255: resampling leaves about 1-3 on a mirrored disc.
    double mostUnmirrored = 0.0;
    for (const uint32_t seed : {DemoRandom::Seed, 5u, 77u, 1234u}) {
        const unsigned sectorCount = StartFrom(seed);
        for (int frame = 0; frame < 4; ++frame) {
            const RgbImage image = Render();
            Update();
            EXPECT_LT(CircleTest::BoundaryMismatch(image, sectorCount), 4.0)
                << "seed " << seed << " frame " << frame << " sectors " << sectorCount;
            mostUnmirrored = std::max(mostUnmirrored, CircleTest::MiddleMismatch(image, sectorCount));
        }
        Circle::Stop();
    }
    // The measure does see lines that are not mirrors.
    EXPECT_GT(mostUnmirrored, 20.0);
}

TEST_F(CircleScene, PictureOnScreenIsTwoUpdatesOld)
{
    // Run A: render and update alternately, as the program does.
    StartFrom(DemoRandom::Seed);
    std::vector<RgbImage> frames;
    for (int frame = 0; frame < 4; ++frame) {
        frames.push_back(Render());
        Update();
    }
    Circle::Stop();
    EXPECT_EQ(frames[0].rgb, frames[1].rgb) << "both textures start with the first picture";
    EXPECT_NE(frames[1].rgb, frames[2].rgb);
    EXPECT_NE(frames[2].rgb, frames[3].rgb);

    // Run B: the same first update, then two renders. The first still shows the start picture;
    // the second shows what that update painted, which run A showed in its third frame.
    CircleTest::ResetClock();
    demoClock.frameDelta = demoClock.frequency / 60;
    StartFrom(DemoRandom::Seed);
    Update();
    EXPECT_EQ(Render().rgb, frames[0].rgb);
    EXPECT_EQ(Render().rgb, frames[2].rgb);
}

}  // namespace
