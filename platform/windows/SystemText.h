#pragma once
// Text at the Windows API: UTF-16 there, UTF-8 in the program.
#include "Common/TextCodePage.h"

#include <windows.h>

#include <string>

namespace platform {

inline std::wstring WideText(const std::string& utf8)
{
    const std::u16string text = common::Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

// The system's own words for the last error of the calling thread.
inline std::string LastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(reinterpret_cast<const char16_t*>(text), length);
    LocalFree(text);
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u'.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : common::Utf16ToUtf8(message);
}

}  // namespace platform
