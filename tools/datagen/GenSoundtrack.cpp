// Renders the soundtrack "DP by Dorv.ogg": 136 BPM in A minor, arranged along the demo's
// timeline (beats 0..290, 128 seconds, the last hit dying away as the show ends), limited and
// encoded as Ogg Vorbis.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <future>
#include <string>
#include <vector>

#include "tools/datagen/lib/AudioBuffer.h"
#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/Effects.h"
#include "tools/datagen/lib/Filter.h"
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
constexpr float MixGain = 0.5f;      // about -12 LUFS in the groove; the limiter only catches peaks
constexpr float CeilingDb = -2.5f;   // leaves room for the peaks the lossy coding adds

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

constexpr Chord Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}};
constexpr Chord Dm{50, {57, 62, 65}}, E{40, {56, 59, 64}};

// Four chords of four beats per 16-beat phrase; the breakdown turns towards E to fall back on A minor.
const Chord& ChordAt(double beat)
{
    static constexpr Chord main[4] = {Am, F, C, G};
    static constexpr Chord breakdown[4] = {Dm, F, G, E};
    const int slot = static_cast<int>(std::fmod(beat, 16.0) / 4.0);
    return In(beat, 160, 176) ? breakdown[slot] : main[slot];
}

// Two lead phrases over the main progression: {start beat, length in beats, MIDI note}.
struct MelodyNote {
    double beat, length;
    int pitch;
};
const std::vector<MelodyNote> MelodyA = {{0, 1.5, 76},   {1.5, 0.5, 74}, {2, 1, 72},  {3, 1, 76},   {4, 1.5, 77},
                                         {5.5, 0.5, 76}, {6, 1, 72},     {7, 1, 69},  {8, 1.5, 79}, {9.5, 0.5, 76},
                                         {10, 1, 72},    {11, 1, 76},    {12, 2, 74}, {14, 1, 71},  {15, 0.75, 74}};
const std::vector<MelodyNote> MelodyB = {{0, 1.5, 81},  {1.5, 0.5, 79},  {2, 1, 76},  {3, 1, 72},
                                         {4, 1.5, 84},  {5.5, 0.5, 81},  {6, 1, 77},  {7, 1, 81},
                                         {8, 1.5, 79},  {9.5, 0.5, 76},  {10, 1, 79}, {11, 1, 84},
                                         {12, 1.5, 83}, {13.5, 0.5, 86}, {14, 1, 83}, {15, 0.75, 79}};

bool KickAt(double beat)
{
    return In(beat, 32, 160) || In(beat, 176, FinalBeat + 1);
}
bool GrooveAt(double beat)  // claps and bass
{
    return In(beat, 64, 160) || In(beat, 176, FinalBeat);
}
bool DenseAt(double beat)  // sixteenth hats, rolling bass
{
    return In(beat, 128, 160) || In(beat, 176, 208) || In(beat, 240, FinalBeat);
}
bool HalfTimeAt(double beat)  // the landscapes: claps on the third beat only, plucks in eighths
{
    return In(beat, 96, 112) || In(beat, 208, 224);
}
bool LeadAt(double beat)
{
    return In(beat, 112, 128) || In(beat, 144, 160) || In(beat, 192, 208) || In(beat, 256, FinalBeat);
}

struct Score {
    std::vector<Note> kicks, claps, snares, hats, crashes, risers, washes, bass, pads, plucks, leads;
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
            score.kicks.push_back(Hit(b, b == FinalBeat ? 1.0f : 0.95f));
        if (b % 16 == 0 && KickAt(b)) {
            const bool big = b == 192 || b == FinalBeat;
            score.crashes.push_back(Hit(b, big ? 0.5f : 0.32f, big ? 1.4 : 0.9));
        }
        if (GrooveAt(b) && (HalfTimeAt(b) ? b % 4 == 2 : b % 2 == 1))
            score.claps.push_back(Hit(b, 0.8f));
        if (In(b, 32, 48))  // a soft closed hat comes in with the kick
            score.hats.push_back(Hit(b + 0.5, 0.4f, 0.035, 0.2f));
        if (b >= 48 && KickAt(b) && b < FinalBeat) {
            // Off-beat hat always; sixteenths around it where the track is dense.
            score.hats.push_back(Hit(b + 0.5, 0.55f, GrooveAt(b) ? 0.09 : 0.045, 0.2f));
            if (GrooveAt(b)) {
                score.hats.push_back(Hit(b + 0.25, 0.25f, 0.03, -0.3f));
                score.hats.push_back(Hit(b + 0.75, 0.3f, 0.03, 0.35f));
            }
            if (DenseAt(b)) {
                score.hats.push_back(Hit(b, 0.2f, 0.025, -0.4f));
                score.hats.push_back(Hit(b, 0.18f, 0.16, 0.45f));  // a ride on the beat, under the off-beat hat
            }
        }
    }
    // The last 0.3 s of every phrase: a rising noise swoosh, and a snare flam where drums play.
    for (int phraseEnd = 16; phraseEnd <= static_cast<int>(FinalBeat); phraseEnd += 16) {
        const double fillBeats = 0.3 / BeatSeconds;
        score.risers.push_back(Hit(phraseEnd - fillBeats, 0.4f, 0.3));
        if (KickAt(phraseEnd - 1))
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
    air.start = At(240);
    air.length = At(48);
    score.washes.push_back(air);
}

void ComposeHarmony(Score& score)
{
    for (int b = 0; b < static_cast<int>(FinalBeat); b += 4) {
        const Chord& chord = ChordAt(b);
        // Pads open up as the show goes on and shine brightest at the climax.
        const float tone = b < 32                        ? 0.15f + 0.3f * b / 32.0f
                           : In(b, 176, 192)             ? 0.6f + 0.2f * (b - 176) / 16.0f
                           : In(b, 192, 208) || b >= 256 ? 0.8f
                                                         : 0.6f;
        const float level = b < 32 ? 1.1f : In(b, 160, 176) ? 0.85f : 0.55f;
        for (int i = 0; i < 3; ++i)
            score.pads.push_back(Pitched(b, 4.0, chord.voice[i], level, tone));
        if (In(b, 160, 176))
            score.bass.push_back(Pitched(b, 3.9, chord.bass, 0.35f, 0.05f));
    }
    for (int i = 0; i < 3; ++i)
        score.pads.push_back(Pitched(FinalBeat, 2.0, Am.voice[i], 0.7f, 0.6f));
    score.pads.push_back(Pitched(FinalBeat, 2.0, Am.voice[0] - 12, 0.5f, 0.6f));

    for (double b = 0; b < FinalBeat; b += 0.25) {
        const int beat = static_cast<int>(b);
        const double inBeat = b - beat;
        if (GrooveAt(b) && inBeat > 0.0 && (DenseAt(b) || inBeat == 0.5)) {
            const double length = DenseAt(b) ? 0.22 : 0.42;
            const float tone = In(b, 192, 208) ? 0.65f : 0.4f;
            score.bass.push_back(Pitched(b, length, ChordAt(b).bass, 0.9f, tone));
        }
    }
}

void ComposeMelody(Score& score)
{
    // The arpeggio climbs and falls through two octaves of the chord tones, in sixteenths; the
    // intro and the landscapes pluck eighths, which walk the same pattern upwards.
    static constexpr int pattern[8] = {0, 2, 1, 3, 2, 4, 3, 5};
    int played = 0;
    for (double b = 8; b < FinalBeat; b += 0.25) {
        const bool intro = b < 32;
        const bool eighths = intro || HalfTimeAt(b);
        if (eighths && std::fmod(b, 0.5) != 0.0)
            continue;
        const Chord& chord = ChordAt(b);
        const int index = pattern[static_cast<int>(b * 4) % 8];
        const int pitch = chord.voice[index % 3] + 12 * (1 + index / 3);
        const float tone = intro ? 0.1f + 0.25f * static_cast<float>((b - 8) / 24) : LeadAt(b) ? 0.4f : 0.65f;
        const float velocity = intro ? 0.8f : LeadAt(b) ? 0.45f : 0.6f;
        const float pan = played++ % 2 ? 0.35f : -0.35f;
        score.plucks.push_back(Pitched(b, eighths ? 0.45 : 0.2, pitch, velocity, tone, pan));
    }
    for (int phrase = 0; phrase < static_cast<int>(FinalBeat); phrase += 16) {
        if (!LeadAt(phrase))
            continue;
        const std::vector<MelodyNote>& melody = (phrase / 16) % 2 ? MelodyB : MelodyA;
        const float tone = In(phrase, 192, 208) || phrase >= 272 ? 0.9f : 0.7f;
        for (const MelodyNote& m : melody)
            score.leads.push_back(Pitched(phrase + m.beat, m.length * 0.92, m.pitch, 0.8f, tone));
    }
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
            const double cutoff = 16000.0 * std::pow(700.0 / 16000.0, closing * (1.0 - opening));
            left.SetCutoff(cutoff, 0.9);
            right.SetCutoff(cutoff, 0.9);
        }
        bus.left[i] = left.Process(bus.left[i]).low;
        bus.right[i] = right.Process(bus.right[i]).low;
    }
}

// A gentle shelf, about +3 dB above 2.5 kHz: the synth voices are filtered warm, and the mix
// needs some air on top of them.
void AddPresence(StereoBuffer& bus)
{
    OnePoleLowPass left, right;
    left.SetCutoff(2500.0);
    right.SetCutoff(2500.0);
    for (size_t i = 0; i < bus.Frames(); ++i) {
        bus.left[i] += 0.4f * (bus.left[i] - left.Process(bus.left[i]));
        bus.right[i] += 0.4f * (bus.right[i] - right.Process(bus.right[i]));
    }
}

// The level each section of the picture is heard at, in dB against the groove: the tunnels
// and the landscapes sit back, the build climbs into the climax, which stands out, and the last
// Totem drives to the end.
double SectionDb(double beat)
{
    struct Level {
        double beat, db;
    };
    static constexpr Level levels[] = {{0, -1.0},  {32, -0.5},  {64, 0.5},  {96, -1.0}, {112, 0.5},
                                       {192, 2.5}, {208, -0.5}, {224, 0.0}, {240, 1.0}};
    if (In(beat, 176, 192))
        return -2.5 + 2.5 * (beat - 176) / 16;  // the build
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

    // The parts are independent of each other: the pads render on a second thread.
    StereoBuffer pads(frames), plucks(frames), leads(frames), bass(frames), drums(frames);
    std::future<void> harmony = std::async(std::launch::async, [&] {
        AddPart(score.pads, RenderPad, 1.0f, pads);
        AddPart(score.washes, RenderNoiseWash, 0.45f, pads);
        Duck(pads, kickTimes, 0.6f, 0.16);
    });
    AddPart(score.plucks, RenderPluck, 1.0f, plucks);
    AddPart(score.leads, RenderLead, 1.0f, leads);
    AddPart(score.bass, RenderBass, 1.0f, bass);
    AddPart(score.claps, RenderClap, 0.32f, drums);
    AddPart(score.snares, RenderSnare, 0.3f, drums);
    AddPart(score.hats, RenderHat, 0.45f, drums);
    AddPart(score.crashes, RenderCrash, 0.14f, drums);
    AddPart(score.risers, RenderRiser, 0.16f, drums);
    // Sustained parts breathe with the kick.
    Duck(plucks, kickTimes, 0.35f, 0.12);
    Duck(bass, kickTimes, 0.8f, 0.07);
    harmony.get();

    // Echoes for the plucks and the lead, space for everything but kick and bass.
    StereoBuffer echoes(frames);
    echoes.Mix(plucks, 0.5f);
    echoes.Mix(leads, 0.3f);
    PingPongDelay(echoes, At(0.75), 0.45f, 3500.0);
    StereoBuffer room(frames);
    room.Mix(pads, 0.5f);
    room.Mix(plucks, 0.4f);
    room.Mix(leads, 0.5f);
    room.Mix(drums, 0.4f);
    room.Mix(echoes, 0.3f);
    Reverb(room, 0.82f, 0.45f);
    Duck(room, kickTimes, 0.4f, 0.16);

    StereoBuffer& music = pads;
    music.Scale(0.22f);
    music.Mix(plucks, 0.2f);
    music.Mix(leads, 0.24f);
    music.Mix(drums, 1.0f);
    music.Mix(echoes, 0.16f);
    music.Mix(room, 0.55f);
    AddPresence(music);
    BlurSweep(music);
    music.Mix(bass, 0.38f);
    AddPart(score.kicks, RenderKick, 0.75f, music);

    RideSections(music);
    const float ceiling = std::pow(10.0f, CeilingDb / 20.0f);
    Limit(music, ceiling, 0.005, 0.12);
    RingOut(music);
    return pads;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: GenSoundtrack <DataDir>\n");
        return 2;
    }
    try {
        const std::string path = std::string(argv[1]) + "/DP by Dorv.ogg";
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
    } catch (const std::exception& error) {
        std::fprintf(stderr, "GenSoundtrack: %s\n", error.what());
        return 1;
    }
    return 0;
}
