#pragma once
#include <cstddef>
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

// A rehearsal: the first frame of a section (look 0 is the opening, before the first cue) drawn
// off-screen while the show loads, so that the driver has built the shader variants each look
// needs before the show reaches it. Everything the look changes is put back: the show after a
// rehearsal is the same frame for frame, from the opening scene.
size_t RehearsalLookCount();
void RehearseLook(size_t look);
// The same in parts, for drawing a look several times: BeginLook sets it up, each DrawLookFrame
// draws one more frame of it, EndLook puts everything back.
void BeginLook(size_t look);
void DrawLookFrame();
void EndLook();
// The look whose frames cost the most (the blurred night landscape); the browser times it to
// choose a picture size.
size_t DearestLook();
