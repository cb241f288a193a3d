#pragma once
// The capture as the frame loop drives it: opened before anything is drawn, handed each picture
// the device has composed, closed when the loop ends. The pictures are read back from the driver
// a few frames behind the drawing, so that neither waits on the other.
#include "app/capture/Capture.h"

#include <cstdint>

// Opens the output for the frames of `options`' range at the picture's size, so that a missing
// encoder or a target another capture holds ends the run at once; false after saying why not.
bool OpenFrameCapture(const CaptureOptions& options, uint32_t width, uint32_t height);
bool FrameCaptureOpen();

enum class CaptureTurn {
    Going,
    RangeDone,  // the range's last frame is read: nothing after it is written
    Failed,     // the output failed, after saying why
};
// The picture just composed, which shows frame `index`: read back when the range holds it.
CaptureTurn CaptureFrame(const CaptureOptions& options, int64_t index);
// Closes the output: when `complete`, the pictures still being read back go out first and the
// output is put in place; otherwise it is thrown away. Nothing when none is open; false when the
// output is not whole.
bool CloseFrameCapture(const CaptureOptions& options, bool complete);
