#pragma once
// An output is written under a hidden name beside its target and renamed onto it only once it
// is complete, so a run that fails or is interrupted leaves an earlier output as it was.
#include <string>

// ".NAME.partial.EXT" in the target's folder.
std::string PartialPath(const std::string& path);
