#include "core/DemoRandom.h"

#include <cstring>

namespace DemoRandom {

uint32_t state = Seed;

static uint32_t Step()
{
    state = state * 196314165u + 907633515u;
    return state;
}

uint32_t NextDraw()
{
    uint32_t draw = 0;
    for (int i = 0; i < 4; ++i)
        draw = (draw << 8) | (Step() >> 24);
    return draw;
}

uint32_t NextBool()
{
    return NextDraw() >= 0x7FFFFFFFu ? 1u : 0u;
}

float NextFloat()
{
    // B1 is drawn and dropped; B2's top bit lands on an exponent bit that is already set.
    const uint32_t bits = 0x3F800000u | (NextDraw() & 0x00FFFFFFu);
    float oneToTwo;
    std::memcpy(&oneToTwo, &bits, sizeof oneToTwo);
    return static_cast<float>(static_cast<double>(oneToTwo) - 1.0);
}

uint32_t NextBelow(uint32_t n)
{
    return NextDraw() % n;
}

uint32_t NextInRange(uint32_t end, uint32_t first)
{
    return first + NextDraw() % (end - first);
}

}  // namespace DemoRandom
