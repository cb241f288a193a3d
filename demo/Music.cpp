#include "demo/Music.h"

#include <cstdio>
#include <string>

#include "core/Settings.h"
#include "platform/DataPath.h"
#include "platform/MusicStream.h"
#include "platform/Warning.h"

namespace {

const char* const MusicFile = "Data/DP by Dorv.ogg";
constexpr double ShowSeconds = 128.0;

std::unique_ptr<platform::MusicStream> musicSystem;  // null unless the music was started
MusicStreamFactory musicStreamFactory = platform::CreateMusicStream;

// Without sound the demo still runs to its end on its own clock.
bool GiveUp(const std::string& what)
{
    platform::Warning(what, musicSystem->LastError(), "playing without music");
    musicSystem->Close();
    musicSystem.reset();
    return false;
}

}  // namespace

void SetMusicStreamFactory(MusicStreamFactory factory)
{
    musicStreamFactory = factory ? factory : platform::CreateMusicStream;
}

bool StartMusicPaused()
{
    // A volume of 0 (or below, or not a number) means no sound system at all, as does disabled music.
    if (!settings.musicEnabled || !(settings.musicVolume > 0.0f))
        return false;
    ReleaseMusic();
    musicSystem = musicStreamFactory();
    if (!musicSystem->OpenDevice())
        return GiveUp("audio device");
    const std::string path = platform::DataPath(MusicFile);
    if (!musicSystem->OpenStream(path))
        return GiveUp(path);
    // A cut track plays what it has; the show goes on in silence after it.
    const double seconds = musicSystem->Duration();
    if (seconds >= 0.0 && seconds < ShowSeconds) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "the track ends after %.1f s", seconds);
        platform::Warning(MusicFile, reason, "the rest of the show plays in silence");
    }
    // At exactly full volume the stream keeps the volume it was opened with.
    if (settings.musicVolume != 1.0f)
        musicSystem->SetVolume(settings.musicVolume);
    if (!musicSystem->PlayPaused())
        return GiveUp(path);
    return true;
}

void UnpauseMusic()
{
    if (musicSystem)
        musicSystem->Unpause();
}

// SDL_mixer streams on its own audio thread: there is nothing to pump once per frame.
void UpdateMusic() {}

void ReleaseMusic()
{
    if (musicSystem) {
        musicSystem->Close();
        musicSystem.reset();
    }
}
