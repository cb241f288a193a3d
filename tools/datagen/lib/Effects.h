#pragma once
#include <vector>

#include "tools/datagen/lib/AudioBuffer.h"

namespace datagen {

// The effects replace their input (a send) with the wet signal, which saves a buffer each.

// Ping-pong echo: the mono sum bounces between left and right. `damping` is the cutoff of the
// low-pass inside the loop, so repeats grow darker.
void PingPongDelay(StereoBuffer& send, double delaySeconds, float feedback, double damping);

// Small stereo plate-like reverb (parallel damped combs into all-passes). `size` 0..1 sets the
// decay, `damping` 0..1 the loss of highs per pass.
void Reverb(StereoBuffer& send, float size, float damping);

// Sidechain-style ducking: the gain dips by `depth` at every trigger time and recovers over
// `recoverSeconds`, so sustained parts breathe with the kick.
void Duck(StereoBuffer& buffer, const std::vector<double>& triggerSeconds, float depth, double recoverSeconds);

// Mid/side width: the side (half the difference of the channels) is scaled by `width`, the mid
// kept, so a mono sum stays as it was.
void Widen(StereoBuffer& buffer, float width);

// Look-ahead peak limiter: no sample of the result exceeds `ceiling` (linear). The gain falls as a
// ramp over the look-ahead before each peak and recovers over `releaseSeconds`.
void Limit(StereoBuffer& buffer, float ceiling, double lookaheadSeconds, double releaseSeconds);

}  // namespace datagen
