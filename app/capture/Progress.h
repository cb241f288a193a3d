#pragma once
// The capture's progress on stderr: a bar on the terminal's last line (or a line every few
// seconds when stderr is not a terminal), and the figures of the whole run at its end.
#include <cstdint>
#include <string>

// A new run of `totalFrames` frames.
void StartProgress(int64_t totalFrames);
// The figures count from the first frame handed over: this is called as each is, and only the
// first call starts the clock.
void StartFigures();
// Time spent handing frames over (waiting on ffmpeg, or writing PNGs), which the figures tell
// apart from the rendering.
void CountHandOver(double seconds);
// One more frame delivered, in order.
void CountFrameWritten();
int64_t FramesWritten();
// Ends the bar's line, so that a message after it starts on a line of its own.
void BreakProgressLine();
// The last line of a capture into `path` that succeeded.
void ReportCaptured(const std::string& path);
