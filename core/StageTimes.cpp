/*
 * Splits a frame into named stages: BeginStages starts the clock, MarkStage closes the stage just
 * finished, and FrameStages is read before the next BeginStages clears the list.
 */
#include "core/StageTimes.h"

#include "core/Settings.h"
#include "platform/Window.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

bool timing = false;
Clock::time_point last;
std::vector<StageTime> stages;

}  // namespace

void SetStageTiming(bool on)
{
    timing = on;
    stages.clear();
    stages.reserve(32);
}

void BeginStages()
{
    stages.clear();
    if (timing && device)
        platform::FinishDrawing(*device);
    last = Clock::now();
}

void MarkStage(StageGroup group, const char* name)
{
    if (!timing)
        return;
    // Wait before reading the clock, or pending drawing would be booked to a later stage.
    if (device)
        platform::FinishDrawing(*device);
    const Clock::time_point now = Clock::now();
    stages.push_back({group, name, std::chrono::duration<double, std::milli>(now - last).count()});
    last = now;
}

const std::vector<StageTime>& FrameStages()
{
    return stages;
}
