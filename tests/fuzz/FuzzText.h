// Fuzz input as text, decoded the way the program decodes its text files. A refusal is a
// normal outcome for random bytes: its message is still built, so that path runs too.
#pragma once

#include "Common/Error.h"
#include "Common/Files.h"
#include "Common/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

inline bool DecodeFuzzText(const uint8_t* data, size_t size, std::u16string& text)
{
    std::vector<uint8_t> bytes(data, data + size);
    common::MemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    try {
        common::LoadUnicodeFromStream(stream, text);
    } catch (const common::Error& e) {
        e.Join(u"", u"\r\n");
        return false;
    }
    return true;
}
