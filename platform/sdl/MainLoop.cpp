#include "platform/Window.h"

namespace platform {

int RunMainLoop(std::function<bool()> turn, std::function<int()> finish)
{
    while (turn()) {
    }
    return finish();
}

void ReportLoading(size_t, size_t) {}

bool HostHoldsShow()
{
    return false;
}

void OfferLookProbe(LookProbe) {}

// Frames captured on the desktop go to files or to ffmpeg: no host takes them.
bool HostTakesFrames()
{
    return false;
}

bool HandFrameToHost(int64_t, uint32_t, uint32_t, const std::vector<uint8_t>&)
{
    return false;
}

}  // namespace platform
