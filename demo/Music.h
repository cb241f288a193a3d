#pragma once
#include <memory>
#include <optional>

namespace platform {
class MusicStream;
}

// The soundtrack, started paused at the beginning of loading and unpaused at its end.
bool StartMusicPaused();  // false when music is off, or no device or no file (one warning line)
void UnpauseMusic();
void UpdateMusic();
void ReleaseMusic();
// What the last check of the track found (checking it first when none has run, and then the
// coming StartMusicPaused uses that check): nothing when it is whole; when it is missing, cut or
// damaged (said in its one warning), whether any of it plays.
std::optional<bool> BrokenSoundtrackPlays();

// Where StartMusicPaused gets its sound system; tests install a fake. Null restores the real one.
using MusicStreamFactory = std::unique_ptr<platform::MusicStream> (*)();
void SetMusicStreamFactory(MusicStreamFactory factory);
