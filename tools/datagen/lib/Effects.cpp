#include "tools/datagen/lib/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <utility>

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

void PingPongDelay(StereoBuffer& send, double delaySeconds, float feedback, double damping)
{
    const size_t length = static_cast<size_t>(std::llround(delaySeconds * SampleRate));
    DelayLine left(length), right(length);
    OnePoleLowPass toneL, toneR;
    toneL.SetCutoff(damping);
    toneR.SetCutoff(damping);
    for (size_t i = 0; i < send.Frames(); ++i) {
        const float outL = left.Read(), outR = right.Read();
        const float mono = 0.5f * (send.left[i] + send.right[i]);
        // Left feeds right and right feeds left: each repeat changes side.
        left.Write(mono + toneR.Process(outR) * feedback);
        right.Write(toneL.Process(outL) * feedback);
        send.left[i] = outL;
        send.right[i] = outR;
    }
}

void Reverb(StereoBuffer& send, float size, float damping)
{
    static constexpr std::array<size_t, 8> combLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<size_t, 4> allPassLengths = {556, 441, 341, 225};
    constexpr size_t stereoSpread = 23;  // the right side's lines are longer: decorrelated sides
    const float feedback = 0.7f + 0.28f * size;
    const float loss = 0.4f * damping;

    std::vector<Comb> combsL, combsR;
    for (size_t length : combLengths) {
        combsL.emplace_back(length, feedback, loss);
        combsR.emplace_back(length + stereoSpread, feedback, loss);
    }
    std::vector<AllPass> allPassesL, allPassesR;
    for (size_t length : allPassLengths) {
        allPassesL.emplace_back(length);
        allPassesR.emplace_back(length + stereoSpread);
    }
    for (size_t i = 0; i < send.Frames(); ++i) {
        const float in = 0.015f * (send.left[i] + send.right[i]);
        float sumL = 0.0f, sumR = 0.0f;
        for (size_t k = 0; k < combLengths.size(); ++k) {
            sumL += combsL[k].Process(in);
            sumR += combsR[k].Process(in);
        }
        for (size_t k = 0; k < allPassLengths.size(); ++k) {
            sumL = allPassesL[k].Process(sumL);
            sumR = allPassesR[k].Process(sumR);
        }
        send.left[i] = sumL;
        send.right[i] = sumR;
    }
}

void Duck(StereoBuffer& buffer, const std::vector<double>& triggerSeconds, float depth, double recoverSeconds)
{
    std::vector<size_t> triggers;
    for (double seconds : triggerSeconds)
        triggers.push_back(static_cast<size_t>(std::llround(seconds * SampleRate)));
    std::sort(triggers.begin(), triggers.end());
    // The recovery after a trigger, as a table: only the latest trigger matters, since the curve
    // only rises.
    std::vector<float> recovery(static_cast<size_t>(3.0 * recoverSeconds * SampleRate));
    for (size_t k = 0; k < recovery.size(); ++k) {
        const double x = static_cast<double>(k) / (recoverSeconds * SampleRate);
        recovery[k] = static_cast<float>(depth * std::exp(-x * x));
    }
    const size_t dip = SampleRate / 500;  // 2 ms down before the trigger, so the dip does not click
    size_t next = 0;                      // first trigger after the current frame
    for (size_t i = 0; i < buffer.Frames(); ++i) {
        while (next < triggers.size() && triggers[next] <= i)
            ++next;
        float reduction = 0.0f;
        if (next > 0 && i - triggers[next - 1] < recovery.size())
            reduction = recovery[i - triggers[next - 1]];
        if (next < triggers.size() && triggers[next] - i <= dip)
            reduction = std::max(reduction, depth * static_cast<float>(dip + 1 - (triggers[next] - i)) / (dip + 1));
        buffer.left[i] *= 1.0f - reduction;
        buffer.right[i] *= 1.0f - reduction;
    }
}

void Widen(StereoBuffer& buffer, float width)
{
    for (size_t i = 0; i < buffer.Frames(); ++i) {
        const float mid = 0.5f * (buffer.left[i] + buffer.right[i]);
        const float side = 0.5f * (buffer.left[i] - buffer.right[i]) * width;
        buffer.left[i] = mid + side;
        buffer.right[i] = mid - side;
    }
}

void Limit(StereoBuffer& buffer, float ceiling, double lookaheadSeconds, double releaseSeconds)
{
    const size_t frames = buffer.Frames();
    const size_t lookahead = std::max<size_t>(1, static_cast<size_t>(lookaheadSeconds * SampleRate));
    const auto needed = [&](size_t i) {  // the gain a frame needs on its own
        const float peak = std::max(std::fabs(buffer.left[i]), std::fabs(buffer.right[i]));
        return peak > ceiling ? ceiling / peak : 1.0f;
    };
    const float release = static_cast<float>(std::exp(-1.0 / (releaseSeconds * SampleRate)));

    // One pass. `held` is the minimum need over the coming look-ahead (a monotonic queue of
    // frames still ahead, read before they are changed), recovering slowly upwards. The gain is
    // the average of `held` over the last look-ahead frames, which turns each drop into a ramp;
    // every value averaged at a peak is at most what that peak needs, so it lands under the
    // ceiling.
    std::deque<std::pair<size_t, float>> window;
    std::vector<float> recent(lookahead, 1.0f);  // `held` of the last look-ahead frames
    double sum = static_cast<double>(lookahead);
    size_t next = 0;
    float held = 1.0f;
    for (size_t i = 0; i < frames; ++i) {
        for (; next < std::min(frames, i + lookahead); ++next) {
            const float need = needed(next);
            while (!window.empty() && window.back().second >= need)
                window.pop_back();
            window.emplace_back(next, need);
        }
        while (window.front().first < i)
            window.pop_front();
        held = std::min(window.front().second, 1.0f - (1.0f - held) * release);
        float& slot = recent[i % lookahead];
        sum += static_cast<double>(held) - slot;
        slot = held;
        const float gain = static_cast<float>(sum / static_cast<double>(lookahead));
        // The clamp only guards against rounding in the running sum.
        buffer.left[i] = std::clamp(buffer.left[i] * gain, -ceiling, ceiling);
        buffer.right[i] = std::clamp(buffer.right[i] * gain, -ceiling, ceiling);
    }
}

}  // namespace datagen
