#pragma once
// Where a frame's time goes, for the benchmark's split: while the split is on, each mark waits
// until the driver has finished what was drawn since the previous mark and books that time to
// the stage it names. While it is off (the show, a capture, the ordinary benchmark), a mark
// costs one branch and waits for nothing.
#include <vector>

enum class StageGroup {
    Update,   // the frame's CPU work after drawing: timeline, scenes' animation, music
    Scene,    // the scene's own drawing; named parts of it besides
    Overlay,  // overlay and credits
    Chain,    // one pass of the post-processing chain
};

struct StageTime {
    StageGroup group;
    const char* name;  // a string literal
    double ms;
};

void SetStageTiming(bool on);
// Starts a frame's split: the previous stages are dropped and the clock starts.
void BeginStages();
void MarkStage(StageGroup group, const char* name);
const std::vector<StageTime>& FrameStages();
