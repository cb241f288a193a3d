#pragma once
#include <cstdint>

// The one program-wide generator. Every scene draws from it in a fixed order, so the order of
// calls is part of what each scene shows. Main thread only.
namespace DemoRandom {

constexpr uint32_t Seed = 0xDEADC0DEu;

extern uint32_t state;

uint32_t NextDraw();                           // one draw: four steps, top bytes packed
uint32_t NextBool();                           // 0 or 1
float NextFloat();                             // [0, 1), 23 bits
uint32_t NextBelow(uint32_t n);                // [0, n)
uint32_t NextInRange(uint32_t hi, uint32_t lo); // [lo, hi): the upper bound comes first

}  // namespace DemoRandom
