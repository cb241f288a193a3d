/*
 * Decides whether the video can carry the track: true for sound, false for none, empty when
 * ffprobe cannot be started. The verdict of the earlier soundtrack check can settle it at once;
 * only a whole track goes on to the file lookup and then to ffprobe.
 */
#include "app/capture/TrackCheck.h"

#include "app/capture/VideoCheck.h"
#include "demo/Music.h"
#include "Common/SystemFiles.h"
#include "platform/Console.h"
#include "platform/Warning.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

std::optional<bool> UsableTrack(const std::string& track, double captureSeconds)
{
    // A track that is not whole was named by the check, with what the show does.
    switch (CheckedSoundtrackUse()) {
    case SoundtrackUse::Whole: break;
    case SoundtrackUse::PlaysWhatDecodes: return true;
    case SoundtrackUse::Silent: return false;
    }
    const char* const file = "Data/DP by Dorv.ogg";
    std::error_code error;
    if (!std::filesystem::exists(common::PathFromUtf8(track), error)) {
        platform::Warning(file, std::strerror(ENOENT), "the video goes without sound");
        return false;
    }
    std::string out, errors;
    const int status = RunForOutput({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=codec_name:format=duration", "-of", "default=nw=1:nk=1", "file:" + track},
                                    out, errors);
    char* end = nullptr;
    // ffprobe prints the codec name, then the duration: "vorbis", newline, "182.4" gives newline 6
    // and 182.4 seconds.
    const size_t newline = out.find('\n');
    const double seconds = newline == std::string::npos ? -1.0 : std::strtod(out.c_str() + newline + 1, &end);
    // Tested before the status, so that a stopped run reports no ffprobe failure.
    if (platform::StopRequest())
        return false;  // the run ends at once, soundless or not
    if (status < 0) {
        std::fprintf(stderr, "ZORVEX: cannot start ffprobe, which checks the track and the video: %s.\n",
                     errors.c_str());
        return std::nullopt;
    }
    // An unmoved `end` means that strtod found no number where the duration belongs.
    if (status != 0 || newline == std::string::npos || newline == 0 || end == out.c_str() + newline + 1) {
        platform::Warning(file, "the track cannot be decoded", "the video goes without sound", errors);
        return false;
    }
    // A shortfall within 0.05 s passes: for 60 s, 59.96 is accepted silently and 59.9 warns, yet
    // both keep the sound.
    if (seconds + 0.05 < captureSeconds) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "the track ends after %.1f s", seconds);
        platform::Warning(file, reason, "the video carries silence from there to its end");
    }
    return true;
}
