#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Strict conversions between wide text and numbers. They accept exactly the documented forms
// (no blanks, no signs on unsigned values, no locale), never throw and report failure by result.
namespace common {

std::u16string UintToStr(uint32_t value);
std::u16string IntToStr(int32_t value, int base = 10);  // base 2..36, upper-case digits

// 0 success, -1 bad text (or a base outside 2..36), -2 overflow. `out` holds the value so far.
int StrToUint(std::u16string_view text, uint32_t& out, int base = 10);
int HexStrToUint(std::u16string_view text, uint32_t& out);

// 0 success, -1 bad text, -2 out of range (beyond the largest double). Accepts [blanks/tabs][sign]digits[.digits][(d|D|e|E)[sign]digits],
// at least one digit before the exponent; converted in the "C" locale.
int StrToFloat(std::u16string_view text, double& out);

// The twelve texts 0 f F false False FALSE / 1 t T true True TRUE; `out` untouched on failure.
bool StrToBool(std::u16string_view text, bool& out);

bool StartsWith(std::u16string_view prefix, std::u16string_view text);
bool Equals(std::u16string_view text, std::u16string_view literal);

}  // namespace common
