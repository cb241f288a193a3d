#include "demo/Overlay.h"

float overlayStrength = 0.0f;

void LoadOverlay() {}
void ReleaseOverlay() {}
void DrawOverlay() {}
void DrawCredits() {}
void UpdateOverlayKeys() {}
