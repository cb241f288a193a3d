/*
 * Checks the stage timer, which keeps a global switch and a list for the current frame:
 * BeginStages empties the list, and each MarkStage adds an entry while timing is on.
 */
#include "core/StageTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(StageTimes, OffBooksNothing)
{
    SetStageTiming(false);
    BeginStages();
    MarkStage(StageGroup::Scene, "draw");
    EXPECT_TRUE(FrameStages().empty());
}

TEST(StageTimes, EachMarkBooksTheTimeSinceThePreviousOne)
{
    SetStageTiming(true);
    BeginStages();
    // Puts at least 3 ms into the first stage; the second mark follows at once, so its time should
    // come out shorter.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    MarkStage(StageGroup::Scene, "draw");
    MarkStage(StageGroup::Chain, "final");
    ASSERT_EQ(FrameStages().size(), 2u);
    EXPECT_EQ(FrameStages()[0].group, StageGroup::Scene);
    EXPECT_STREQ(FrameStages()[0].name, "draw");
    EXPECT_GE(FrameStages()[0].ms, 3.0);
    EXPECT_EQ(FrameStages()[1].group, StageGroup::Chain);
    EXPECT_LT(FrameStages()[1].ms, FrameStages()[0].ms);

    // The next frame starts afresh.
    BeginStages();
    EXPECT_TRUE(FrameStages().empty());
    MarkStage(StageGroup::Update, "update");
    EXPECT_EQ(FrameStages().size(), 1u);
    SetStageTiming(false);
}
