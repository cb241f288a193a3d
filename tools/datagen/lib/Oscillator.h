#pragma once
#include <cstdint>

namespace datagen {

// Band-limited oscillators: the polyBLEP residual smooths each step of the naive waveform, which
// keeps the aliasing of bright saws well below the audible mix.
class SawOscillator {
public:
    explicit SawOscillator(double startPhase = 0.0) : phase(startPhase) {}
    float Next(double frequency);  // -1..1

private:
    double phase;
};

class SquareOscillator {
public:
    explicit SquareOscillator(double startPhase = 0.0) : phase(startPhase) {}
    float Next(double frequency, double pulseWidth = 0.5);  // zero mean, peak-to-peak 2

private:
    double phase;
};

class SineOscillator {
public:
    float Next(double frequency);

private:
    double phase = 0.0;
};

// White noise from xorshift32: the same seed gives the same noise on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next();  // uniform -1..1

private:
    uint32_t state;
};

}  // namespace datagen
