/*
 * Checks the beat timing that InitBeatClock derives from the tick frequency, and the pulse that
 * BeatPulse reads from the shared demoClock.
 */
#include "core/DemoClock.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DemoClock, BeatClockAtTenMegahertz)
{
    demoClock = DemoClock{};
    demoClock.frequency = 10000000;
    InitBeatClock();
    EXPECT_EQ(demoClock.ticksPerBeat, 4411764);
    EXPECT_EQ(demoClock.injectInterval, 4411764);
    // Sixteen beats: 16 * 4411764 = 70588224.
    EXPECT_EQ(demoClock.phraseLength, 70588224);
    EXPECT_EQ(demoClock.demoLength, 1280000000);
}

TEST(DemoClock, PulseIsOneOnTheBeatAndDecays)
{
    demoClock = DemoClock{};
    demoClock.frequency = 10000000;
    InitBeatClock();
    demoClock.now = 0;
    EXPECT_DOUBLE_EQ(BeatPulse(), 1.0);
    demoClock.now = demoClock.ticksPerBeat / 2;
    // Half a beat gives exp(-3 * 0.5); just before the next beat the pulse nears exp(-3) = 0.0498.
    EXPECT_NEAR(BeatPulse(), std::exp(-1.5), 1e-3);
    demoClock.now = demoClock.ticksPerBeat - 1000;
    EXPECT_NEAR(BeatPulse(), 0.05, 0.01);
}
