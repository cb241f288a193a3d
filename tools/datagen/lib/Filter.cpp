/*
 * Turns cutoff frequencies into coefficients and runs the two-integrator filter step; SetCutoff
 * leaves the integrator state alone, so a voice can be retuned between samples while it sounds.
 */
#include "tools/datagen/lib/Filter.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/lib/AudioBuffer.h"

namespace datagen {

void StateVariableFilter::SetCutoff(double hertz, double q)
{
    // The upper clamp keeps the tangent's argument at 0.45 pi or less, short of its pole at half
    // pi.
    const double g = std::tan(Pi * std::clamp(hertz, 10.0, 0.45 * SampleRate) / SampleRate);
    const double damping = 1.0 / q;
    const double b1 = 1.0 / (1.0 + g * (g + damping));
    k = static_cast<float>(damping);
    a1 = static_cast<float>(b1);
    a2 = static_cast<float>(g * b1);
    a3 = static_cast<float>(g * g * b1);
}

StateVariableFilter::Output StateVariableFilter::Process(float input)
{
    const float v3 = input - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, input - k * v1 - v2};
}

void OnePoleLowPass::SetCutoff(double hertz)
{
    coefficient = static_cast<float>(1.0 - std::exp(-2.0 * Pi * hertz / SampleRate));
}

}  // namespace datagen
