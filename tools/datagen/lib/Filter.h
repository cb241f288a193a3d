#pragma once

namespace datagen {

// State-variable filter (trapezoidal integration): stable under fast cutoff sweeps, which the
// filter envelopes of bass and plucks rely on.
class StateVariableFilter {
public:
    struct Output {
        float low, band, high;
    };

    void SetCutoff(double hertz, double q = 0.7071);  // cutoff clamped below Nyquist
    Output Process(float input);

private:
    float k = 1.4142f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
};

// One-pole low-pass for smoothing and gentle tone shaping.
class OnePoleLowPass {
public:
    void SetCutoff(double hertz);
    float Process(float input) { return state += coefficient * (input - state); }

private:
    float coefficient = 1.0f;
    float state = 0.0f;
};

}  // namespace datagen
