#pragma once
#include <memory>

namespace platform {
class MusicStream;
}

// The soundtrack, started paused at the beginning of loading and unpaused at its end.
bool StartMusicPaused();  // false when music is off, or no device or no file (one warning line)
void UnpauseMusic();
void UpdateMusic();
void ReleaseMusic();
// What the show does with its soundtrack, as the check of the whole track found it. A track
// that is not whole is named in one warning line by the check.
enum class SoundtrackUse {
    Whole,             // it plays as it is
    PlaysWhatDecodes,  // cut or damaged: what of it decodes plays, then silence
    Silent,            // missing or unplayable: the show goes without it
};
// What the last check of the track found, checking it first when none has run.
SoundtrackUse CheckedSoundtrackUse();

// Where StartMusicPaused gets its sound system; tests install a fake. Null restores the real one.
using MusicStreamFactory = std::unique_ptr<platform::MusicStream> (*)();
void SetMusicStreamFactory(MusicStreamFactory factory);
