#pragma once
#include <cstdint>

// What the overlay and the credits keep between frames.
struct OverlayState {
    float overlayStrength = 0.0f;  // 0 nothing, 1 vignette, 2 black
    uint32_t creditRow = 0;        // current credits row; only grows
};

extern OverlayState overlay;

constexpr uint32_t CreditsOver = 4;  // creditRow once the last of the four rows has ended

// Where and how the current credits row is drawn at demo time t.
struct CreditPlacement {
    bool visible = false;
    const char16_t* text = nullptr;
    float px = 0.0f, py = 0.0f;  // anchor in pixels
    uint32_t alpha = 0;
};

void LoadOverlay();
void ReleaseOverlay();
void DrawOverlay();
void DrawCredits();
void UpdateOverlayKeys();
CreditPlacement PlaceCredits(float t);  // advances creditRow
void ApplyOverlayKeys(bool zHeld, bool xHeld, float dt);
