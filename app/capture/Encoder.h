#pragma once
// ffmpeg, which encodes a captured video from the raw frames it is fed, with the soundtrack
// when the track can go in.
#include "app/capture/Capture.h"

#include <cstdint>
#include <string>
#include <vector>

// Starts ffmpeg writing the video of `width` x `height` into `file` (the hidden name); false
// after saying why not, ffmpeg or ffprobe missing among them.
bool StartEncoder(const CaptureOptions& options, uint32_t width, uint32_t height, const std::string& file);
// Whether ffmpeg was started and not yet waited for.
bool EncoderRunning();
// Hands ffmpeg one frame of raw RGB; false once it has stopped taking them.
bool EncodeFrame(const std::vector<uint8_t>& rgb);
// Stops ffmpeg at once; what it would still encode is thrown away.
void KillEncoder();
// The same, waiting for it to end: an output that could not be opened whole.
void AbandonEncoder();
// Ends ffmpeg: told the frames are over when the run is `complete`, stopped at once when not.
// The video is whole when ffmpeg ended well and ffprobe finds `frames` frames in `file` (and the
// sound it should carry); false otherwise, after saying why unless a stop request came or the
// run was cut short (the caller says so). `refused` says ffmpeg stopped taking frames.
bool FinishEncoder(const CaptureOptions& options, const std::string& file, int64_t frames, bool complete, bool refused);
