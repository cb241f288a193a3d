#pragma once
#include "Common/Files.h"

#include <cstdint>
#include <string>

struct Settings;
namespace common {
class TokDoc;
}

// Fills the settings from a TokDoc configuration file (Config.dat or --Config). On any error
// the whole chain of causes is shown in one message box (its notes follow on stderr with the
// log console on) and false is returned. A Config.dat found in the current folder must be a
// regular file; `--Config` may name a pipe.
bool LoadProgramConfig(const std::u16string& path, Settings& settings, common::FileKinds kinds);
// The same for a parsed document; throws common::Error with the cause.
void ReadProgramConfig(const common::TokDoc& root, Settings& settings);

// Direct3D names with or without their prefix, or a plain decimal number.
bool ParseFormatName(const std::u16string& text, uint32_t& out);
bool ParseMultiSampleName(const std::u16string& text, uint32_t& out);
bool ParseSwapEffectName(const std::u16string& text, uint32_t& out);
bool ParsePresentIntervalName(const std::u16string& text, uint32_t& out);
