#pragma once
// The six looks of the Frame scene, one per variant: colours, edge radius, face texture, model.
#include "platform/Graphics.h"

struct FrameLook {
    gfx::Vector4 facesColor;
    gfx::Vector4 edgeColor;
    gfx::Vector4 backgroundColors[3];  // gradient stops looking down, level, up
    float edgeRadius;
    int facesTexture;  // 1 line triangles, 2 rubber, anything else white
    int model;         // index of the model and of its camera path
};

constexpr int FrameLookCount = 6;

extern const FrameLook frameLooks[FrameLookCount];
