#pragma once
#include <cstdint>

// The fixed script: beat-numbered cues, the zoom pulse before every phrase boundary and the end
// of the demo at 128 seconds.
struct TimelineState {
    uint32_t timelineState = 0;  // number of the last cue that fired; only grows
};

extern TimelineState timeline;

// Cue numbers go up by this much from one section of the show to the next (a scene run counts in
// thousands, a new look of it in half thousands); the Circle's restarts stay below it.
constexpr uint32_t CueSectionStep = 500;

// Fires the cues that are due; true once the show is over (the scene is stopped, and the caller
// ends the program).
bool UpdateTimeline();
