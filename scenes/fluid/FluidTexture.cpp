#include "scenes/fluid/FluidTexture.h"

uint8_t DyeToByte(float value)
{
    // Written so that NaN lands on 0. Adding 1.5 * 2^23 and taking it away again rounds to a
    // whole number, half to even, as nearbyint does (the floats from 2^23 to 2^24 are the whole
    // numbers), without a call into the C library: MinGW's lrint costs four times glibc's, its
    // nearbyint thirty.
    constexpr float Round = 12582912.0f;
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>((clamped * 255.0f + Round) - Round);
}

void UploadFluidTexture(gfx::Texture& texture, const FluidSolver& solver)
{
    gfx::LockedRect locked;
    if (!texture.LockRect(0, locked, gfx::LockDiscard))
        return;
    auto* rowBytes = static_cast<uint8_t*>(locked.bits);
    for (int32_t r = 0; r < FluidGridSize; ++r) {
        uint8_t* texel = rowBytes;
        for (int32_t c = 0; c < FluidGridSize; ++c) {
            const int32_t i = r * FluidGridSize + c;
            // X8R8G8B8 lies in memory as blue, green, red, then the unused byte.
            texel[0] = DyeToByte(solver.dyeBlue[i]);
            texel[1] = DyeToByte(solver.dyeGreen[i]);
            texel[2] = DyeToByte(solver.dyeRed[i]);
            texel[3] = 255;
            texel += 4;
        }
        // The pitch can exceed 128 x 4 bytes, so rows advance by it.
        rowBytes += locked.pitch;
    }
    texture.UnlockRect(0);
}
