#pragma once
// Deterministic noise for generated textures.

namespace datagen {

// A hash of a lattice point in [0, 1].
float Hash(int x, int y, int seed);

// Smooth value noise in [0, 1] on a lattice of `cells` per unit of u and v that wraps around
// at 1 in both, so a texture made of it tiles.
float ValueNoise(float u, float v, int cells, int seed);

}  // namespace datagen
