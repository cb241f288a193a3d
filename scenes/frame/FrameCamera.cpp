/*
 * Works out eye, view direction, up vector and world rotation from the model index and the time
 * alone, so any moment can be asked for in any order. Directions are not normalised here.
 */
#include "scenes/frame/FrameCamera.h"

#include <cmath>

namespace {

float Sin(double a)
{
    return static_cast<float>(std::sin(a));
}
float Cos(double a)
{
    return static_cast<float>(std::cos(a));
}

}  // namespace

FrameCamera FrameCameraAt(int model, double t)
{
    // Added to the up vector's x, this rolls the camera by up to about 5.7 degrees to either side.
    const float sway = 0.1f * Sin(2.2 * t);
    const float time = static_cast<float>(t);
    switch (model) {
    case 0: return {{6.0f, 1.5f * Sin(2.2 * t), 0.0f}, {0.0f, 0.0f, 1.0f}, {sway, 1.0f, 0.0f}, RotationY(time)};
    case 1: return {{4.0f, -3.0f, -4.0f}, {0.0f, 2.0f, 4.0f}, {sway, 1.0f, 0.0f}, RotationY(time)};
    case 2: {
        // The eye's z runs between -10 and -6; subtracting the eye from a fixed target keeps that
        // target in the centre.
        const Vec3 eye{2.0f, 6.0f, 2.0f * Sin(2.0 * t) - 8.0f};
        return {eye, Vec3{2.0f, 4.0f, 0.0f} - eye, {0.0f, 1.0f, 0.0f}, RotationY(time)};
    }
    case 3: {
        // Circles the needles at height 8, swinging between 9 and 15 units from the axis.
        const double a = 2.2 * t;
        const float r = 3.0f * Cos(2.0 * a) + 12.0f;
        const Vec3 eye{r * Cos(a), 8.0f, r * Sin(a)};
        return {eye, Vec3{0.0f, 5.0f, 0.0f} - eye, {sway, 1.0f, 0.0f}, Identity()};
    }
    case 4: {
        const double a = 2.2 * t;
        const Vec3 eye{1.5f * Cos(a), 1.5f + Sin(3.0 * t), 1.5f * Sin(a)};
        return {eye, Vec3{0.5f, 0.0f, 0.0f} - eye, {0.0f, 1.0f, 0.0f}, RotationY(static_cast<float>(a))};
    }
    // Takes model 5 and any other index, so every call returns a camera.
    default: {
        const Vec3 eye{2.5f * Cos(t), 1.5f + Sin(3.0 * t), 2.5f * Sin(t)};
        return {eye, Vec3{0.5f, 0.0f, 0.0f} - eye, {0.0f, 1.0f, 0.0f}, RotationY(time)};
    }
    }
}
