#include "Common/Conversions.h"

#include <cmath>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace common {

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void ReverseInPlace(std::u16string& text)
{
    std::reverse(text.begin(), text.end());
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A number already checked to be in the decimal form, read whatever the process locale says.
std::errc ReadDouble(const std::string& ascii, double& value)
{
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(ascii.data(), ascii.data() + ascii.size(), value).ec;
#else
    // The browser's C++ library reads no floating point with from_chars; its C library (musl)
    // takes a decimal point in every locale.
    errno = 0;
    value = std::strtod(ascii.c_str(), nullptr);
    return errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#endif
}

}  // namespace

std::u16string UintToStr(uint32_t value)
{
    if (value == 0)
        return u"0";
    std::u16string text;
    while (value != 0) {
        text.push_back(kDigits[value % 10]);
        value /= 10;
    }
    ReverseInPlace(text);
    return text;
}

std::u16string IntToStr(int32_t value, int base)
{
    if (base < 2 || base > 36)
        base = 10;
    if (value == 0)
        return u"0";
    std::u16string text;
    // Negative values are taken apart without negating them first, so INT32_MIN works.
    const bool negative = value < 0;
    while (value != 0) {
        const int32_t remainder = value % base;
        text.push_back(kDigits[negative ? -remainder : remainder]);
        value /= base;
    }
    if (negative)
        text.push_back(u'-');
    ReverseInPlace(text);
    return text;
}

int StrToUint(std::u16string_view text, uint32_t& out, int base)
{
    if (text.empty() || base < 2 || base > 36)
        return -1;
    const uint32_t limit = 4294967295u / static_cast<uint32_t>(base);
    out = 0;
    for (const char16_t c : text) {
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 10;
        else
            return -1;
        if (digit >= static_cast<uint32_t>(base))
            return -1;
        if (out > limit)
            return -2;
        const uint32_t next = out * static_cast<uint32_t>(base) + digit;
        if (next < out)
            return -2;
        out = next;
    }
    return 0;
}

int HexStrToUint(std::u16string_view text, uint32_t& out)
{
    return StrToUint(text, out, 16);
}

int StrToFloat(std::u16string_view text, double& out)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i == n)
        return -1;

    // Validate first, collecting an ASCII copy for the conversion (d/D become e; std::from_chars
    // takes no '+' sign and never looks at the process locale).
    std::string ascii;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        if (negative)
            ascii.push_back('-');
        if (++i == n)
            return -1;
    }
    // Where the first significant digit sits, in powers of ten, decides whether a number out of
    // range is too large or too small.
    size_t digits = 0, integerDigits = 0, leadingZeros = 0;
    bool significant = false;
    const auto takeDigit = [&](char16_t c) {
        ascii.push_back(static_cast<char>(c));
        ++digits;
        if (!significant && c == u'0')
            ++leadingZeros;
        else
            significant = true;
    };
    while (i < n && IsDigit(text[i])) {
        takeDigit(text[i++]);
        ++integerDigits;
    }
    if (i < n && text[i] == u'.') {
        ascii.push_back('.');
        ++i;
        while (i < n && IsDigit(text[i]))
            takeDigit(text[i++]);
    }
    if (digits == 0)
        return -1;
    int64_t exponent = 0;
    if (i < n) {
        const char16_t e = text[i];
        if (e != u'd' && e != u'D' && e != u'e' && e != u'E')
            return -1;
        ascii.push_back('e');
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            exponentNegative = text[i] == u'-';
            if (exponentNegative)
                ascii.push_back('-');
            ++i;
        }
        size_t exponentDigits = 0;
        while (i < n && IsDigit(text[i])) {
            ascii.push_back(static_cast<char>(text[i]));
            exponent = std::min<int64_t>(exponent * 10 + (text[i++] - u'0'), int64_t(1) << 40);
            ++exponentDigits;
        }
        if (exponentDigits == 0 || i != n)
            return -1;
        if (exponentNegative)
            exponent = -exponent;
    }
    double value = 0.0;
    const std::errc result = ReadDouble(ascii, value);
    if (result == std::errc::result_out_of_range) {
        // Too large for a double (1e400): refused rather than taken as infinity. A value too
        // small for one rounds toward zero, which is still the number written.
        const int64_t magnitude = exponent + int64_t(integerDigits) - int64_t(leadingZeros);
        if (magnitude > 0)
            return -2;
        value = negative ? -0.0 : 0.0;
    } else if (result != std::errc() || std::isinf(value)) {
        return -2;
    }
    out = value;
    return 0;
}

bool StrToBool(std::u16string_view text, bool& out)
{
    static constexpr std::u16string_view kFalse[] = {u"0", u"f", u"F", u"false", u"False", u"FALSE"};
    static constexpr std::u16string_view kTrue[] = {u"1", u"t", u"T", u"true", u"True", u"TRUE"};
    for (const std::u16string_view t : kFalse) {
        if (text == t) {
            out = false;
            return true;
        }
    }
    for (const std::u16string_view t : kTrue) {
        if (text == t) {
            out = true;
            return true;
        }
    }
    return false;
}

bool StartsWith(std::u16string_view prefix, std::u16string_view text)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool Equals(std::u16string_view text, std::u16string_view literal)
{
    return text == literal;
}

}  // namespace common
