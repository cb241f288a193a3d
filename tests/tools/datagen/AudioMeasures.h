#pragma once
// Level measures of a decoded stereo track, as a mastering engineer reads them.
#include <array>
#include <cstddef>
#include <vector>

namespace audio {

// Interleaved float stereo at `rate` Hz.
struct Stereo {
    std::vector<float> samples;
    int rate = 44100;
    size_t Frames() const { return samples.size() / 2; }
};

// Gated loudness of [begin, end) seconds after ITU-R BS.1770: K-weighted, 400 ms blocks every
// 100 ms, absolute gate at -70 LUFS and relative gate 10 LU under the ungated mean. LUFS;
// -inf when no block passes.
double Loudness(const Stereo& track, double begin, double end);

// Levels of the three bands a mix is balanced in, as RMS in dB against a full-scale sine (so a
// full-scale sine reads 0): under 150 Hz, 150 Hz to 2.5 kHz, above 2.5 kHz (fourth-order
// Butterworth splits).
struct BandLevels {
    double low, mid, high;
};
BandLevels Bands(const Stereo& track, double begin, double end);

// What a correlation meter reads over [begin, end) seconds: the channels' cross-product over
// their energies, 1 for mono, 0 for unrelated channels, -1 for one channel inverted.
double Correlation(const Stereo& track, double begin, double end);

// How strongly each of the twelve pitch classes (C = 0) sounds in [begin, end) seconds of the mono
// sum: the energy at every equal-tempered note from E2 to E6, Hann-windowed over the whole range,
// summed per pitch class; unit length, so that two ranges compare by their dot product.
std::array<double, 12> PitchClasses(const Stereo& track, double begin, double end);

// Highest absolute sample of either channel in [begin, end) seconds, in dBFS.
double SamplePeak(const Stereo& track, double begin, double end);

// Peak of the signal between the samples too (4x oversampled, as BS.1770 does), in dBTP.
double TruePeak(const Stereo& track);

}  // namespace audio
