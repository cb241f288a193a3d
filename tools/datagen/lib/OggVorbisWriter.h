#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/lib/AudioBuffer.h"

namespace datagen {

struct OggVorbisOptions {
    float quality = 0.5f;                                   // libvorbisenc VBR quality, -0.1 .. 1
    uint32_t serialNumber = 1;                              // fixed, so the same samples always give the same bytes
    std::vector<std::pair<std::string, std::string>> tags;  // Vorbis comments, e.g. TITLE
};

// Encodes `audio` (44 100 Hz stereo) as Ogg Vorbis into `path`. The file is written beside its
// final name and renamed into place, so a failed run never leaves a truncated track behind.
// Throws std::runtime_error naming the file and the reason.
void WriteOggVorbis(const std::string& path, const StereoBuffer& audio, const OggVorbisOptions& options);

}  // namespace datagen
