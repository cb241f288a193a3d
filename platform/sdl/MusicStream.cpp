/*
 * Plays one piece of music through SDL_mixer. The device is opened first, then the stream, which
 * PlayPaused leaves silent at its start until Unpause. Each startup step that succeeds is recorded
 * in a flag, so Close undoes just those steps, in reverse, even after a failure halfway. Failing
 * steps return false and leave their reason for LastError.
 */
#include "platform/MusicStream.h"
#include "platform/sdl/Desktop.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

class SdlMusicStream final : public MusicStream {
public:
    ~SdlMusicStream() override { Close(); }

    bool OpenDevice() override
    {
        // This must come before SDL starts audio, which may load the sound library whose messages
        // are to be silenced.
        QuietSoundLibrary();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return FailForDevice();
        audioStarted = true;
        Mix_Init(MIX_INIT_OGG);
        mixerStarted = true;
        // A buffer of 2048 frames at 44100 Hz lasts about 46 ms.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0)
            return FailForDevice();
        deviceOpen = true;
        return true;
    }

    bool OpenStream(const std::string& path) override
    {
        music = Mix_LoadMUS(path.c_str());
        return music ? true : Fail(Mix_GetError());
    }

    void SetVolume(float volume) override
    {
        // The clamp keeps the value within 0 to MIX_MAX_VOLUME (128): 0.5 gives 64, and 1.5 gives
        // 128.
        Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }

    bool PlayPaused() override
    {
        // SDL_mixer has no paused start: the mixer may play one device buffer between play and
        // pause. It plays at volume 0 until paused and rewound, so nothing can be heard.
        const int volume = Mix_VolumeMusic(-1);
        Mix_VolumeMusic(0);
        if (Mix_PlayMusic(music, 0) != 0) {
            Mix_VolumeMusic(volume);
            return Fail(Mix_GetError());
        }
        Mix_PauseMusic();
        Mix_RewindMusic();
        Mix_VolumeMusic(volume);
        return true;
    }

    void Unpause() override { Mix_ResumeMusic(); }

    void Close() override
    {
        // The music is freed while the mixer is still open. Resetting each field lets the
        // destructor run after an explicit Close without releasing anything twice.
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
        }
        if (deviceOpen) {
            Mix_CloseAudio();
            deviceOpen = false;
        }
        if (mixerStarted) {
            Mix_Quit();
            mixerStarted = false;
        }
        if (audioStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted = false;
        }
    }

    std::string LastError() const override { return error; }

    double Duration() override { return music ? Mix_MusicDuration(music) : -1.0; }

private:
    // SDL names the last sound system it tried, not the libraries it found missing.
    bool FailForDevice()
    {
        const std::string missing = MissingSoundLibraries();
        return Fail(missing.empty() ? SDL_GetError() : missing.c_str());
    }
    bool Fail(const char* reason)
    {
        // The text is copied because SDL may overwrite its error buffer later, and FailForDevice
        // passes a pointer into a local string.
        error = reason && *reason ? reason : "unknown error";
        return false;
    }

    bool audioStarted = false;
    bool mixerStarted = false;
    bool deviceOpen = false;
    Mix_Music* music = nullptr;
    std::string error;
};

}  // namespace

std::unique_ptr<MusicStream> CreateMusicStream()
{
    return std::make_unique<SdlMusicStream>();
}

}  // namespace platform
