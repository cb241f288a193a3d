#pragma once
#include <cstdint>
#include <string>

extern float overlayStrength;  // 0 nothing, 1 vignette, 2 black
extern uint32_t creditRow;     // current credits row; 4 = over

struct CreditLine {
    float start, end;  // demo seconds
    float x, y;        // fractions of the screen
    float dx, dy;      // change of x and y over the row's span
    const char16_t* text;
};

extern const CreditLine credits[4];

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
