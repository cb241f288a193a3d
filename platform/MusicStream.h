#pragma once
// One music track streamed from its file to the default audio device.
#include <memory>
#include <string>

namespace platform {

// The operations the demo needs, behind an interface so that tests can stand in for the sound
// system. Failures return false and leave their reason in LastError().
class MusicStream {
public:
    virtual ~MusicStream() = default;
    virtual bool OpenDevice() = 0;                         // 44 100 Hz stereo
    virtual bool OpenStream(const std::string& path) = 0;  // streamed from the file, never looping
    virtual void SetVolume(float volume) = 0;              // 1 = full scale; clamped to 0..1
    virtual bool PlayPaused() = 0;                         // ready at position 0, silent
    virtual void Unpause() = 0;
    virtual void Close() = 0;  // stream, then device; harmless twice
    virtual std::string LastError() const = 0;
    // Seconds of sound the opened stream holds (a cut file holds less than its header
    // promises); negative when unknown.
    virtual double Duration() { return -1.0; }
};

std::unique_ptr<MusicStream> CreateMusicStream();

}  // namespace platform
