/*
 * Computes pan gains and mixes or scales stereo buffers in place, without clipping the sums.
 */
#include "tools/datagen/lib/AudioBuffer.h"

#include <algorithm>
#include <cmath>

namespace datagen {

void PanGains(float pan, float& leftGain, float& rightGain)
{
    // Maps pan to 0..Pi/2. At the centre cos and sin are both 0.7071, and sqrt(2) lifts them to 1.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * Pi / 4.0;
    leftGain = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
    rightGain = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
}

void StereoBuffer::Mix(const StereoBuffer& other, float gain)
{
    // Frames past the shorter buffer stay unchanged.
    const size_t n = std::min(Frames(), other.Frames());
    for (size_t i = 0; i < n; ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

void StereoBuffer::Scale(float gain)
{
    for (size_t i = 0; i < Frames(); ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

}  // namespace datagen
