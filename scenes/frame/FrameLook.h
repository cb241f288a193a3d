#pragma once
// The six looks of the Frame scene, one per variant: colours, edge radius, face texture, model.
#include <cstdint>

#include "platform/Graphics.h"

// The texture the faces are drawn with.
enum class FacesTexture : int32_t {
    White = 0,  // as is any value other than the two below
    LineTriangles = 1,
    Rubber = 2,
};

struct FrameLook {
    gfx::Vector4 facesColor;
    gfx::Vector4 edgeColor;
    gfx::Vector4 backgroundColors[3];  // gradient stops looking down, level, up
    float edgeRadius;
    FacesTexture facesTexture;
    int model;  // index of the model and of its camera path
};

constexpr int FrameLookCount = 6;

extern const FrameLook frameLooks[FrameLookCount];
