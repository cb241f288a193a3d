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

// Where StartMusicPaused gets its sound system; tests install a fake. Null restores the real one.
using MusicStreamFactory = std::unique_ptr<platform::MusicStream> (*)();
void SetMusicStreamFactory(MusicStreamFactory factory);
