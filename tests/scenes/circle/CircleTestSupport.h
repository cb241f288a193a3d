#pragma once
#include <cstdint>

#include "core/DemoRandom.h"
#include "core/DemoClock.h"
#include "scenes/circle/CircleArcs.h"
#include "tests/support/RandomDraws.h"

// Shared set-up of the Circle scene tests: a beat clock at ten megahertz and a generator state.
namespace CircleTest {

inline void ResetClock()
{
    demoClock = DemoClock{};
    demoClock.frequency = 10000000;
    InitBeatClock();
}

using ::DrawsBetween;

inline Circle::Arc MakeArc(float apexX, float apexY, float lowerEdge, float upperEdge, Circle::ArcStyle style = {})
{
    Circle::Arc arc{};
    arc.style = style;
    arc.apexX = apexX;
    arc.apexY = apexY;
    arc.lowerEdge = lowerEdge;
    arc.upperEdge = upperEdge;
    return arc;
}

}  // namespace CircleTest
