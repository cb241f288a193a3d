#pragma once
#include <vector>

#include "tools/datagen/lib/AudioBuffer.h"

namespace datagen {

// Wet signal of a ping-pong echo: the mono sum of `input` bounces between left and right.
// `damping` is the cutoff of the low-pass inside the loop, so repeats grow darker.
StereoBuffer PingPongDelay(const StereoBuffer& input, double delaySeconds, float feedback, double damping);

// Wet signal of a small stereo plate-like reverb (parallel damped combs into all-passes).
// `size` 0..1 sets the decay, `damping` 0..1 the loss of highs per pass.
StereoBuffer Reverb(const StereoBuffer& input, float size, float damping);

// Sidechain-style ducking: the gain dips by `depth` at every trigger time and recovers over
// `recoverSeconds`, so sustained parts breathe with the kick.
void Duck(StereoBuffer& buffer, const std::vector<double>& triggerSeconds, float depth, double recoverSeconds);

// Look-ahead peak limiter: no sample of the result exceeds `ceiling` (linear). The gain falls as a
// ramp over the look-ahead before each peak and recovers over `releaseSeconds`.
void Limit(StereoBuffer& buffer, float ceiling, double lookaheadSeconds, double releaseSeconds);

}  // namespace datagen
