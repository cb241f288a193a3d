#pragma once
#include <cstdint>

// The one program-wide generator. Every scene draws from it in a fixed order, so the order of
// calls is part of what each scene shows. Main thread only.
namespace DemoRandom {

constexpr uint32_t Seed = 0xDEADC0DEu;

extern uint32_t state;

uint32_t NextDraw();             // one draw: four steps, top bytes packed
uint32_t NextBool();             // 0 or 1
float NextFloat();               // [0, 1), 23 bits
uint32_t NextBelow(uint32_t n);  // [0, n)
// [first, end); the exclusive end is the first argument.
uint32_t NextInRange(uint32_t end, uint32_t first);

}  // namespace DemoRandom
