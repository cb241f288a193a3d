/*
 * Converts between UTF-8 bytes and UTF-16 text with one shared decoder and one shared encoder. The
 * decoder hands each broken run of bytes to a callback, and that callback is what sets its callers
 * apart: one substitutes a character, one only notes the failure, and one keeps the bytes as lone
 * surrogates. On the way out, the file name and message functions first pick out or rewrite the
 * units that need special treatment and leave the rest to Utf16ToUtf8.
 */
#include "Common/TextCodePage.h"

#include <cstdint>

namespace common {

namespace {

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
        // give 0xDE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC comes through here and becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes UTF-8; `invalid` receives each byte that starts no valid sequence and appends what
// stands for it.
template <typename Invalid>
std::u16string DecodeUtf8(std::string_view in, Invalid invalid)
{
    std::u16string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t lead = static_cast<uint8_t>(in[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra;
        // The smallest code point that needs this many bytes. Anything below it is an overlong
        // form: C0 80 decodes to 0, which is under 0x80, and is refused.
        char32_t c, min;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
            min = 0x10000;
        } else {
            invalid(out, in.substr(i, 1));
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < extra && j < in.size() && (static_cast<uint8_t>(in[j]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<uint8_t>(in[j]) & 0x3F);
            ++j;
            ++got;
        }
        // The bytes gathered so far are reported as one run. ED A0 80 encodes a surrogate, so it
        // becomes a single U+FFFD in ordinary text but three kept bytes in a file name.
        if (got < extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            invalid(out, in.substr(i, j - i));
        else
            AppendUtf16(out, c);
        i = j;
    }
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view in)
{
    // A broken sequence is replaced by one U+FFFD for its valid prefix; the byte that broke it
    // starts over.
    return DecodeUtf8(in, [](std::u16string& out, std::string_view) { out.push_back(0xFFFD); });
}

bool IsUtf8(std::string_view bytes)
{
    bool wellFormed = true;
    // The decoded text is discarded; only whether the callback ran matters. Empty input counts as
    // well formed.
    DecodeUtf8(bytes, [&](std::u16string&, std::string_view) { wellFormed = false; });
    return wellFormed;
}

std::u16string FileNameToUtf16(std::string_view bytes)
{
    // Bytes in a broken run are 0x80 or higher, so they land in U+DC80..U+DCFF. Valid UTF-8 cannot
    // decode to a lone surrogate, so the two never get mixed up.
    return DecodeUtf8(bytes, [](std::u16string& out, std::string_view broken) {
        for (const char b : broken)
            out.push_back(static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(b)));
    });
}

std::string FileNameToBytes(std::u16string_view name)
{
    std::string out;
    size_t start = 0;
    // Runs one step past the last unit so that the text after the final kept byte is written by
    // the same branch.
    for (size_t i = 0; i <= name.size(); ++i) {
        // A lone U+DC80..U+DCFF (not after a high surrogate) is a byte kept from the name.
        const bool kept = i < name.size() && name[i] >= 0xDC80 && name[i] <= 0xDCFF &&
                          !(i > 0 && name[i - 1] >= 0xD800 && name[i - 1] <= 0xDBFF);
        if (i == name.size() || kept) {
            out += Utf16ToUtf8(name.substr(start, i - start));
            if (kept)
                out.push_back(static_cast<char>(name[i] - 0xDC00));
            start = i + 1;
        }
    }
    return out;
}

std::string Utf16ToVisibleUtf8(std::u16string_view text)
{
    std::u16string visible;
    visible.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Only a CR directly before LF is dropped; a lone one is written as \x0D.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' || !(c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))) {
            visible.push_back(c);
            continue;
        }
        // Only units below 0xA0 get here, so two digits are enough.
        static const char16_t hex[] = u"0123456789ABCDEF";
        visible += u"\\x";
        visible.push_back(hex[c >> 4]);
        visible.push_back(hex[c & 0xF]);
    }
    return Utf16ToUtf8(visible);
}

std::string Utf16ToUtf8(std::u16string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            // Steps over the low half, which would otherwise be converted again as an unpaired
            // surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace common
