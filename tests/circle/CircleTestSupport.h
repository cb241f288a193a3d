#pragma once
#include <cstdint>

#include "core/DemoRandom.h"
#include "core/DemoClock.h"
#include "scenes/circle/CircleArcs.h"

// Shared set-up of the Circle scene tests: a beat clock at ten megahertz and a generator state.
namespace CircleTest {

inline void ResetClock()
{
    demoClock = DemoClock{};
    demoClock.frequency = 10000000;
    InitBeatClock();
}

// Number of generator draws that lead from one state to another (each draw is four steps).
inline int DrawsBetween(uint32_t from, uint32_t to)
{
    const uint32_t saved = DemoRandom::state;
    DemoRandom::state = from;
    int draws = 0;
    while (DemoRandom::state != to && draws < 100000) {
        DemoRandom::NextDraw();
        ++draws;
    }
    DemoRandom::state = saved;
    return draws;
}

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
