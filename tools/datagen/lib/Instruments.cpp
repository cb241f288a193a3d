/*
 * Synthesises drum, noise and pitched voices from oscillators, seeded noise and filters, one note
 * per call, and adds each to a stereo buffer the caller owns. A renderer finds its first frame and
 * frame count, sets up its sound sources, filters and decays as locals, then writes one sample
 * pair per turn of its loop. Nothing but the buffer outlives a call, so notes may overlap and come
 * in any order. A voice that would begin past the buffer's end gets no frames and writes nothing.
 */
#include "tools/datagen/lib/Instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/datagen/lib/Filter.h"
#include "tools/datagen/lib/Oscillator.h"

namespace datagen {

namespace {

constexpr double SampleTime = 1.0 / SampleRate;
// The sweeping voices test i % FilterUpdate, which also holds at i = 0, so the cutoff is set
// before the first sample is filtered. At 44100 Hz this gives one change every 0.36 ms.
constexpr int FilterUpdate = 16;  // samples between cutoff changes: tan() per sample is wasted work

size_t FirstFrame(const Note& note)
{
    // Rounds to the nearest frame, so a start of 0.5 s gives 22050. A negative start moves to
    // frame 0, which keeps the cast to an unsigned type valid.
    return static_cast<size_t>(std::llround(std::max(0.0, note.start) * SampleRate));
}

// Frames a voice lasts: held length plus its release, cut at the end of the buffer.
size_t VoiceFrames(const Note& note, double release, const StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    // Must come before the subtraction below: with first past the end, the unsigned difference
    // would wrap to a huge count and Write would run off the channels.
    if (first >= out.Frames())
        return 0;
    const size_t frames = static_cast<size_t>((note.length + release) * SampleRate);
    return std::min(frames, out.Frames() - first);
}

// Distinct, repeatable noise for every note.
uint32_t NoiseSeed(const Note& note, uint32_t salt)
{
    // Start frame and salt are the sole inputs, so a note gets the same noise on each run,
    // whatever was rendered before it. Stereo noise voices take two salts, which gives left and
    // right different noise.
    uint32_t h = static_cast<uint32_t>(FirstFrame(note)) * 2654435761u ^ salt * 40503u;
    h ^= h >> 15;
    return h * 2246822519u + 1u;
}

// Linear attack, held level, a quadratic fade over `release` once the key is up.
float HoldEnvelope(double t, double length, double attack, double release)
{
    // The rise keeps following t after the key is up, so a note shorter than its attack fades from
    // the level it had reached instead of jumping to full. With a release of 1.2 s, fall is 0.5 at
    // 0.6 s after key-up and the squared fade 0.25.
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (t <= length)
        return static_cast<float>(rise);
    const double fall = std::max(0.0, 1.0 - (t - length) / release);
    return static_cast<float>(rise * fall * fall);
}

// Fades the last few milliseconds so that no voice ends on a step.
float TailFade(size_t i, size_t frames)
{
    const size_t fade = 256;
    // Written as i + fade because frames - fade would wrap for voices under 256 frames. The gain
    // runs from 1 down to 1/256 on the last frame; a voice of 100 frames already starts at
    // 100/256.
    return i + fade >= frames ? static_cast<float>(frames - i) / fade : 1.0f;
}

// exp(-t / seconds) sample by sample, by multiplication: per-sample exp() was the bulk of the
// rendering time.
class Decay {
public:
    // `seconds` is the time to fall to 1/e, about 0.37, not to silence. Next returns the value
    // before multiplying, so the first call gives 1, and it must be called once per sample to keep
    // time.
    explicit Decay(double seconds) : factor(std::exp(-1.0 / (seconds * SampleRate))) {}
    double Next()
    {
        const double v = value;
        value *= factor;
        return v;
    }

private:
    double factor;
    double value = 1.0;
};

void Write(StereoBuffer& out, size_t frame, float left, float right)
{
    // Adding instead of assigning is what lets voices overlap. The index is not checked here; it
    // stays in range because the callers keep i below VoiceFrames.
    out.left[frame] += left;
    out.right[frame] += right;
}

}  // namespace

double MidiToHertz(double pitch)
{
    // Twelve steps double the frequency: 69 gives 440 Hz, 81 gives 880 Hz. Fractional pitches work
    // too, which the lead's vibrato needs.
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

void RenderKick(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    // Only note.start is handed on, so note.length has no say in how long the kick rings.
    const size_t frames = VoiceFrames(Note{note.start, 0.0}, 0.42, out);
    double phase = 0.0;
    Noise click(NoiseSeed(note, 1));
    StateVariableFilter clickFilter;
    clickFilter.SetCutoff(3500.0, 0.8);
    Decay sweep(0.032), chirp(0.004), body(0.16), tickDecay(0.003);
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        // The pitch starts at 47 + 120 + 260 = 427 Hz and settles towards 47 Hz, the 260 Hz part
        // falling eight times as fast as the other.
        const double frequency = 47.0 + 120.0 * sweep.Next() + 260.0 * chirp.Next();
        // Starts on the sine's zero crossing and rises within half a millisecond: a clean onset.
        const double amp = std::min(1.0, t / 0.0005) * body.Next();
        // The level sits inside the tanh, so the loud start is driven hard while the tail nears a
        // plain sine. Dividing by tanh(1.8) brings a full-level peak back to 1.
        const double shaped = std::tanh(1.8 * std::sin(2.0 * Pi * phase) * amp) / std::tanh(1.8);
        // The phase is summed step by step because the frequency changes with each sample;
        // multiplying the current frequency by t would apply it to the time already past and
        // distort the sweep.
        phase += frequency * SampleTime;
        const float tick = clickFilter.Process(click.Next()).band * static_cast<float>(tickDecay.Next());
        const float v = (static_cast<float>(shaped) + 0.35f * tick) * note.velocity * TailFade(i, frames);
        Write(out, first + i, v, v);
    }
}

void RenderClap(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const size_t frames = VoiceFrames(Note{note.start, 0.0}, 0.35, out);
    Noise noiseL(NoiseSeed(note, 2)), noiseR(NoiseSeed(note, 3));
    StateVariableFilter bandL, bandR, crackL, crackR;  // the body of the slaps, and their crack
    bandL.SetCutoff(1250.0, 1.4);
    bandR.SetCutoff(1350.0, 1.4);
    crackL.SetCutoff(3200.0, 0.8);
    crackR.SetCutoff(3400.0, 0.8);
    // Three quick slaps, then the room.
    const size_t slapSpacing = static_cast<size_t>(0.0095 * SampleRate);
    const double slapFactor = std::exp(-1.0 / (0.0045 * SampleRate));
    Decay room(0.11);
    double slap = 1.0;
    for (size_t i = 0; i < frames; ++i) {
        // The spacing truncates to 418 frames, so the slaps restart at frames 0, 418 and 836, each
        // time after the one before has fallen to about 0.12.
        if (i % slapSpacing == 0 && i < 3 * slapSpacing)
            slap = 1.0;
        double amp = slap;
        slap *= slapFactor;
        // The room decay is first advanced at frame 1254, so it enters at its full level there.
        // Advancing it from frame 0 would bring it in already weakened.
        if (i >= 3 * slapSpacing)
            amp = std::max(amp, room.Next());
        const float g = static_cast<float>(amp) * note.velocity * TailFade(i, frames) * 1.6f;
        const float nl = noiseL.Next(), nr = noiseR.Next();
        Write(out, first + i, (bandL.Process(nl).band + 0.35f * crackL.Process(nl).high) * g,
              (bandR.Process(nr).band + 0.35f * crackR.Process(nr).high) * g);
    }
}

void RenderSnare(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const size_t frames = VoiceFrames(Note{note.start, 0.0}, 0.25, out);
    Noise noise(NoiseSeed(note, 4));
    StateVariableFilter high;
    high.SetCutoff(1800.0, 0.7);
    SineOscillator body;
    Decay bend(0.01), toneDecay(0.05), rattleDecay(0.09);
    float l, r;
    PanGains(note.pan, l, r);
    for (size_t i = 0; i < frames; ++i) {
        // The tone bends from 240 Hz to 180 Hz and dies away sooner than the rattle, which leaves
        // the noise to carry the tail.
        const double tone = body.Next(180.0 + 60.0 * bend.Next()) * toneDecay.Next();
        const double rattle = high.Process(noise.Next()).high * rattleDecay.Next();
        const float v = static_cast<float>(0.6 * tone + 0.7 * rattle) * note.velocity * TailFade(i, frames);
        Write(out, first + i, v * l, v * r);
    }
}

void RenderHat(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    // Here note.length is the decay's time constant, not a held time. Five of them leave exp(-5),
    // under 1 % of the level, so a length of 0.05 s runs for 0.25 s.
    const size_t frames = VoiceFrames(Note{note.start, 0.0}, note.length * 5.0, out);
    Noise noise(NoiseSeed(note, 5));
    // Six square waves at inharmonic ratios, high-passed, give the metal; the noise the sizzle.
    static constexpr double metal[6] = {349.0, 517.5, 628.3, 888.6, 918.0, 1360.0};
    SquareOscillator partials[6] = {SquareOscillator(0.1), SquareOscillator(0.7), SquareOscillator(0.3),
                                    SquareOscillator(0.9), SquareOscillator(0.5), SquareOscillator(0.2)};
    StateVariableFilter high, shimmer;
    high.SetCutoff(4500.0, 0.7);
    shimmer.SetCutoff(11000.0, 2.0);
    OnePoleLowPass soften;  // takes the edge off the very top, where noise turns to hiss
    soften.SetCutoff(10000.0);
    Decay decay(note.length);
    float l, r;
    PanGains(note.pan, l, r);
    for (size_t i = 0; i < frames; ++i) {
        const float n = noise.Next();
        float clang = 0.0f;
        for (int k = 0; k < 6; ++k)
            clang += partials[k].Next(metal[k]);
        const float hiss = soften.Process(high.Process(0.7f * n + 0.12f * clang).high +
                                          0.35f * shimmer.Process(n).band);
        const float v = hiss * static_cast<float>(decay.Next()) * note.velocity * TailFade(i, frames);
        Write(out, first + i, v * l, v * r);
    }
}

void RenderCrash(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    // As with the hat, note.length is the time constant; after four of them about 2 % is left for
    // TailFade to take to silence.
    const size_t frames = VoiceFrames(Note{note.start, 0.0}, note.length * 4.0, out);
    Noise noiseL(NoiseSeed(note, 6)), noiseR(NoiseSeed(note, 7));
    StateVariableFilter highL, highR;
    highL.SetCutoff(4200.0, 0.6);
    highR.SetCutoff(4600.0, 0.6);
    Decay decay(note.length);
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        const float g = static_cast<float>(std::min(1.0, t / 0.002) * decay.Next()) * note.velocity *
                        TailFade(i, frames);
        Write(out, first + i, highL.Process(noiseL.Next()).high * g, highR.Process(noiseR.Next()).high * g);
    }
}

void RenderRiser(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const size_t frames = VoiceFrames(note, 0.0, out);
    Noise noiseL(NoiseSeed(note, 8)), noiseR(NoiseSeed(note, 9));
    StateVariableFilter bandL, bandR;
    for (size_t i = 0; i < frames; ++i) {
        // Halfway through, x = 0.5 puts the cutoff near 2190 Hz and the cubed gain at 0.125, so
        // most of the swell comes late. A zero length yields no frames, so the division is not
        // reached.
        const double x = std::min(1.0, static_cast<double>(i) / (note.length * SampleRate));
        if (i % FilterUpdate == 0) {
            const double cutoff = 400.0 * std::pow(30.0, x);  // 400 Hz up to 12 kHz
            bandL.SetCutoff(cutoff, 2.5);
            bandR.SetCutoff(cutoff * 1.07, 2.5);
        }
        const float g = static_cast<float>(x * x * x) * note.velocity * TailFade(i, frames) * 1.5f;
        Write(out, first + i, bandL.Process(noiseL.Next()).band * g, bandR.Process(noiseR.Next()).band * g);
    }
}

void RenderNoiseWash(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    // This release must match the last argument of HoldEnvelope below: a shorter one would cut the
    // fade off, a longer one would only add silence. The other held voices pair the two in the
    // same way.
    const size_t frames = VoiceFrames(note, 1.0, out);
    Noise noiseL(NoiseSeed(note, 10)), noiseR(NoiseSeed(note, 11));
    StateVariableFilter bandL, bandR;
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        if (i % FilterUpdate == 0) {
            const double sweep = 0.5 - 0.5 * std::cos(2.0 * Pi * t / 7.0590);  // four bars per cycle
            // A tone of 0.5 sweeps from 600 Hz to 7200 Hz and back, a tone of 0 from 75 Hz to 900
            // Hz. A tone of 1 would reach 57600 Hz, so high tones rely on the clamp in SetCutoff.
            const double cutoff = 600.0 * std::pow(64.0, note.tone - 0.5) * std::pow(12.0, sweep);
            bandL.SetCutoff(cutoff, 1.8);
            bandR.SetCutoff(cutoff * 1.25, 1.8);
        }
        const float g = HoldEnvelope(t, note.length, 2.0, 1.0) * note.velocity * TailFade(i, frames);
        Write(out, first + i, bandL.Process(noiseL.Next()).band * g, bandR.Process(noiseR.Next()).band * g);
    }
}

void RenderBass(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const size_t frames = VoiceFrames(note, 0.03, out);
    const double frequency = MidiToHertz(note.pitch);
    SawOscillator saw;
    SineOscillator sub;
    StateVariableFilter filter;
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        // The cutoff falls towards twice the note's frequency. At 55 Hz and a tone of 0.5 it
        // starts at 110 + 900 = 1010 Hz and settles near 110 Hz.
        if (i % FilterUpdate == 0)
            filter.SetCutoff(frequency * 2.0 + (200.0 + 1400.0 * note.tone) * std::exp(-t / 0.07), 1.1);
        // The sub sine bypasses the filter, so the fundamental keeps its weight however far the
        // cutoff closes.
        const float raw = filter.Process(saw.Next(frequency)).low + 0.9f * sub.Next(frequency);
        // The envelope comes after the tanh, so the fade changes the loudness but not the amount
        // of distortion.
        const float shaped = std::tanh(1.5f * raw) * HoldEnvelope(t, note.length, 0.002, 0.03);
        const float v = shaped * note.velocity * TailFade(i, frames);
        Write(out, first + i, v, v);
    }
}

void RenderPad(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const double release = 1.2;
    const size_t frames = VoiceFrames(note, release, out);
    const double frequency = MidiToHertz(note.pitch);
    // Three detuned saws spread across the stereo field; the phases differ so they do not start
    // in unison.
    SawOscillator left(0.13), centre(0.57), right(0.81);
    StateVariableFilter filterL, filterR;
    const double detune = std::pow(2.0, 9.0 / 1200.0);
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        if (i % FilterUpdate == 0) {
            // The pitch shifts the wobble's phase by a tenth of a cycle per semitone, so the notes
            // of a chord do not brighten together. One cycle takes about 4.8 s.
            const double wobble = 0.5 + 0.5 * std::sin(2.0 * Pi * (0.21 * t + note.pitch * 0.1));
            // The wobble moves the cutoff between 0.8 and 1.3 times its base: a tone of 0.5 has a
            // base of 1650 Hz and so ranges from 1320 Hz to 2145 Hz.
            const double cutoff = (350.0 + 2600.0 * note.tone) * (0.8 + 0.5 * wobble);
            filterL.SetCutoff(cutoff, 0.9);
            filterR.SetCutoff(cutoff * 1.05, 0.9);
        }
        const float sl = left.Next(frequency / detune);
        const float sc = centre.Next(frequency);
        const float sr = right.Next(frequency * detune);
        const float g = HoldEnvelope(t, note.length, 0.5, release) * note.velocity * TailFade(i, frames) * 0.5f;
        Write(out, first + i, filterL.Process(sl + 0.6f * sc).low * g, filterR.Process(sr + 0.6f * sc).low * g);
    }
}

void RenderPluck(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const size_t frames = VoiceFrames(note, 0.35, out);
    const double frequency = MidiToHertz(note.pitch);
    SawOscillator saw;
    SquareOscillator square(0.25);
    StateVariableFilter filter;
    Decay decay(0.22);
    float l, r;
    PanGains(note.pan, l, r);
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        // The cutoff closes down to the fundamental itself, so the pluck darkens as it fades. At
        // 440 Hz and a tone of 0.5 it starts at 3340 Hz.
        if (i % FilterUpdate == 0)
            filter.SetCutoff(frequency + (400.0 + 5000.0 * note.tone) * std::exp(-t / 0.08), 1.3);
        const float raw = filter.Process(0.6f * saw.Next(frequency) + 0.4f * square.Next(frequency, 0.3)).low;
        // The 1 ms rise sits here, so HoldEnvelope gets an attack of 0 and serves only for the
        // release.
        const float amp = static_cast<float>(std::min(1.0, t / 0.001) * decay.Next()) *
                          HoldEnvelope(t, note.length, 0.0, 0.35);
        const float v = raw * amp * note.velocity * TailFade(i, frames);
        Write(out, first + i, v * l, v * r);
    }
}

void RenderLead(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const double release = 0.18;
    const size_t frames = VoiceFrames(note, release, out);
    SawOscillator sawA(0.0), sawB(0.5);
    SquareOscillator octave(0.25);
    SineOscillator vibrato;
    StateVariableFilter filterL, filterR;
    const double spread = std::pow(2.0, 8.0 / 1200.0);
    Decay accent(0.3);
    float l, r;
    PanGains(note.pan, l, r);
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        // Vibrato creeps in on held notes only.
        const double depth = 0.18 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
        // The depth is in semitones: zero until 0.25 s, then growing to 0.18 at 0.55 s. The
        // vibrato oscillator advances on each sample even at zero depth, and the frequency is
        // worked out anew each time.
        const double frequency = MidiToHertz(note.pitch + depth * vibrato.Next(5.6));
        if (i % FilterUpdate == 0) {
            const double cutoff = 1100.0 + 5200.0 * note.tone * (0.55 + 0.45 * std::exp(-t / 0.15));
            filterL.SetCutoff(cutoff, 1.0);
            filterR.SetCutoff(cutoff * 1.04, 1.0);
        }
        // Sounds an octave below the note and feeds both filters, which gives the two detuned saws
        // a common centre.
        const float sub = 0.35f * octave.Next(frequency * 0.5, 0.5);
        const float a = sawA.Next(frequency / spread), b = sawB.Next(frequency * spread);
        const float decay = static_cast<float>(0.75 + 0.25 * accent.Next());
        const float g = HoldEnvelope(t, note.length, 0.006, release) * decay * note.velocity * TailFade(i, frames) *
                        0.5f;
        Write(out, first + i, filterL.Process(a + sub).low * g * l, filterR.Process(b + sub).low * g * r);
    }
}

void RenderBell(const Note& note, StereoBuffer& out)
{
    const size_t first = FirstFrame(note);
    const double release = 0.5;
    const size_t frames = VoiceFrames(note, release, out);
    const double frequency = MidiToHertz(note.pitch);
    double carrier = 0.0, modulator = 0.0;  // phases in cycles
    Decay strike(0.12), body(0.7);
    float l, r;
    PanGains(note.pan, l, r);
    for (size_t i = 0; i < frames; ++i) {
        const double t = i * SampleTime;
        // The modulation index sets the brightness. With a tone of 0.5 it starts at 1.4 + 0.35 =
        // 1.75 and falls to 0.35, so the strike is bright and the ring almost pure.
        const double index = (0.3 + 2.2 * note.tone) * strike.Next() + 0.35;
        const double value = std::sin(2.0 * Pi * carrier + index * std::sin(2.0 * Pi * modulator));
        carrier += frequency * SampleTime;
        modulator += 3.0 * frequency * SampleTime;
        // Dropping whole cycles leaves the sines unchanged and keeps the phases small, so
        // precision does not fade on long notes.
        carrier -= std::floor(carrier);
        modulator -= std::floor(modulator);
        const float amp = static_cast<float>(std::min(1.0, t / 0.002) * body.Next()) *
                          HoldEnvelope(t, note.length, 0.0, release);
        const float v = static_cast<float>(value) * amp * note.velocity * TailFade(i, frames) * 0.5f;
        Write(out, first + i, v * l, v * r);
    }
}

}  // namespace datagen
