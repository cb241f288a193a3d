// Any bytes as an effect file (*.fo): decoded and read into techniques, pass states and
// samplers. Nothing may escape; a failure must come with a reason.
#include "Common/Error.h"
#include "Common/Files.h"
#include "Common/Stream.h"
#include "platform/EffectFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    common::MemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::u16string text;
    try {
        common::LoadUnicodeFromStream(stream, text);
    } catch (const common::Error& e) {
        e.Join(u"", u"\r\n");
        return 0;
    }
    gfx::EffectDesc desc;
    std::string reason;
    if (!gfx::ReadEffectText(text, desc, reason) && reason.empty())
        std::abort();  // a refusal without a reason would become a warning that says nothing
    return 0;
}
