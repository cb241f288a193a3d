#pragma once
// Where a capture's output goes: the target locked against a second capture while this one runs,
// the output written under a hidden name beside it (see PartialFile.h), and put in place all at
// once at the end, or taken away with whatever this run made.
#include <cstdint>
#include <string>
#include <vector>

// A video's target locked and its hidden name chosen; false after saying why not.
bool OpenVideoOutput(const std::string& path);
// A frame folder made when missing, locked, and its hidden folder made; false after saying why not.
bool OpenFrameFolder(const std::string& folder);
// The video's hidden name, or the hidden folder the frames go into until the run completes;
// empty when nothing was opened (the page takes the frames).
const std::string& HiddenOutput();
// Writes one compressed frame as frame_NNNNNN.png into the hidden folder; false after saying
// why not. `target` is the capture folder, as the message names the frame.
bool WriteFrameFile(int64_t index, const std::vector<uint8_t>& png, const std::string& target);
// Moves the finished video onto `path`; false after saying why not.
bool PlaceVideo(const std::string& path);
// Moves this run's frames from their hidden folder into `folder`, all or none; false after
// saying why not, and where earlier frames that could not be put back are.
bool PlaceFrames(const std::string& folder);
// Takes away what this run made and did not keep: the hidden folder or video, the locks, and
// when the run failed (`kept` false) the capture folder `target` it created.
void RemoveRunLeftovers(const std::string& target, bool kept);
