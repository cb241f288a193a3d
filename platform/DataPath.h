#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Relative data paths ("Data/Circle.fo") resolve against the folder that holds Data/: the
// program's own folder (the build tree) or, once installed, ../share/zorvex/ beside it.
// Absolute paths are kept as they are.
std::string DataPath(const std::string& relative);
// Replaces the folder that relative data paths resolve against (tests use the build's bin/).
void SetDataBase(const std::string& folder);
// The Data folder relative data paths resolve into, and whether it is there at all.
std::string DataFolder();
bool DataFolderFound();
// A path as messages show it: relative to the data folder ("Data/Noise.dds") when it lies
// inside it, else unchanged.
std::string DataRelative(const std::string& path);
// The folder relative data paths resolve against for a program in `programFolder` (ending in
// '/'): itself when it has Data/, else ../share/zorvex/ when that has it, else itself, so
// messages about missing files name the place beside the program.
std::string FindDataBase(const std::string& programFolder);
// The whole of a data file, which must be a regular file of at most `maxBytes` (more than any
// real one of its kind, `kind`: "model", holds); false with the reason for a warning (and the
// chain of causes for the log) when it cannot be read.
bool ReadDataFile(const std::string& path, uint32_t maxBytes, std::u16string_view kind, std::vector<uint8_t>& bytes,
                  std::string& reason, std::string& detail);

}  // namespace platform
