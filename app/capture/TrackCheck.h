#pragma once
// Whether a captured video can carry the soundtrack.
#include <optional>
#include <string>

// Whether the video can carry the soundtrack at `track`, saying so once when it cannot or when
// the track ends before the capture's `captureSeconds` do (the rest is then padded with
// silence); nothing, after saying why, when ffprobe cannot be started at all, which then cannot
// check the video either.
std::optional<bool> UsableTrack(const std::string& track, double captureSeconds);
