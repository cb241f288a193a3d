// The scene's lifecycle when its data files are missing (the test program has no Data folder
// beside it): it must still lay out and run its world, and draw nothing but the black clear.
#include "scenes/landscape/Landscape.h"

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "scenes/landscape/LandscapeLayers.h"
#include "scenes/landscape/LandscapeState.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(LandscapeScene, RunsAndDrawsOnlyBlackWithoutItsDataFiles)
{
    std::vector<std::string> log;
    auto recorder = std::make_unique<RecordingDevice>(log);
    RecordingDevice& calls = *recorder;
    device = std::move(recorder);
    settings.screenWidth = 1280.0f;
    settings.screenHeight = 720.0f;

    Landscape::Load();
    EXPECT_NEAR(Landscape::Layers().viewWidth, 1280.0 / 576.0, 1e-6);
    // The atlas layout still gives every sprite its size.
    EXPECT_FLOAT_EQ(Landscape::Layers().entries[0].uLeft, 1.5f / 1024.0f);
    EXPECT_EQ(Landscape::Layers().kindEntries[0].size(), 5u);
    EXPECT_GE(Landscape::Resources().quadIndices.size(), 384u);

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
