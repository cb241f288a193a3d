#pragma once
// A 128 x 128 stable-fluids solver on a torus: implicit diffusion by relaxation, pressure
// projection and semi-Lagrangian advection. Three dye channels ride on the velocity field.
// Fields are row-major: cell (row r, column c) is element r x N + c; columns run along x.
#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t FluidGridSize = 128;
constexpr int32_t FluidCellCount = FluidGridSize * FluidGridSize;

struct FluidSolver {
    int32_t gridSize = FluidGridSize;
    float timeStep = 0.0f;  // seconds per step
    float densityDiffusion = 0.0f;
    float viscosity = 0.0f;
    std::vector<float> dyeScratch;
    std::vector<float> dyeRed, dyeGreen, dyeBlue;  // nominally 0 .. 1
    std::vector<float> velocityX, velocityY;       // a step moves samples N x dt x velocity cells
    std::vector<float> velocityXPrev, velocityYPrev;
    bool colourToggle = true;  // the next splat is coloured
};

// timeStep = stepTicks / demoClock.frequency; every field starts at zero.
std::unique_ptr<FluidSolver> CreateFluidSolver(int64_t stepTicks, float densityDiffusion, float viscosity);
void DestroyFluidSolver(std::unique_ptr<FluidSolver>& solver);  // harmless when already gone

// One time step: velocity first, then red, green and blue.
void StepFluid(FluidSolver& solver);

// Four Gauss-Seidel sweeps in place: x = ((sum of the four neighbours) x a + x0) / c.
void LinearSolve(float* x, const float* x0, float a, float c);
// Removes most of the divergence of (u, v); p and div are scratch.
void Project(float* u, float* v, float* p, float* div);
// Carries d0 into d along (u, v) over one step of timeStep seconds.
void Advect(float* d, const float* d0, const float* u, const float* v, float timeStep);
