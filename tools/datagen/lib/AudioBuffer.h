#pragma once
#include <cstddef>
#include <vector>

namespace datagen {

constexpr int SampleRate = 44100;
constexpr double Pi = 3.14159265358979323846;

// Two planar float channels, nominal range -1..1.
struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    explicit StereoBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t Frames() const { return left.size(); }

    // Adds `other` scaled by `gain`, frame for frame.
    void Mix(const StereoBuffer& other, float gain);
    void Scale(float gain);
};

// Equal-power gains for a pan position (-1 left, +1 right); the centre keeps unit gain.
void PanGains(float pan, float& leftGain, float& rightGain);

}  // namespace datagen
