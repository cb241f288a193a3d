#pragma once
#include <string>
#include <string_view>

// The one crossing between UTF-8 (files names, titles, stderr) and the program's UTF-16 text.
// The "ANSI code page" is UTF-8; malformed sequences become U+FFFD, never an error.
namespace common {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);  // unpaired surrogates become U+FFFD

}  // namespace common
