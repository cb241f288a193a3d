#include "scenes/frame/FrameLook.h"

using enum FacesTexture;

// Laid out by hand: one look per two lines.
// clang-format off
const FrameLook frameLooks[FrameLookCount] = {
    {{0.0f, 0.0f, 0.0f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f},
     {{0.3f, 0.3f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}}, 0.1f, Rubber, 0},
    {{0.91f, 0.01f, 0.4f, 1.0f}, {0.18f, 0.21f, 0.51f, 1.0f},
     {{0.1f, 0.0f, 0.2f, 1.0f}, {0.1f, 0.0f, 0.2f, 1.0f}, {0.0f, 0.0f, 0.04f, 1.0f}}, 0.1f, LineTriangles, 1},
    {{0.71f, 0.65f, 0.69f, 1.0f}, {0.13f, 0.11f, 0.1f, 1.0f},
     {{0.1f, 0.1f, 0.05f, 1.0f}, {0.3f, 0.29f, 0.16f, 1.0f}, {0.3f, 0.29f, 0.3f, 1.0f}}, 0.05f, Rubber, 2},
    {{0.425f, 0.435f, 0.435f, 0.5f}, {0.65f, 0.65f, 0.62f, 1.0f},
     {{0.3f, 0.3f, 0.3f, 1.0f}, {0.27f, 0.45f, 0.79f, 1.0f}, {0.79f, 0.79f, 0.79f, 1.0f}}, 0.1f, White, 3},
    {{0.29f, 0.37f, 1.0f, 1.0f}, {0.98f, 0.3f, 0.81f, 1.0f},
     {{0.0f, 0.0f, 0.0f, 1.0f}, {0.05f, 0.05f, 0.25f, 1.0f}, {0.25f, 0.1f, 0.25f, 1.0f}}, 0.01f, LineTriangles, 4},
    {{0.35f, 0.77f, 0.37f, 1.0f}, {0.49f, 0.47f, 0.49f, 1.0f},
     {{0.0f, 0.0f, 0.0f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.4f, 0.2f, 1.0f}}, 0.02f, LineTriangles, 5},
};
// clang-format on
