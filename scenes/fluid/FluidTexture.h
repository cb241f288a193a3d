#pragma once
// The dye fields as a 128 x 128 X8R8G8B8 texture.
#include "platform/Graphics.h"
#include "scenes/fluid/FluidSolver.h"

#include <cstdint>

// 0 .. 1 to 0 .. 255, clamped, rounded to nearest with ties to even.
uint8_t DyeToByte(float value);

// Refills the whole texture (discarding its old contents) from the red, green and blue dye.
void UploadFluidTexture(gfx::Texture& texture, const FluidSolver& solver);
