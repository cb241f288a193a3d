#include "demo/Music.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/DataPath.h"
#include "platform/MusicStream.h"
#include "platform/OggCheck.h"
#include "platform/Warning.h"

namespace {

const char* const MusicFile = "Data/DP by Dorv.ogg";
constexpr double ShowSeconds = 128.0;

std::unique_ptr<platform::MusicStream> musicSystem;  // null unless the music was started
MusicStreamFactory musicStreamFactory = platform::CreateMusicStream;
std::optional<SoundtrackUse> checkedUse;  // what the last check found; none before the first

// Reads the whole track before anything plays it and names what is wrong with it in one line,
// whether the show plays it, captures it into a video or neither: a player would skip the
// broken part without a word.
SoundtrackUse CheckSoundtrack()
{
    std::vector<uint8_t> bytes;
    std::string reason, detail;
    // The whole show is 2.5 MB; even at 500 kbit/s it would be 8.
    if (!platform::ReadDataFile(MusicFile, 64u << 20, u"soundtrack", bytes, reason, detail)) {
        platform::Warning(MusicFile, reason, "playing without music", detail);
        return SoundtrackUse::Silent;
    }
    const platform::OggCheck check = platform::CheckOgg(bytes);
    char fallback[96] = "playing without music";
    switch (check.state) {
    case platform::OggCheck::State::Whole: return SoundtrackUse::Whole;
    case platform::OggCheck::State::Cut:
        std::snprintf(fallback, sizeof fallback, "playing its first %.1f s, then the show goes on in silence",
                      check.seconds);
        break;
    case platform::OggCheck::State::Damaged:
        std::snprintf(fallback, sizeof fallback, "playing what of it decodes");
        break;
    case platform::OggCheck::State::Unplayable: break;
    }
    platform::Warning(MusicFile, check.problem, fallback);
    return check.state == platform::OggCheck::State::Unplayable ? SoundtrackUse::Silent
                                                                : SoundtrackUse::PlaysWhatDecodes;
}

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

SoundtrackUse CheckedSoundtrackUse()
{
    if (!checkedUse)
        checkedUse = CheckSoundtrack();
    return *checkedUse;
}

bool StartMusicPaused()
{
    // A volume of 0 (or below, or not a number) means no sound system at all, as does disabled
    // music: then the track is not even read.
    if (!settings.musicEnabled || !(settings.musicVolume > 0.0f))
        return false;
    const SoundtrackUse use = *(checkedUse = CheckSoundtrack());
    if (use == SoundtrackUse::Silent)
        return false;
    ReleaseMusic();
    musicSystem = musicStreamFactory();
    if (!musicSystem->OpenDevice())
        return GiveUp("audio device");
    const std::string path = platform::DataPath(MusicFile);
    if (!musicSystem->OpenStream(path))
        return GiveUp(path);
    // A whole track shorter than the show: the show goes on in silence after it.
    const double seconds = musicSystem->Duration();
    if (use == SoundtrackUse::Whole && seconds >= 0.0 && seconds < ShowSeconds) {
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
