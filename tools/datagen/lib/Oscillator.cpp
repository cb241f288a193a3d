#include "tools/datagen/lib/Oscillator.h"

#include <cmath>

#include "tools/datagen/lib/AudioBuffer.h"

namespace datagen {

namespace {

// Two-sample polynomial correction around a unit step at phase 0 (t and dt in cycles).
double PolyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

void Advance(double& phase, double frequency)
{
    phase += frequency / SampleRate;
    phase -= std::floor(phase);
}

}  // namespace

float SawOscillator::Next(double frequency)
{
    const double t = phase;
    const double dt = frequency / SampleRate;
    const double value = 2.0 * t - 1.0 - PolyBlep(t, dt);
    Advance(phase, frequency);
    return static_cast<float>(value);
}

float SquareOscillator::Next(double frequency, double pulseWidth)
{
    const double t = phase;
    const double dt = frequency / SampleRate;
    double falling = t - pulseWidth;
    falling -= std::floor(falling);
    // Centred on zero whatever the width, so a narrow pulse adds no offset to the mix.
    const double value = (t < pulseWidth ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(falling, dt) -
                         (2.0 * pulseWidth - 1.0);
    Advance(phase, frequency);
    return static_cast<float>(value);
}

float SineOscillator::Next(double frequency)
{
    const double value = std::sin(2.0 * Pi * phase);
    Advance(phase, frequency);
    return static_cast<float>(value);
}

float Noise::Next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
}

}  // namespace datagen
