#include "Common/Error.h"

#include "Common/Conversions.h"
#include "Common/SystemFiles.h"

#include <string_view>

namespace common {

Error::Error(std::u16string_view message)
{
    AddMessage({}, 0, message);
}

Error::Error(std::u16string_view file, int line, std::u16string_view message)
{
    AddMessage(file, line, message);
}

void Error::AddMessage(std::u16string_view file, int line, std::u16string_view message)
{
    if (message.empty())
        return;
    const size_t slash = file.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos)
        file.remove_prefix(slash + 1);

    // Built completely before it is appended: `message` may point into `messages` itself.
    std::u16string entry;
    if (!file.empty() || line != 0) {
        entry = u"[";
        entry += file;
        if (!file.empty() && line != 0)
            entry += u",";
        if (line != 0)
            entry += IntToStr(line, 10);
        entry += u"] ";
    }
    entry += message;
    messages.push_back(std::move(entry));
}

std::u16string Error::Join(std::u16string_view prefix, std::u16string_view separator) const
{
    std::u16string result;
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (!result.empty())
            result += separator;
        result += prefix;
        result += *it;
    }
    return result;
}

Win32Error::Win32Error(std::u16string_view file, int line, std::u16string_view message)
{
    const uint32_t code = LastSystemError();
    std::u16string first = u"(Win32Error,";
    first += UintToStr(code);
    first += u") ";
    first += SystemErrorText(code);
    AddMessage({}, 0, first);
    AddMessage(file, line, message);
}

}  // namespace common
