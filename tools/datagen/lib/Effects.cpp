#include "tools/datagen/lib/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "tools/datagen/lib/Filter.h"

namespace datagen {

namespace {

// Fixed-length delay line read one full length behind the write position.
class DelayLine {
public:
    explicit DelayLine(size_t length) : samples(std::max<size_t>(1, length), 0.0f) {}
    float Read() const { return samples[position]; }
    void Write(float value)
    {
        samples[position] = value;
        position = (position + 1) % samples.size();
    }

private:
    std::vector<float> samples;
    size_t position = 0;
};

class Comb {
public:
    Comb(size_t length, float feedback, float damping) : line(length), feedback(feedback), damping(damping) {}
    float Process(float input)
    {
        const float out = line.Read();
        store = out * (1.0f - damping) + store * damping;
        line.Write(input + store * feedback);
        return out;
    }

private:
    DelayLine line;
    float feedback, damping;
    float store = 0.0f;
};

class AllPass {
public:
    explicit AllPass(size_t length) : line(length) {}
    float Process(float input)
    {
        const float delayed = line.Read();
        line.Write(input + delayed * 0.5f);
        return delayed - input;
    }

private:
    DelayLine line;
};

}  // namespace

StereoBuffer PingPongDelay(const StereoBuffer& input, double delaySeconds, float feedback, double damping)
{
    StereoBuffer wet(input.Frames());
    const size_t length = static_cast<size_t>(std::llround(delaySeconds * SampleRate));
    DelayLine left(length), right(length);
    OnePoleLowPass toneL, toneR;
    toneL.SetCutoff(damping);
    toneR.SetCutoff(damping);
    for (size_t i = 0; i < input.Frames(); ++i) {
        const float outL = left.Read(), outR = right.Read();
        const float mono = 0.5f * (input.left[i] + input.right[i]);
        // Left feeds right and right feeds left: each repeat changes side.
        left.Write(mono + toneR.Process(outR) * feedback);
        right.Write(toneL.Process(outL) * feedback);
        wet.left[i] = outL;
        wet.right[i] = outR;
    }
    return wet;
}

StereoBuffer Reverb(const StereoBuffer& input, float size, float damping)
{
    static constexpr std::array<size_t, 8> combLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<size_t, 4> allPassLengths = {556, 441, 341, 225};
    constexpr size_t stereoSpread = 23;
    const float feedback = 0.7f + 0.28f * size;
    const float loss = 0.4f * damping;

    StereoBuffer wet(input.Frames());
    for (int side = 0; side < 2; ++side) {
        const size_t offset = side ? stereoSpread : 0;
        std::vector<Comb> combs;
        for (size_t length : combLengths)
            combs.emplace_back(length + offset, feedback, loss);
        std::vector<AllPass> allPasses;
        for (size_t length : allPassLengths)
            allPasses.emplace_back(length + offset);
        std::vector<float>& out = side ? wet.right : wet.left;
        for (size_t i = 0; i < input.Frames(); ++i) {
            const float in = 0.015f * (input.left[i] + input.right[i]);
            float sum = 0.0f;
            for (Comb& comb : combs)
                sum += comb.Process(in);
            for (AllPass& allPass : allPasses)
                sum = allPass.Process(sum);
            out[i] = sum;
        }
    }
    return wet;
}

void Duck(StereoBuffer& buffer, const std::vector<double>& triggerSeconds, float depth, double recoverSeconds)
{
    std::vector<float> gain(buffer.Frames(), 1.0f);
    const size_t dip = SampleRate / 500;  // 2 ms down, so the dip itself does not click
    for (double trigger : triggerSeconds) {
        const size_t at = static_cast<size_t>(std::llround(trigger * SampleRate));
        const size_t start = at >= dip ? at - dip : 0;
        const size_t end = std::min(buffer.Frames(), at + static_cast<size_t>(recoverSeconds * 4.0 * SampleRate));
        for (size_t i = start; i < end; ++i) {
            double reduction;
            if (i < at)
                reduction = depth * static_cast<double>(i - start + 1) / static_cast<double>(at - start + 1);
            else {
                const double x = static_cast<double>(i - at) / (recoverSeconds * SampleRate);
                reduction = depth * std::exp(-x * x);
            }
            gain[i] = std::min(gain[i], static_cast<float>(1.0 - reduction));
        }
    }
    for (size_t i = 0; i < buffer.Frames(); ++i) {
        buffer.left[i] *= gain[i];
        buffer.right[i] *= gain[i];
    }
}

void Limit(StereoBuffer& buffer, float ceiling, double lookaheadSeconds, double releaseSeconds)
{
    const size_t frames = buffer.Frames();
    const size_t lookahead = std::max<size_t>(1, static_cast<size_t>(lookaheadSeconds * SampleRate));

    // The gain each frame needs on its own.
    std::vector<float> needed(frames);
    for (size_t i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(buffer.left[i]), std::fabs(buffer.right[i]));
        needed[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }

    // Minimum over the coming look-ahead window (monotonic queue), then a slow release upwards.
    std::vector<float> held(frames);
    std::deque<size_t> window;
    size_t next = 0;
    const float release = static_cast<float>(std::exp(-1.0 / (releaseSeconds * SampleRate)));
    float previous = 1.0f;
    for (size_t i = 0; i < frames; ++i) {
        for (; next < std::min(frames, i + lookahead); ++next) {
            while (!window.empty() && needed[window.back()] >= needed[next])
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() < i)
            window.pop_front();
        const float recovered = 1.0f - (1.0f - previous) * release;
        previous = std::min(needed[window.front()], recovered);
        held[i] = previous;
    }

    // A moving average over the look-ahead turns each drop into a ramp. Every value averaged at
    // a peak is at most the gain that peak needs, so the peak still lands under the ceiling.
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        sum += held[i];
        if (i >= lookahead)
            sum -= held[i - lookahead];
        const size_t count = std::min(i + 1, lookahead);
        // Before the window is full, missing frames count as unity gain.
        const float gain = static_cast<float>((sum + static_cast<double>(lookahead - count)) / lookahead);
        buffer.left[i] = std::clamp(buffer.left[i] * gain, -ceiling, ceiling);
        buffer.right[i] = std::clamp(buffer.right[i] * gain, -ceiling, ceiling);
    }
}

}  // namespace datagen
