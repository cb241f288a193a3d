/*
 * Derives the beat, phrase and show lengths in ticks, and reads the demo time back as seconds,
 * beats and a pulse. The frequency must be set before any of these calls.
 */
#include "core/DemoClock.h"

#include <cmath>

DemoClock demoClock;

void InitBeatClock()
{
    // Fractions are cut off: 1,000,000 ticks per second give 441,176 per beat.
    demoClock.ticksPerBeat = static_cast<int64_t>(static_cast<long double>(demoClock.frequency) *
                                                  static_cast<long double>(BeatSeconds));
    demoClock.injectInterval = demoClock.ticksPerBeat;
    demoClock.phraseLength = 16 * demoClock.ticksPerBeat;
    demoClock.demoLength = demoClock.frequency * ShowSeconds;
}

double DemoSeconds()
{
    return static_cast<double>(demoClock.now) / static_cast<double>(demoClock.frequency);
}

double BeatPosition()
{
    return DemoSeconds() * static_cast<double>(BeatsPerSecond);
}

double BeatPulse()
{
    const double beat = BeatPosition();
    return std::exp(-3.0 * (beat - std::floor(beat)));
}
