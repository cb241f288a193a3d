#pragma once
#include <cstdint>

// The fixed script: beat-numbered cues, the zoom pulse before every phrase boundary and the end
// of the demo at 128 seconds.
extern uint32_t timelineState;  // number of the last cue that fired; only grows

// Fires the cues that are due; true once the show is over (the scene is stopped, and the caller
// ends the program).
bool UpdateTimeline();
