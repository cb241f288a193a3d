// Any bytes as an effect file (*.fo): decoded and read into techniques, pass states and
// samplers. Nothing may escape; a failure must come with a reason.
#include "FuzzText.h"

#include "platform/EffectFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    if (!DecodeFuzzText(data, size, text))
        return 0;
    gfx::EffectDesc desc;
    std::string reason;
    if (!gfx::ReadEffectText(text, desc, reason) && reason.empty())
        std::abort();  // a refusal without a reason would become a warning that says nothing
    return 0;
}
