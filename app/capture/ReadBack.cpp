#include "app/capture/ReadBack.h"

#include "core/DemoClock.h"
#include "core/Settings.h"
#include "platform/Window.h"

#include <deque>
#include <vector>

namespace {

// Pictures read back at once: the driver copies one aside while the next ones are drawn.
constexpr size_t CaptureReadsInFlight = 2;

bool opened = false;
std::vector<uint8_t> rgb;
std::deque<int64_t> reads;  // frames whose pixels the driver is still copying aside

bool WriteOldestRead()
{
    platform::FinishReadBack(*device, rgb);
    const int64_t index = reads.front();
    reads.pop_front();
    return WriteCaptureFrame(index, rgb);
}

}  // namespace

bool OpenFrameCapture(const CaptureOptions& options, uint32_t width, uint32_t height)
{
    reads.clear();
    const int64_t end = EndCaptureFrame(options);
    const int64_t last = end >= 0 ? end : int64_t(options.rate) * ShowSeconds;
    opened = OpenCaptureOutput(options, width, height, last - FirstCaptureFrame(options));
    return opened;
}

bool FrameCaptureOpen()
{
    return opened;
}

CaptureTurn CaptureFrame(const CaptureOptions& options, int64_t index)
{
    if (index < FirstCaptureFrame(options))
        return CaptureTurn::Going;
    const int64_t end = EndCaptureFrame(options);
    if (end >= 0 && index >= end)
        return CaptureTurn::Going;
    platform::StartReadBack(*device);
    reads.push_back(index);
    // A page that takes the frames gets each at once: its pixels are read synchronously anyway.
    const size_t inFlight = platform::HostTakesFrames() ? 0 : CaptureReadsInFlight;
    if (reads.size() > inFlight && !WriteOldestRead())
        return CaptureTurn::Failed;
    return end >= 0 && index + 1 >= end ? CaptureTurn::RangeDone : CaptureTurn::Going;
}

bool CloseFrameCapture(const CaptureOptions& options, bool complete)
{
    if (!opened)
        return false;
    opened = false;
    while (complete && !reads.empty())
        complete = WriteOldestRead();
    reads.clear();
    return CloseCaptureOutput(options, complete);
}
