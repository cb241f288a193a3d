// Renders the soundtrack "DP by Dorv.ogg": 136 BPM, from A minor through D minor to B minor,
// arranged along the demo's timeline (beats 0..290, 128 seconds, the last hit dying away as the
// show ends), limited and encoded as Ogg Vorbis.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/datagen/lib/AudioBuffer.h"
#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/Effects.h"
#include "tools/datagen/lib/Filter.h"
#include "tools/datagen/lib/GeneratorMain.h"
#include "tools/datagen/lib/Instruments.h"
#include "tools/datagen/lib/OggVorbisWriter.h"

using namespace datagen;

namespace {

constexpr double BeatSeconds = 60.0 / 136.0;
constexpr double FinalBeat = 288.0;  // the last hit, 127.06 s; the picture fades out until 128 s
// The show's length: a capture's sound ends with its picture, so the last hit must have died
// away (under -60 dBFS) by then.
constexpr double TrackSeconds = 128.0;
constexpr double RingOutDb = -75.0;  // the level the last hit has fallen by at the end
constexpr float MixGain = 0.55f;     // about -12 LUFS in the groove; the limiter only catches peaks
constexpr float CeilingDb = -3.3f;   // leaves room for the peaks the lossy coding adds

double At(double beat)
{
    return beat * BeatSeconds;
}

bool In(double beat, double from, double to)
{
    return beat >= from && beat < to;
}

struct Chord {
    int bass;      // MIDI note of the bass line's root, around A2
    int voice[3];  // close voicing around middle C, voice-led from chord to chord
};

// Chords as written in A minor; a phrase plays them in its own key.
constexpr Chord Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}};
constexpr Chord Dm{50, {57, 62, 65}}, E{40, {56, 59, 64}}, Em{40, {55, 59, 64}};
constexpr Chord Fmaj7{41, {57, 60, 64}}, Em7{40, {55, 59, 62}}, Dm7{38, {57, 60, 65}};

struct Progression {
    Chord bar[4];  // one chord per four beats
};
constexpr Progression Theme{{Am, F, C, G}}, Turnaround{{Am, F, C, E}}, Lift{{F, G, Em, Am}},
    Drift{{Fmaj7, Em7, Dm7, E}}, Rise{{F, C, G, Am}}, Climb{{F, G, Dm, E}};

// Lead lines over 16 beats, written in A minor like the chords: {start beat, length in beats, MIDI note}.
struct MelodyNote {
    double beat, length;
    int pitch;
};
using Line = std::vector<MelodyNote>;
// The theme over Am-F-C-G; its last bar also fits E, the dominant.
const Line ThemeLine = {{0, 1.5, 76},   {1.5, 0.5, 74}, {2, 1, 72},  {3, 1, 76},   {4, 1.5, 77},
                        {5.5, 0.5, 76}, {6, 1, 72},     {7, 1, 69},  {8, 1.5, 79}, {9.5, 0.5, 76},
                        {10, 1, 72},    {11, 1, 76},    {12, 2, 74}, {14, 1, 71},  {15, 0.75, 74}};
// The theme's first and third bars only: a call that leaves room for an answer.
const Line CallLine = {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72},  {3, 1, 76},
                       {8, 1.5, 79}, {9.5, 0.5, 76}, {10, 1, 72}, {11, 1, 76}};
// The theme higher and wider, for the climax and the end; like the theme, its last bar fits
// both G and E.
const Line HighLine = {{0, 1.5, 81},  {1.5, 0.5, 79},  {2, 1, 76},   {3, 1, 72},     {4, 1.5, 84}, {5.5, 0.5, 81},
                       {6, 1, 77},    {7, 1, 81},      {8, 1.5, 79}, {9.5, 0.5, 76}, {10, 1, 79},  {11, 1, 84},
                       {12, 1.5, 83}, {13.5, 0.5, 81}, {14, 1, 83},  {15, 0.75, 86}};
// Over F-G-Em-Am: climbs and comes home to A.
const Line LiftLine = {{0, 1, 69},   {1, 0.5, 72},   {1.5, 1.5, 77}, {3, 1, 76},    {4, 1, 74},
                       {5, 0.5, 71}, {5.5, 1.5, 74}, {7, 1, 79},     {8, 1.5, 79},  {9.5, 0.5, 76},
                       {10, 1, 71},  {11, 1, 76},    {12, 3, 81},    {15, 0.75, 79}};
// Long notes falling with the landscapes' chords.
const Line DriftLine = {{0, 3, 76}, {3, 1, 72}, {4, 3, 74}, {7, 1, 71}, {8, 3, 72}, {11, 1, 69}, {12, 4, 68}};

// The lead stands left of centre and the bells that answer it to the right.
constexpr float LeadPan = -0.4f, BellPan = 0.5f;

// Who answers the lead line: bell figures on the chord in the bars the line leaves free, or the
// roles turned round (the bells call, the lead answers).
enum class Answer { None, Bells, Lead };

struct Phrase {
    const Progression* chords;
    int key;  // semitones above A minor
    const Line* lead;
    Answer answer;
};

// The show's eighteen phrases. A minor through the first half; the second Circle and Frame
// sections move to D minor, the breakdown drifts down to D minor's dominant, and the build lifts
// the climax a tone up into B minor, where the track stays.
const Phrase& PhraseAt(double beat)
{
    static const Phrase phrases[18] = {
        {&Theme, 0, nullptr, Answer::None},          // 0: credits
        {&Theme, 0, nullptr, Answer::None},          // 16
        {&Theme, 0, nullptr, Answer::Bells},         // 32: first tunnel
        {&Turnaround, 0, &CallLine, Answer::Bells},  // 48
        {&Theme, 0, &CallLine, Answer::Bells},       // 64: first Circle
        {&Lift, 0, &LiftLine, Answer::None},         // 80: first Frames
        {&Drift, 0, &DriftLine, Answer::None},       // 96: first landscapes
        {&Theme, 0, &ThemeLine, Answer::None},       // 112: first Totem
        {&Theme, 5, &CallLine, Answer::Bells},       // 128: second Circle
        {&Turnaround, 5, &ThemeLine, Answer::None},  // 144: second Frames
        {&Drift, 5, &DriftLine, Answer::None},       // 160: the breakdown
        {&Climb, 2, nullptr, Answer::None},          // 176: the build
        {&Theme, 2, &HighLine, Answer::None},        // 192: the climax
        {&Drift, 2, &DriftLine, Answer::Bells},      // 208: second landscapes
        {&Rise, 2, nullptr, Answer::Lead},           // 224: third Circle
        {&Theme, 2, &ThemeLine, Answer::Bells},      // 240: last Totem
        {&Lift, 2, &LiftLine, Answer::None},         // 256
        {&Turnaround, 2, &HighLine, Answer::None},   // 272
    };
    return phrases[std::clamp(static_cast<int>(beat / 16.0), 0, 17)];
}

constexpr int FinalKey = 2;  // the last hit is B minor

Chord Transposed(const Chord& chord, int key)
{
    return {chord.bass + key, {chord.voice[0] + key, chord.voice[1] + key, chord.voice[2] + key}};
}

Chord ChordAt(double beat)
{
    if (beat >= FinalBeat)
        return Transposed(Am, FinalKey);
    const Phrase& phrase = PhraseAt(beat);
    return Transposed(phrase.chords->bar[static_cast<int>(std::fmod(beat, 16.0) / 4.0)], phrase.key);
}

// Lines keep to one register whatever the key: a fourth up is played a fifth down.
int MelodyKey(int key)
{
    return key > 4 ? key - 12 : key;
}

bool KickAt(double beat)
{
    // The build holds its breath for the last two beats before the climax.
    return In(beat, 32, 160) || In(beat, 176, 190) || In(beat, 192, FinalBeat + 1);
}
bool GrooveAt(double beat)  // claps and bass
{
    return In(beat, 64, 160) || In(beat, 192, FinalBeat);
}
bool DenseAt(double beat)  // sixteenth hats, rolling bass
{
    return In(beat, 112, 160) || In(beat, 192, 208) || In(beat, 240, FinalBeat);
}
bool HalfTimeAt(double beat)  // the landscapes: claps on the third beat only, plucks in eighths
{
    return In(beat, 96, 112) || In(beat, 208, 224);
}
bool LeadAt(double beat)
{
    return PhraseAt(beat).lead != nullptr;
}

struct Score {
    std::vector<Note> kicks, claps, snares, hats, crashes, risers, washes, bass, pads, plucks, leads, bells;
};

Note Hit(double beat, float velocity, double length = 0.0, float pan = 0.0f)
{
    Note note;
    note.start = At(beat);
    note.length = length;
    note.velocity = velocity;
    note.pan = pan;
    return note;
}

Note Pitched(double beat, double beats, double pitch, float velocity, float tone, float pan = 0.0f)
{
    Note note = Hit(beat, velocity, At(beats), pan);
    note.pitch = pitch;
    note.tone = tone;
    return note;
}

void ComposeDrums(Score& score)
{
    for (int b = 0; b <= static_cast<int>(FinalBeat); ++b) {
        if (KickAt(b))
            score.kicks.push_back(Hit(b, b == FinalBeat  ? 1.0f
                                         : HalfTimeAt(b) ? 0.8f
                                                         : 0.95f));  // lighter in half-time
        if (b % 16 == 0 && KickAt(b)) {
            const bool big = b == 192 || b == FinalBeat;
            score.crashes.push_back(Hit(b, big ? 0.5f : 0.32f, big ? 1.4 : 0.9));
        }
        if (GrooveAt(b) && (HalfTimeAt(b) ? b % 4 == 2 : b % 2 == 1))
            score.claps.push_back(Hit(b, 0.8f));
        if (In(b, 32, 48)) {  // a closed hat comes in with the kick, and a tick after it
            score.hats.push_back(Hit(b + 0.5, 0.7f, 0.05, 0.2f));
            score.hats.push_back(Hit(b + 0.75, 0.25f, 0.025, 0.55f));
        }
        if (b >= 48 && KickAt(b) && b < FinalBeat) {
            // Off-beat hat always, open in the dense phrases and the half-time landscapes;
            // sixteenths around it in the groove.
            const bool open = DenseAt(b) || HalfTimeAt(b);
            score.hats.push_back(Hit(b + 0.5, 0.55f, open ? 0.14 : GrooveAt(b) ? 0.09 : 0.045, 0.2f));
            if (GrooveAt(b) || In(b, 48, 64)) {
                score.hats.push_back(Hit(b + 0.25, 0.25f, 0.03, -0.5f));
                score.hats.push_back(Hit(b + 0.75, 0.3f, 0.03, 0.55f));
            }
            if (DenseAt(b) || HalfTimeAt(b))
                score.hats.push_back(Hit(b, 0.2f, 0.025, -0.6f));
            if (DenseAt(b))  // a ride on the beat, under the off-beat hat
                score.hats.push_back(Hit(b, 0.18f, 0.16, 0.45f));
        }
    }
    // The last 0.3 s of every phrase: a rising noise swoosh, and a snare flam where drums play.
    for (int phraseEnd = 16; phraseEnd <= static_cast<int>(FinalBeat); phraseEnd += 16) {
        const double fillBeats = 0.3 / BeatSeconds;
        score.risers.push_back(Hit(phraseEnd - fillBeats, 0.4f, 0.3));
        if (KickAt(phraseEnd - 16))
            for (int i = 0; i < 5; ++i)
                score.snares.push_back(Hit(phraseEnd - 0.625 + i * 0.125, 0.35f + 0.12f * i, 0.0,
                                           i % 2 ? 0.25f : -0.25f));
    }
    // The breakdown builds up over its second half.
    score.risers.push_back(Hit(168, 0.55f, At(8) - 0.02));
    for (double b = 172; b < 176; b += 0.25)
        score.snares.push_back(Hit(b, 0.15f + 0.5f * static_cast<float>((b - 172) / 4), 0.0));
    // The build into the climax: a snare roll from eighths to sixteenths, and a long swell.
    score.risers.push_back(Hit(184, 0.6f, At(8) - 0.02));
    for (double b = 184; b < 192; b += b < 188 ? 0.5 : 0.25)
        score.snares.push_back(Hit(b, 0.12f + 0.45f * static_cast<float>((b - 184) / 8), 0.0, b < 188 ? -0.2f : 0.2f));
    // Noise washes under the two sections with the noisy picture, air over the climax and the end.
    score.washes.push_back(Hit(48, 0.2f, At(16)));
    score.washes.push_back(Hit(176, 0.16f, At(16)));
    Note air = Hit(192, 0.25f, At(16));
    air.tone = 1.0f;
    score.washes.push_back(air);
    air.start = At(208);  // the second landscapes blur over their second half; air keeps the first open
    air.velocity = 0.5f;
    score.washes.push_back(air);
    air.start = At(240);
    air.velocity = 0.25f;
    air.length = At(48);
    score.washes.push_back(air);
}

void ComposeHarmony(Score& score)
{
    for (int b = 0; b < static_cast<int>(FinalBeat); b += 4) {
        const Chord chord = ChordAt(b);
        // Pads open up as the show goes on and shine brightest at the climax.
        const float tone = b < 32                        ? 0.15f + 0.3f * b / 32.0f
                           : In(b, 176, 192)             ? 0.45f + 0.35f * (b - 176) / 16.0f
                           : In(b, 192, 208) || b >= 256 ? 0.8f
                                                         : 0.6f;
        const float level = b < 32 ? 0.85f : In(b, 160, 176) ? 0.45f : 0.55f;
        for (int i = 0; i < 3; ++i)
            score.pads.push_back(Pitched(b, 4.0, chord.voice[i], level, tone));
        if (In(b, 160, 192))  // long bass notes under the breakdown and the build
            score.bass.push_back(Pitched(b, 3.9, chord.bass, In(b, 160, 176) ? 0.35f : 0.3f, 0.05f));
    }
    const Chord last = ChordAt(FinalBeat);
    for (int i = 0; i < 3; ++i)
        score.pads.push_back(Pitched(FinalBeat, 2.0, last.voice[i], 0.7f, 0.6f));
    score.pads.push_back(Pitched(FinalBeat, 2.0, last.voice[0] - 12, 0.5f, 0.6f));

    for (double b = 0; b < FinalBeat; b += 0.25) {
        const int beat = static_cast<int>(b);
        const double inBeat = b - beat;
        if (GrooveAt(b) && inBeat > 0.0 && (DenseAt(b) || inBeat == 0.5)) {
            const double length = DenseAt(b) ? 0.22 : 0.42;
            const float tone = In(b, 192, 208) ? 0.65f : 0.4f;
            // The rolling bass jumps an octave on the last sixteenth of every other beat.
            const int octave = DenseAt(b) && inBeat == 0.75 && beat % 2 == 1 ? 12 : 0;
            score.bass.push_back(Pitched(b, length, ChordAt(b).bass + octave, 0.9f, tone));
        }
    }
}

// An answering figure on the chord in the second half of a bar: down through its tones and back.
void AnswerBar(std::vector<Note>& part, double barBeat, const Chord& chord, int octaves, float velocity, float tone,
               float pan)
{
    static constexpr double beats[4] = {1.5, 2.0, 2.5, 3.0};
    static constexpr int tones[4] = {2, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
        part.push_back(Pitched(barBeat + beats[i], i == 3 ? 0.9 : 0.45, chord.voice[tones[i]] + 12 * octaves, velocity,
                               tone, pan));
}

void ComposeMelody(Score& score)
{
    // The arpeggio climbs and falls through two octaves of the chord tones, in sixteenths; the
    // intro and the landscapes pluck eighths, which walk the same pattern upwards. From the
    // build on it runs the other way.
    static constexpr int rising[8] = {0, 2, 1, 3, 2, 4, 3, 5};
    static constexpr int falling[8] = {5, 3, 4, 2, 3, 1, 2, 0};
    int played = 0;
    for (double b = 8; b < FinalBeat; b += 0.25) {
        const bool intro = b < 32;
        const bool eighths = intro || HalfTimeAt(b);
        if (eighths && std::fmod(b, 0.5) != 0.0)
            continue;
        const Phrase& phrase = PhraseAt(b);
        const Chord chord = ChordAt(b);
        const int index = (b >= 176 ? falling : rising)[static_cast<int>(b * 4) % 8];
        const int octave = phrase.key > 4 ? 0 : 1;  // D minor sits a fourth up: the same register
        const int pitch = chord.voice[index % 3] + 12 * (octave + index / 3);
        const float tone = intro ? 0.1f + 0.25f * static_cast<float>((b - 8) / 24) : LeadAt(b) ? 0.5f : 0.75f;
        const float velocity = intro ? 0.8f : LeadAt(b) ? 0.45f : 0.6f;
        const float pan = played++ % 2 ? 0.6f : -0.6f;
        score.plucks.push_back(Pitched(b, eighths ? 0.45 : 0.2, pitch, velocity, tone, pan));
    }
    for (int start = 0; start < static_cast<int>(FinalBeat); start += 16) {
        const Phrase& phrase = PhraseAt(start);
        const int key = MelodyKey(phrase.key);
        const bool bright = In(start, 192, 208) || start >= 272;
        if (phrase.lead) {
            const float tone = bright ? 0.95f : phrase.lead == &DriftLine ? 0.55f : 0.8f;
            // The long notes of the landscapes' line carry on their own, softest in the breakdown.
            const float velocity = phrase.lead == &DriftLine                ? (In(start, 160, 176) ? 0.45f : 0.6f)
                                   : phrase.lead == &CallLine && start < 64 ? 0.55f
                                                                            : 0.8f;
            for (const MelodyNote& m : *phrase.lead)
                score.leads.push_back(Pitched(start + m.beat, m.length * 0.92, m.pitch + key, velocity, tone, LeadPan));
        }
        // Answers in the second and fourth bars, the ones a call leaves free.
        for (int bar = 1; bar < 4; bar += 2) {
            const Chord chord = Transposed(phrase.chords->bar[bar], key);
            const double barBeat = start + 4 * bar;
            if (phrase.answer == Answer::Bells)
                AnswerBar(score.bells, barBeat, chord, 2, 0.7f, bright ? 0.8f : 0.5f, BellPan);
            if (phrase.answer == Answer::Lead)
                AnswerBar(score.leads, barBeat, chord, 1, 0.75f, 0.7f, LeadPan);
        }
        if (phrase.answer == Answer::Lead)  // and the bells call in the other two
            for (int bar = 0; bar < 4; bar += 2)
                AnswerBar(score.bells, start + 4 * bar - 1.0, Transposed(phrase.chords->bar[bar], key), 2, 0.7f, 0.6f,
                          BellPan);
    }
    score.leads.push_back(Pitched(FinalBeat, 2.0, ChordAt(FinalBeat).voice[0] + 24, 0.8f, 0.8f, LeadPan));
}

// Renders a part straight into `bus`; every instrument is linear in the velocity, so the
// part's gain rides on it.
void AddPart(const std::vector<Note>& notes, void (*instrument)(const Note&, StereoBuffer&), float gain,
             StereoBuffer& bus)
{
    for (Note note : notes) {
        note.velocity *= gain;
        instrument(note, bus);
    }
}

// Between beats 216 and 224 the picture blurs; the music closes a low-pass over everything but
// the kick and bass, and throws it open again for the last beat.
void BlurSweep(StereoBuffer& bus)
{
    StateVariableFilter left, right;
    const size_t first = static_cast<size_t>(At(216) * SampleRate);
    const size_t last = std::min(bus.Frames(), static_cast<size_t>(At(224) * SampleRate));
    for (size_t i = first; i < last; ++i) {
        if ((i - first) % 16 == 0) {
            const double beat = i / (BeatSeconds * SampleRate);
            const double closing = std::min(1.0, (beat - 216) / 6.0);
            const double opening = std::clamp(beat - 223.0, 0.0, 1.0);
            const double cutoff = 16000.0 * std::pow(1500.0 / 16000.0, closing * (1.0 - opening));
            left.SetCutoff(cutoff, 0.9);
            right.SetCutoff(cutoff, 0.9);
        }
        bus.left[i] = left.Process(bus.left[i]).low;
        bus.right[i] = right.Process(bus.right[i]).low;
    }
}

// A broad lift around 4 kHz, about +4 dB at its centre and little at the very top: the synth
// voices are filtered warm, and the mix needs presence more than sizzle.
void AddPresence(StereoBuffer& bus)
{
    StateVariableFilter left, right;
    left.SetCutoff(4000.0, 0.6);
    right.SetCutoff(4000.0, 0.6);
    for (size_t i = 0; i < bus.Frames(); ++i) {
        bus.left[i] += 1.0f * left.Process(bus.left[i]).band;
        bus.right[i] += 1.0f * right.Process(bus.right[i]).band;
    }
}

// The level each section of the picture is heard at, in dB against the groove: the tunnels
// and the landscapes sit back, the breakdown drops, the build climbs from low into the climax,
// which stands out, and the last Totem drives to the end, a step up every phrase.
double SectionDb(double beat)
{
    struct Level {
        double beat, db;
    };
    static constexpr Level levels[] = {{0, -2.0},  {32, -0.5},  {64, 0.8},   {96, -1.0}, {112, 0.5}, {160, -0.5},
                                       {192, 2.5}, {208, -1.0}, {224, -1.0}, {240, 0.5}, {256, 1.0}, {272, 1.5}};
    if (In(beat, 176, 192))
        return -5.0 + 3.5 * (beat - 176) / 16;  // the build
    double db = 0.0;
    for (const Level& level : levels)
        if (beat >= level.beat)
            db = level.db;
    return db;
}

// Applies the section levels and the mix gain; each step glides over 10 ms so it never clicks.
void RideSections(StereoBuffer& bus)
{
    OnePoleLowPass glide;
    glide.SetCutoff(16.0);
    float gain = 0.0f;
    for (size_t i = 0; i < bus.Frames(); ++i) {
        if (i % 64 == 0)
            gain = static_cast<float>(MixGain * std::pow(10.0, SectionDb(i / (BeatSeconds * SampleRate)) / 20.0));
        const float g = glide.Process(gain);
        bus.left[i] *= g;
        bus.right[i] *= g;
    }
}

// After the last hit's attack everything falls away, slowly at first, then faster in dB than a
// room would ring out, and reaches silence as the show ends.
void RingOut(StereoBuffer& bus)
{
    const double from = At(FinalBeat) + 0.08;
    const size_t first = static_cast<size_t>(from * SampleRate);
    for (size_t i = first; i < bus.Frames(); ++i) {
        const double x = static_cast<double>(i - first) / static_cast<double>(bus.Frames() - 1 - first);
        const float gain = static_cast<float>(std::pow(10.0, RingOutDb * std::pow(x, 1.3) / 20.0) *
                                              (1.0 - x * x * x * x));
        bus.left[i] *= gain;
        bus.right[i] *= gain;
    }
}

// Buffers are few and reused: every fresh 46 MB buffer costs a noticeable time in page faults.
StereoBuffer MixDown(const Score& score)
{
    const size_t frames = static_cast<size_t>(TrackSeconds * SampleRate);
    std::vector<double> kickTimes;
    for (const Note& kick : score.kicks)
        kickTimes.push_back(kick.start);

    // The parts render one after the other, on one thread, in a fixed order.
    StereoBuffer pads(frames), plucks(frames), leads(frames), bass(frames), drums(frames);
    AddPart(score.pads, RenderPad, 1.0f, pads);
    AddPart(score.washes, RenderNoiseWash, 0.45f, pads);
    Duck(pads, kickTimes, 0.6f, 0.16);
    AddPart(score.plucks, RenderPluck, 1.0f, plucks);
    AddPart(score.leads, RenderLead, 1.0f, leads);
    AddPart(score.bells, RenderBell, 0.6f, leads);
    AddPart(score.bass, RenderBass, 1.0f, bass);
    AddPart(score.claps, RenderClap, 0.32f, drums);
    AddPart(score.snares, RenderSnare, 0.3f, drums);
    AddPart(score.hats, RenderHat, 1.0f, drums);
    AddPart(score.crashes, RenderCrash, 0.14f, drums);
    AddPart(score.risers, RenderRiser, 0.16f, drums);
    // Sustained parts breathe with the kick.
    Duck(plucks, kickTimes, 0.35f, 0.12);
    Duck(bass, kickTimes, 0.8f, 0.07);

    // Echoes for the plucks and the lead, space for everything but kick and bass.
    StereoBuffer echoes(frames);
    echoes.Mix(plucks, 0.5f);
    echoes.Mix(leads, 0.5f);
    PingPongDelay(echoes, At(0.75), 0.45f, 3500.0);
    StereoBuffer room(frames);
    room.Mix(pads, 0.5f);
    room.Mix(plucks, 0.4f);
    room.Mix(leads, 0.5f);
    room.Mix(drums, 0.4f);
    room.Mix(echoes, 0.3f);
    Reverb(room, 0.82f, 0.45f);
    Duck(room, kickTimes, 0.4f, 0.16);

    // The plucks spread wide in mid/side: each note is panned, so they only move outwards. The
    // lead's two oscillators are stereo already (widened, they would turn out of phase), and so
    // are the pads.
    StereoBuffer& music = plucks;
    music.Scale(0.25f);
    Widen(music, 2.0f);
    music.Mix(leads, 0.5f);
    music.Mix(echoes, 0.22f);
    music.Mix(room, 0.75f);
    music.Mix(pads, 0.28f);
    music.Mix(drums, 1.0f);
    AddPresence(music);
    BlurSweep(music);
    music.Mix(bass, 0.3f);
    AddPart(score.kicks, RenderKick, 0.7f, music);

    RideSections(music);
    const float ceiling = std::pow(10.0f, CeilingDb / 20.0f);
    Limit(music, ceiling, 0.005, 0.12);
    RingOut(music);
    return plucks;
}

}  // namespace

int main(int argc, char** argv)
{
    return datagen::GeneratorMain(argc, argv, "GenSoundtrack", [](const std::string& dataDir) {
        const std::string path = dataDir + "/DP by Dorv.ogg";
        MakeParentFolders(path);  // before the rendering, so a bad folder fails at once
        Score score;
        ComposeDrums(score);
        ComposeHarmony(score);
        ComposeMelody(score);
        const StereoBuffer track = MixDown(score);

        OggVorbisOptions options;
        options.quality = 0.5f;
        options.serialNumber = 0x5A4F5256;
        options.tags = {{"TITLE", "DP"}, {"ARTIST", "Dorv"}};
        WriteOggVorbis(path, track, options);
    });
}
