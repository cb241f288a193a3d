#pragma once
// What the browser platform's parts tell each other: how the page started the program, the
// message for the page when it fails, and the clock the music drives.
#include <cstdint>
#include <string>

namespace platform::web {

enum class RunMode { None, Play, Capture };
RunMode CurrentRunMode();

// The last error worth showing on the page (window, device, configuration).
void NoteError(const std::string& message);

// Gives the opened music its sound output: called inside the viewer's click on Play, the only
// place a browser lets a page start sound.
void OpenMusicOutput();

// Seconds the music has played since it was unpaused, or a negative value while no music
// drives the clock (none was asked for, or it failed: then the page's own clock runs on).
double MusicPlayedSeconds();
// Called when the music is unpaused: from now on the counter follows it.
void StartMusicClock();
void StopMusicClock();

}  // namespace platform::web
