// Any argument text: the first byte picks UTF-8 or raw UTF-16 LE for the rest. The text is
// parsed as one raw command line and, split at NUL characters, as an argument array, with the
// demo's options and a few single-character ones registered.
#include "Common/CmdLineParser.h"
#include "Common/TextCodePage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void Register(common::CmdLineParser& parser)
{
    const char16_t* names[] = {u"ResX",   u"ResY",         u"RefreshRate", u"FullScreen", u"VSync",
                               u"Config", u"ConfigWindow", u"LogConsole",  u"NoMusic"};
    for (int32_t id = 1; id <= 9; ++id)
        parser.AddOption(id, names[id - 1], id <= 6);
    parser.AddShortOption(10, u'a', false);
    parser.AddShortOption(11, u'b', false);
    parser.AddShortOption(12, u'x', true);
}

void ParseAll(common::CmdLineParser& parser)
{
    Register(parser);
    // Every call consumes input, so the loop ends; the bound only turns a hang into a crash.
    for (size_t steps = 0; parser.Next() == common::ParseResult::Option; ++steps) {
        if (steps > 1000000)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::u16string text;
    if (data[0] & 1) {
        for (size_t i = 1; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    } else {
        text = common::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    }

    common::CmdLineParser raw(text);
    ParseAll(raw);

    std::vector<std::u16string> arguments(1);
    for (const char16_t c : text) {
        if (c == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(c);
    }
    common::CmdLineParser split(arguments);
    ParseAll(split);

    // The splitter alone, to the end.
    common::CmdLineParser splitter(text);
    std::u16string argument;
    while (splitter.NextArgument(argument)) {
    }
    return 0;
}
