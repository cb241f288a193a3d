// Any bytes as Config.dat: decoded, parsed, and read key by key into the settings the way the
// program reads its configuration file. Only common::Error may come out.
#include "FuzzText.h"

#include "app/ProgramConfig.h"
#include "core/Settings.h"
#include "Common/Error.h"
#include "Common/TokDoc.h"

#include <cstdint>
#include <string>

// The loader's message box is not part of what is fuzzed.
namespace platform {
void ShowMessageBox(const std::u16string&, const std::u16string&, bool) {}
}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    if (!DecodeFuzzText(data, size, text))
        return 0;

    Settings settings;
    try {
        common::TokDoc root;
        common::ParseText(root, text);
        ReadProgramConfig(root, settings);
    } catch (const common::Error& e) {
        e.Join(u"", u"\r\n");
    }
    return 0;
}
