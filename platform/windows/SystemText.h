#pragma once
// Text at the Windows API: UTF-16 there, UTF-8 in the program.
#include "Common/SystemFiles.h"
#include "Common/TextCodePage.h"

#include <windows.h>

#include <string>

namespace platform {

inline std::wstring WideText(const std::string& utf8)
{
    const std::u16string text = common::Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

// The system's own words for the last error of the calling thread, as one line.
inline std::string LastErrorText()
{
    const DWORD code = GetLastError();
    std::u16string message = common::SystemErrorText(code);
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u'.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : common::Utf16ToUtf8(message);
}

}  // namespace platform
