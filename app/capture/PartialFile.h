#pragma once
// An output is written under a hidden name beside its target and renamed onto it only once it
// is complete, so a run that fails or is interrupted leaves an earlier output as it was. The
// hidden names carry this run's process id and a random part, so two runs never share one; the
// run holds a lock beside its hidden output while it goes, so a later run tells the leftovers of
// a run that was killed from those of one still going, in whatever process namespace it runs.
#include <string>

// ".NAME.partial-PID-RANDOM.EXT" in the target's folder.
std::string PartialPath(const std::string& path);
// ".partial-PID-RANDOM" inside `folder`: a hidden folder for what is to be moved into it.
std::string PartialFolder(const std::string& folder);
// ".partial-PID-RANDOM.lock" inside `folder`: the file whose lock says that this run's hidden
// output there is not stale.
std::string RunLockPath(const std::string& folder);
// Removes from `folder` the hidden partial files and folders of runs whose lock nobody holds, and
// the capture locks (".NAME.capture-lock", ".capture-lock") that nobody holds. Nothing else there
// is touched.
void RemoveStalePartials(const std::string& folder);
// The file whose lock marks a capture into `target` as under way: ".NAME.capture-lock" beside a
// file, ".capture-lock" inside a folder.
std::string CaptureLockPath(const std::string& target, bool folder);
// Whether `name` (one component of a path) is one of the hidden names above, which a capture
// never writes into.
bool IsHiddenCaptureName(const std::string& name);
