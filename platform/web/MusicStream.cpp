// The browser's music: Web Audio plays the track, which the browser decodes from the packaged
// Ogg Vorbis file. While it plays, the program's counter follows its position (WebHost.h).
#include "platform/MusicStream.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/web/WebHost.h"

namespace platform {

namespace {

// The page holds one player at a time in Module.zorvexMusic:
//   context, gain    the AudioContext and the volume; made inside the Play click (OpenMusicOutput),
//                    as browsers allow sound only from a page the viewer has used
//   volume           the gain to give it
//   buffer           the decoded track, once decoding is done (decoded while the page loads)
//   state            'paused', 'waiting' (unpaused, still decoding or no output yet), 'playing'
//                    or 'failed'
//   unpaused         the show has begun: a failed track's clock runs from freeSince (page ms)
//   startedAt        context time at which the track's first sample plays
// JavaScript: the formatter would take it for C++.
// clang-format off
EM_JS(int, OpenAudioContext, (), {
    if (!(window.AudioContext || window.webkitAudioContext) || !window.OfflineAudioContext)
        return 0;
    Module['zorvexMusic'] = {context: null, gain: null, volume: 1, buffer: null, source: null, state: 'paused',
                             unpaused: false, startedAt: 0, freeSince: 0};
    return 1;
});

EM_JS(void, CreateAudioOutput, (), {
    const music = Module['zorvexMusic'];
    if (!music || music.context)
        return;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    music.context = new AudioContextType();
    music.gain = music.context.createGain();
    music.gain.gain.value = music.volume;
    music.gain.connect(music.context.destination);
    music.context.resume();
    if (music.state === 'waiting' && music.buffer)
        music.start();
});

EM_JS(int, DecodeTrack, (const char* path), {
    const music = Module['zorvexMusic'];
    let bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
        return 0;
    }
    music.start = function() {
        music.source = music.context.createBufferSource();
        music.source.buffer = music.buffer;
        music.source.connect(music.gain);
        music.startedAt = music.context.currentTime;
        music.source.start(music.startedAt);
        music.state = 'playing';
    };
    // Decoded before there is any output: an AudioBuffer plays in any context.
    const decoder = new OfflineAudioContext({numberOfChannels: 2, length: 1, sampleRate: 48000});
    decoder.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
        .then(function(buffer) {
            music.buffer = buffer;
            if (music.state === 'waiting' && music.context)
                music.start();
        })
        .catch(function(error) {
            console.warn('Warning: the music cannot be decoded (' + error + '); the demo plays without it');
            music.freeSince = performance.now();
            music.state = 'failed';
        });
    return 1;
});

EM_JS(void, SetTrackVolume, (float volume), {
    const music = Module['zorvexMusic'];
    music.volume = volume;
    if (music.gain)
        music.gain.gain.value = volume;
});

EM_JS(void, UnpauseTrack, (), {
    const music = Module['zorvexMusic'];
    if (music.unpaused)
        return;
    music.unpaused = true;
    if (music.state === 'failed')
        music.freeSince = performance.now();
    if (music.state !== 'paused')
        return;
    music.state = 'waiting';
    if (music.buffer && music.context)
        music.start();
});

EM_JS(void, CloseAudioContext, (), {
    const music = Module['zorvexMusic'];
    if (!music)
        return;
    if (music.source)
        music.source.stop();
    if (music.context)
        music.context.close();
    delete Module['zorvexMusic'];
});

// The music's position as it reaches the listener: the context's output timestamp when the
// browser gives one (it takes the output latency into account), else its current time.
EM_JS(double, TrackPlayedSeconds, (), {
    const music = Module['zorvexMusic'];
    if (!music)
        return -1;
    if (music.state === 'failed')
        return music.unpaused ? Math.max(0, performance.now() - music.freeSince) / 1000 : 0;
    if (music.state !== 'playing')
        return 0;
    const context = music.context;
    let now = context.currentTime - (context.outputLatency || context.baseLatency || 0);
    if (context.getOutputTimestamp) {
        const stamp = context.getOutputTimestamp();
        if (stamp.contextTime > 0 && context.state === 'running')
            now = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    }
    return Math.max(0, now - music.startedAt);
});
// clang-format on

class WebMusicStream final : public MusicStream {
public:
    ~WebMusicStream() override { Close(); }

    bool OpenDevice() override
    {
        if (!OpenAudioContext())
            return Fail("this browser has no Web Audio");
        open_ = true;
        return true;
    }

    bool OpenStream(const std::string& path) override
    {
        // Decoding takes the browser a moment; until it is done the unpaused music (and with it
        // the demo's clock) waits at position 0.
        return DecodeTrack(path.c_str()) ? true : Fail("No such file or directory");
    }

    void SetVolume(float volume) override { SetTrackVolume(std::clamp(volume, 0.0f, 1.0f)); }

    bool PlayPaused() override { return true; }  // a decoded track waits at position 0 until unpaused

    void Unpause() override
    {
        UnpauseTrack();
        web::StartMusicClock();
    }

    void Close() override
    {
        if (!open_)
            return;
        web::StopMusicClock();
        CloseAudioContext();
        open_ = false;
    }

    std::string LastError() const override { return error_; }

private:
    bool Fail(const char* reason)
    {
        error_ = reason;
        return false;
    }

    bool open_ = false;
    std::string error_;
};

}  // namespace

void web::OpenMusicOutput()
{
    CreateAudioOutput();
}

double web::MusicPlayedSeconds()
{
    return TrackPlayedSeconds();
}

std::unique_ptr<MusicStream> CreateMusicStream()
{
    return std::make_unique<WebMusicStream>();
}

}  // namespace platform
