#pragma once
// An output is written under a hidden name beside its target and renamed onto it only once it
// is complete, so a run that fails or is interrupted leaves an earlier output as it was. The
// hidden names carry this run's process id and a random part: two runs never share one, and a
// later run can tell the leftovers of a run that was killed from those of one still going.
#include <string>

// ".NAME.partial-PID-RANDOM.EXT" in the target's folder.
std::string PartialPath(const std::string& path);
// ".partial-PID-RANDOM" inside `folder`: a hidden folder for what is to be moved into it.
std::string PartialFolder(const std::string& folder);
// Removes from `folder` the hidden partial files and folders of runs that no longer run, and the
// capture locks (".NAME.capture-lock", ".capture-lock") that nobody holds. Nothing else there is
// touched.
void RemoveStalePartials(const std::string& folder);
// The file whose lock marks a capture into `target` as under way: ".NAME.capture-lock" beside a
// file, ".capture-lock" inside a folder.
std::string CaptureLockPath(const std::string& target, bool folder);
