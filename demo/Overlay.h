#pragma once

extern float overlayStrength;  // 0 nothing, 1 vignette, 2 black

void LoadOverlay();
void ReleaseOverlay();
void DrawOverlay();
void DrawCredits();
void UpdateOverlayKeys();
