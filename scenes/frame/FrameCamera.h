#pragma once
// The camera path of each Frame model: where the eye is at demo time t and how the world turns.
#include "core/Matrix.h"

struct FrameCamera {
    Vec3 eye;
    Vec3 direction;
    Vec3 up;
    gfx::Matrix world;
};

FrameCamera FrameCameraAt(int model, double t);
