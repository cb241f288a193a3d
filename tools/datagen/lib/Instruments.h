#pragma once
#include "tools/datagen/lib/AudioBuffer.h"

namespace datagen {

// One played note. Drums ignore the pitch; `tone` (0 dark .. 1 bright) opens the filters.
struct Note {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds held (for hats and crashes: the decay time)
    double pitch = 69.0;  // MIDI note number
    float velocity = 1.0f;
    float pan = 0.0f;  // -1 left .. +1 right
    float tone = 0.5f;
};

double MidiToHertz(double pitch);

// Each instrument adds one note into `out`; notes are independent voices, so a part is simply
// the sum of its notes.
void RenderKick(const Note& note, StereoBuffer& out);
void RenderClap(const Note& note, StereoBuffer& out);
void RenderSnare(const Note& note, StereoBuffer& out);
void RenderHat(const Note& note, StereoBuffer& out);
void RenderCrash(const Note& note, StereoBuffer& out);
void RenderRiser(const Note& note, StereoBuffer& out);  // noise swelling up to its end
// Slow band-pass sweep of noise, from 600 Hz up at the default tone of 0.5, three octaves
// higher (air) at 1.
void RenderNoiseWash(const Note& note, StereoBuffer& out);
void RenderBass(const Note& note, StereoBuffer& out);
void RenderPad(const Note& note, StereoBuffer& out);
void RenderPluck(const Note& note, StereoBuffer& out);
void RenderLead(const Note& note, StereoBuffer& out);
// Two-operator FM: a glassy bell whose overtones fade faster than its body; `tone` sets how much
// shine the strike has.
void RenderBell(const Note& note, StereoBuffer& out);

}  // namespace datagen
