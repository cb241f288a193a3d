/*
 * Turns a stretch of a stereo track, given in seconds, into level, balance and pitch figures. The
 * times become frame numbers clamped to the track; loudness and band levels then run each channel
 * through a chain of filters that starts early and settles, while correlation, pitch and sample
 * peak read the samples directly. The true peak covers the whole track and builds on the sample
 * peak. Filter chains are passed by value, so each channel starts from cleared history and nothing
 * carries over between calls.
 */
#include "tests/tools/datagen/AudioMeasures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audio {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double WarmUpSeconds = 0.5;  // filters run this long before a range, so it starts settled

// A second-order filter that remembers its last two inputs and outputs, so one instance can serve
// only one channel at a time. Coefficients are scaled for a leading a0 of 1; the defaults pass the
// input through unchanged.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double Process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, x2 would receive the new input.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Biquad Butterworth(double cutoff, int rate, bool highPass)
{
    // The tangent warps the cutoff in advance, so the digital filter is 3 dB down exactly there.
    // The cutoff must stay below half the rate. The low-pass has gain 1 at 0 Hz, the high-pass at
    // half the rate.
    const double k = std::tan(Pi * cutoff / rate);
    const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
    Biquad f;
    f.b0 = highPass ? norm : k * k * norm;
    f.b1 = highPass ? -2.0 * f.b0 : 2.0 * f.b0;
    f.b2 = f.b0;
    f.a1 = 2.0 * (k * k - 1.0) * norm;
    f.a2 = (1.0 - std::sqrt(2.0) * k + k * k) * norm;
    return f;
}

// The two stages of BS.1770's K-weighting, designed for any rate from their analogue prototypes:
// a high shelf of +4 dB around 1.7 kHz, then a high-pass at 38 Hz.
std::vector<Biquad> KWeighting(int rate)
{
    Biquad shelf;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(Pi * f0 / rate);
        // vh is the shelf's gain at the top, about 1.585 for 4 dB, and vb, close to its square
        // root, shapes the slope. At 0 Hz the gain is 1.
        const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    Biquad highPass;
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(Pi * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        // Unlike the shelf's, this numerator is not divided by a0, as in the standard's own table;
        // the gain far above the corner is therefore a0, about 1.005 at 48 kHz.
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
    return {shelf, highPass};
}

struct Range {
    size_t warmUp, begin, end;  // frames: filtering starts at warmUp, measuring at begin
};

Range FramesOf(const Stereo& track, double begin, double end)
{
    const auto frame = [&](double seconds) {
        // Negative times become 0 before the cast, which is undefined for a negative double. At
        // 44100 Hz a range from 0.2 s begins at frame 8820 and warms up from frame 0, with less
        // than the full half second. Callers keep begin <= end, as lengths are unsigned
        // differences.
        return std::min(track.Frames(), static_cast<size_t>(std::max(0.0, seconds) * track.rate));
    };
    return {frame(begin - WarmUpSeconds), frame(begin), frame(end)};
}

// Mean square of one channel of [range.begin, range.end) after the chain of filters.
std::vector<double> Filtered(const Stereo& track, int channel, const Range& range, std::vector<Biquad> chain)
{
    // Holds the filtered samples themselves, one per measured frame; squaring and averaging are
    // left to the callers.
    std::vector<double> out;
    out.reserve(range.end - range.begin);
    for (size_t i = range.warmUp; i < range.end; ++i) {
        double x = track.samples[2 * i + channel];
        for (Biquad& f : chain)
            x = f.Process(x);
        // Warm-up frames have passed through the filters by now, but their output is dropped.
        if (i >= range.begin)
            out.push_back(x);
    }
    return out;
}

double ToDb(double meanSquare)
{
    return meanSquare > 0.0 ? 10.0 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

double StereoRmsDb(const Stereo& track, const Range& range, const std::vector<Biquad>& chain)
{
    double sum = 0.0;
    size_t count = 0;
    for (int channel = 0; channel < 2; ++channel)
        for (double x : Filtered(track, channel, range, chain)) {
            sum += x * x;
            ++count;
        }
    // The count takes in both channels, so a full-scale sine in both gives 2 * 1/2 = 1, or 0 dB,
    // and in one alone about -3 dB. An empty range gives -inf.
    return ToDb(count ? 2.0 * sum / static_cast<double>(count) : 0.0);  // a sine's mean square is 1/2
}

}  // namespace

double Loudness(const Stereo& track, double begin, double end)
{
    const Range range = FramesOf(track, begin, end);
    const std::vector<double> left = Filtered(track, 0, range, KWeighting(track.rate));
    const std::vector<double> right = Filtered(track, 1, range, KWeighting(track.rate));
    // At 44100 Hz a block is 17640 frames and a hop 4410, so one second holds 7 blocks. Below 0.4
    // s there is none, and the result is -inf.
    const size_t block = static_cast<size_t>(0.4 * track.rate), hop = block / 4;
    std::vector<double> powers;  // the mean square of each block, both channels summed
    for (size_t start = 0; start + block <= left.size(); start += hop) {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i)
            sum += left[i] * left[i] + right[i] * right[i];
        // Dividing by frames, not samples, adds the channels' powers: the same signal in both
        // reads 3 dB above one alone.
        powers.push_back(sum / static_cast<double>(block));
    }
    const auto lufs = [](double power) { return -0.691 + ToDb(power); };
    const auto gatedMean = [&](double gate) {
        double sum = 0.0;
        size_t count = 0;
        for (double p : powers)
            if (lufs(p) > gate) {
                sum += p;
                ++count;
            }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    // The first pass drops blocks at or below -70, the second those 10 below the mean of the rest.
    // With equal numbers of blocks at -20 and -50 the mean is about -23 and the gate -33, so the
    // result is -20. If nothing passes, the relative gate is -inf and max keeps -70.
    const double relativeGate = lufs(gatedMean(-70.0)) - 10.0;
    return lufs(gatedMean(std::max(-70.0, relativeGate)));
}

BandLevels Bands(const Stereo& track, double begin, double end)
{
    const Range range = FramesOf(track, begin, end);
    const auto low = [&](double cutoff) {
        // Two equal second-order stages in series make the slope fourth-order and put the level 6
        // dB down at the cutoff.
        return std::vector<Biquad>{Butterworth(cutoff, track.rate, false), Butterworth(cutoff, track.rate, false)};
    };
    const auto high = [&](double cutoff) {
        return std::vector<Biquad>{Butterworth(cutoff, track.rate, true), Butterworth(cutoff, track.rate, true)};
    };
    std::vector<Biquad> mid = high(150.0);
    for (const Biquad& f : low(2500.0))
        mid.push_back(f);
    return {StereoRmsDb(track, range, low(150.0)), StereoRmsDb(track, range, mid),
            StereoRmsDb(track, range, high(2500.0))};
}

double Correlation(const Stereo& track, double begin, double end)
{
    const Range range = FramesOf(track, begin, end);
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (size_t i = range.begin; i < range.end; ++i) {
        const double l = track.samples[2 * i], r = track.samples[2 * i + 1];
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }
    // A silent channel would divide by zero, so it reads as uncorrelated.
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt(ll * rr) : 0.0;
}

std::array<double, 12> PitchClasses(const Stereo& track, double begin, double end)
{
    const Range range = FramesOf(track, begin, end);
    const size_t n = range.end - range.begin;
    std::vector<double> windowed(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t frame = range.begin + i;
        // Fading both ends to zero keeps the cut edges of the range from leaking energy into other
        // notes.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * Pi * static_cast<double>(i) / static_cast<double>(n));
        windowed[i] = hann * 0.5 * (track.samples[2 * frame] + track.samples[2 * frame + 1]);
    }
    std::array<double, 12> classes{};
    for (int note = 40; note <= 88; ++note) {  // Goertzel at the note's frequency
        // Note 69 is A at 440 Hz and 12 notes double the frequency, so 81 is 880 Hz; 69 % 12 = 9
        // puts both in class A.
        const double w = 2.0 * Pi * 440.0 * std::pow(2.0, (note - 69) / 12.0) / track.rate;
        const double coefficient = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        for (double x : windowed) {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The last two states give the squared magnitude at this frequency without computing its
        // phase.
        classes[note % 12] += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    }
    double norm = 0.0;
    for (double c : classes)
        norm += c * c;
    // Silence stays all zeros instead of being divided by zero.
    if (norm > 0.0)
        for (double& c : classes)
            c /= std::sqrt(norm);
    return classes;
}

double SamplePeak(const Stereo& track, double begin, double end)
{
    const Range range = FramesOf(track, begin, end);
    float peak = 0.0f;
    for (size_t i = 2 * range.begin; i < 2 * range.end; ++i)
        peak = std::max(peak, std::fabs(track.samples[i]));
    // Silence gives -inf, which TruePeak turns back into a peak of 0.
    return 20.0 * std::log10(peak);
}

double TruePeak(const Stereo& track)
{
    // Windowed-sinc interpolation at the three points between two samples. Only where a sample
    // comes within 4 dB of the sample peak can the wave between samples exceed it (a full-scale
    // sine at a quarter of the rate, sampled 45 degrees off its crest, is 3 dB above its samples).
    constexpr int Taps = 16;  // each side
    double kernel[3][2 * Taps];
    for (int phase = 1; phase <= 3; ++phase)
        for (int k = 0; k < 2 * Taps; ++k) {
            // The phase is a fraction, so x is never 0 and the sinc never 0/0. Distances run from
            // -15.75 to 15.75, inside the window's 16.
            const double x = (k - Taps + 1) - phase / 4.0;  // sample k's distance from the point
            const double sinc = std::sin(Pi * x) / (Pi * x);
            const double window = 0.5 + 0.5 * std::cos(Pi * x / Taps);
            kernel[phase - 1][k] = sinc * window;
        }
    const double samplePeak = std::pow(10.0, SamplePeak(track, 0.0, track.Frames() / double(track.rate)) / 20.0);
    const double threshold = samplePeak * std::pow(10.0, -4.0 / 20.0);
    // Starting here means the result is never below the sample peak, even when no point is
    // interpolated.
    double peak = samplePeak;
    const size_t frames = track.Frames();
    for (int channel = 0; channel < 2; ++channel) {
        const auto at = [&](size_t i) { return static_cast<double>(track.samples[2 * i + channel]); };
        // The bounds keep all 32 taps inside the track: at i = 15 the first tap reads sample 0.
        // Points nearer the ends are not interpolated, and a track under 32 frames returns its
        // sample peak.
        for (size_t i = Taps - 1; i + Taps < frames; ++i) {
            // The points between sample i and i + 1.
            if (std::fabs(at(i)) < threshold && std::fabs(at(i + 1)) < threshold)
                continue;
            for (const double(&weights)[2 * Taps] : kernel) {
                double value = 0.0;
                for (int k = 0; k < 2 * Taps; ++k)
                    value += weights[k] * at(i + 1 + k - Taps);
                peak = std::max(peak, std::fabs(value));
            }
        }
    }
    return 20.0 * std::log10(peak);
}

}  // namespace audio
