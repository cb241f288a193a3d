#pragma once
// Counting the generator's draws between two of its states, to check how many a routine made.
#include "core/DemoRandom.h"

#include <cstdint>

// Number of draws (four steps each) that lead from state `from` to state `to`; `limit` when
// `to` is not reached within `limit` draws. The generator's own state is left as it was.
inline int DrawsBetween(uint32_t from, uint32_t to, int limit = 100000)
{
    const uint32_t saved = DemoRandom::state;
    DemoRandom::state = from;
    int draws = 0;
    while (DemoRandom::state != to && draws < limit) {
        DemoRandom::NextDraw();
        ++draws;
    }
    DemoRandom::state = saved;
    return draws;
}
