#include "scenes/fluid/FluidTexture.h"

#include <cmath>

uint8_t DyeToByte(float value)
{
    // Written so that NaN lands on 0. lrint rounds half to even as nearbyint does, but at the
    // speed of one instruction in every C library (MinGW's nearbyint costs thirty times more).
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>(std::lrint(clamped * 255.0f));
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
            texel[0] = DyeToByte(solver.dyeBlue[i]);
            texel[1] = DyeToByte(solver.dyeGreen[i]);
            texel[2] = DyeToByte(solver.dyeRed[i]);
            texel[3] = 255;
            texel += 4;
        }
        rowBytes += locked.pitch;
    }
    texture.UnlockRect(0);
}
