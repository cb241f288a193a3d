#pragma once
// Reads an Ogg Vorbis file page by page, without decoding it, to tell whether it is whole: every
// page complete and passing its checksum, the stream closed by its last page. A player skips
// what is broken and plays on, so the show needs to know how much of the track it has.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct OggCheck {
    enum class State { Whole, Cut, Damaged, Unplayable } state = State::Unplayable;
    double seconds = 0.0;  // the audio before the first fault, or all of it when whole
    std::string problem;   // what is wrong, for a warning; empty when whole
};

OggCheck CheckOgg(const std::vector<uint8_t>& bytes);

}  // namespace platform
