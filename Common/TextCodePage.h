#pragma once
#include <string>
#include <string_view>

// The one crossing between UTF-8 (files names, titles, stderr) and the program's UTF-16 text.
// The "ANSI code page" is UTF-8; malformed sequences become U+FFFD, never an error.
namespace common {

std::u16string Utf8ToUtf16(std::string_view utf8);
bool IsUtf8(std::string_view bytes);                 // every sequence well formed (NUL included)
std::string Utf16ToUtf8(std::u16string_view utf16);  // unpaired surrogates become U+FFFD

// A message for a terminal or a message box: lines end with LF (CR LF becomes LF) and every
// other control character is written visibly as \xHH, so a NUL neither cuts the text short nor
// hides what follows it.
std::string Utf16ToVisibleUtf8(std::u16string_view text);

// Command-line arguments and file names, which POSIX keeps as bytes: valid UTF-8 is decoded,
// every other byte b becomes the unpaired surrogate U+DC00 + b, and FileNameToBytes turns those
// back into their bytes, so a name with a byte 0xFF opens the very file it names.
std::u16string FileNameToUtf16(std::string_view bytes);
std::string FileNameToBytes(std::u16string_view name);

}  // namespace common
