/*
 * Checks the conversions between numbers, booleans and UTF-16 text, mostly through tables of
 * accepted and refused input. The numeric parsers return 0 on success, -1 for text of the wrong
 * form and -2 for a number out of range, whereas StrToBool returns a bool. The value comes back
 * through an output parameter, which the tests fill beforehand with a marker to see whether it was
 * written. One test changes the locale of the process and has to put it back for the tests that
 * follow.
 */
#include "Common/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include <clocale>
#include <cstdlib>

namespace {

using common::IntToStr;
using common::StrToBool;
using common::StrToFloat;
using common::StrToUint;
using common::UintToStr;

TEST(Conversions, NumbersToText)
{
    EXPECT_EQ(UintToStr(0), u"0");
    EXPECT_EQ(UintToStr(4294967295u), u"4294967295");
    EXPECT_EQ(UintToStr(1000), u"1000");
    EXPECT_EQ(IntToStr(0, 10), u"0");
    // A negative number is written as a minus sign and its magnitude in the given base, with
    // capital letters as digits: 255 is FF.
    EXPECT_EQ(IntToStr(-255, 16), u"-FF");
    // The magnitude 2147483648 is one more than the largest int, so simply negating the number as
    // an int would overflow.
    EXPECT_EQ(IntToStr(-2147483648, 10), u"-2147483648");
    EXPECT_EQ(IntToStr(2147483647, 10), u"2147483647");
    EXPECT_EQ(IntToStr(65, 16), u"41");
    EXPECT_EQ(IntToStr(35, 36), u"Z");
    EXPECT_EQ(IntToStr(-5, 2), u"-101");
}

// One row for StrToUint: the text, its base, the expected return code and the number.
struct UintCase {
    std::u16string text;
    int base;
    int result;
    uint32_t value;  // checked on success only
};

TEST(Conversions, StrToUintAcceptsExactlyTheDigitsOfItsBase)
{
    // The range ends at 4294967295, so one more gives -2, as does 100000000 in base 16, which is 2
    // to the power 32. Signs, blanks and a 0x prefix count as wrong form, and so does a digit
    // outside the base, such as 2 in base 2. Letters work in both cases: "zz" in base 36 is 35 *
    // 36 + 35 = 1295.
    const UintCase cases[] = {
        {u"4294967295", 10, 0, 4294967295u},
        {u"0", 10, 0, 0},
        {u"007", 10, 0, 7},
        {u"4294967296", 10, -2, 0},
        {u"99999999999", 10, -2, 0},
        {u"", 10, -1, 0},
        {u"12a", 10, -1, 0},
        {u"+5", 10, -1, 0},
        {u"-5", 10, -1, 0},
        {u" 5", 10, -1, 0},
        {u"5 ", 10, -1, 0},
        {u"0x10", 10, -1, 0},
        {u"1A", 16, 0, 26},
        {u"1a", 16, 0, 26},
        {u"FFFFFFFF", 16, 0, 0xFFFFFFFFu},
        {u"100000000", 16, -2, 0},
        {u"G", 16, -1, 0},
        {u"zz", 36, 0, 35 * 36 + 35},
        {u"102", 2, -1, 0},
    };
    for (const UintCase& c : cases) {
        // No row expects 12345, so a success that forgot to store its number would be noticed.
        uint32_t out = 12345;
        EXPECT_EQ(StrToUint(c.text, out, c.base), c.result) << std::string(c.text.begin(), c.text.end());
        if (c.result == 0) {
            EXPECT_EQ(out, c.value);
        }
    }
    uint32_t out = 0;
    EXPECT_EQ(common::HexStrToUint(u"DEADC0DE", out), 0);
    EXPECT_EQ(out, 0xDEADC0DEu);
}

TEST(Conversions, StrToFloatAcceptsOnlyTheDecimalForm)
{
    // Leading blanks are allowed, a digit may be missing on one side of the point, and d or D may
    // introduce the exponent in place of e.
    const std::pair<std::u16string, double> good[] = {
        {u"1.5", 1.5},        {u" 1.5", 1.5},  {u"\t1.5", 1.5}, {u".5", 0.5},     {u"5.", 5.0},
        {u"-.5e-3", -0.0005}, {u"1d2", 100.0}, {u"1D2", 100.0}, {u"+2E+1", 20.0}, {u"0", 0.0},
    };
    for (const auto& [text, value] : good) {
        double out = -1;
        EXPECT_EQ(StrToFloat(text, out), 0) << std::string(text.begin(), text.end());
        EXPECT_DOUBLE_EQ(out, value);
    }
    // Trailing blanks, exponents without digits and the names of special values are refused. The
    // last entry is an Arabic-Indic digit one: a digit in Unicode, but not one of 0 to 9.
    const std::u16string bad[] = {u"1.5 ", u"1,5", u"1e",   u"1e+",  u".",   u"+",     u"inf",   u"nan",
                                  u"",     u"  ",  u"0x10", u"1.5f", u"--1", u"1e5.0", u"\u0661"};
    for (const std::u16string& text : bad) {
        double out = -1;
        EXPECT_EQ(StrToFloat(text, out), -1) << std::string(text.begin(), text.end());
    }
}

// A number beyond the double range is an error (-2), not infinity; one below the smallest
// double rounds toward zero, which is still the number written.
TEST(Conversions, StrToFloatRefusesNumbersBeyondTheDoubleRange)
{
    // The written exponent alone does not decide. "+00012e308" is 1.2e309 and too large, while
    // "0.0001e312" is 1e308 and fits. "1234.5e-330" is about 1.2e-327, below the smallest double,
    // so it becomes zero and still succeeds. A zero mantissa is accepted with a huge exponent.
    const std::pair<std::u16string, int> cases[] = {
        {u"1e400", -2},
        {u"-1e400", -2},
        {u"1.8e308", -2},
        {u"1D999", -2},
        {u"1e308", 0},
        {u"1.7976931348623157e308", 0},
        {u"1e-400", 0},
        {u"-4.9e-324", 0},
        // Where the first significant digit sits decides too large or too small.
        {u"+00012e308", -2},
        {u"0.0001e312", 0},
        {u"1234.5e-330", 0},
        {u"0.000e999", 0},
        {u"1e99999999999999", -2},
        {u"1e-99999999999999", 0},
    };
    for (const auto& [text, result] : cases) {
        double out = 123.0;
        EXPECT_EQ(StrToFloat(text, out), result) << std::string(text.begin(), text.end());
        if (result != 0) {
            EXPECT_EQ(out, 123.0) << "a refused text leaves the output";
        } else {
            EXPECT_TRUE(std::isfinite(out));
        }
    }
}

TEST(Conversions, StrToFloatIgnoresTheProcessLocale)
{
    // Under a locale with a decimal comma (scripts/install-deps generates this one) the C
    // library reads "0.25" as 0 and "0,25" as a quarter; the conversion must not follow it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
    // Windows names its locales its own way.
    bool set = false;
    // Once one name has worked, the short circuit skips the remaining call.
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252"})
        set = set || std::setlocale(LC_NUMERIC, name) != nullptr;
    // Stopping here needs no clean-up: a setlocale call that returns null leaves the locale
    // unchanged.
    ASSERT_TRUE(set) << "the de_DE.UTF-8 locale is not installed";
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::strtod("0,25", nullptr), 0.25);  // the locale took
    double out = 0;
    EXPECT_EQ(StrToFloat(u"0.25", out), 0);
    EXPECT_DOUBLE_EQ(out, 0.25);
    EXPECT_EQ(StrToFloat(u"1e-3", out), 0);
    EXPECT_DOUBLE_EQ(out, 0.001);
    EXPECT_EQ(StrToFloat(u"0,25", out), -1);
    // The locale belongs to the whole process, so it is restored for later tests. The checks above
    // that use EXPECT do not leave the function, so a failure among them still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Conversions, StrToBoolKnowsTwelveTexts)
{
    // The output starts as the opposite of the expected value, so a call that returned true
    // without storing anything would fail.
    for (const char16_t* text : {u"0", u"f", u"F", u"false", u"False", u"FALSE"}) {
        bool out = true;
        EXPECT_TRUE(StrToBool(text, out));
        EXPECT_FALSE(out);
    }
    for (const char16_t* text : {u"1", u"t", u"T", u"true", u"True", u"TRUE"}) {
        bool out = false;
        EXPECT_TRUE(StrToBool(text, out));
        EXPECT_TRUE(out);
    }
    // Mixed case such as "tRUE", blanks on either side and other numbers are refused.
    for (const char16_t* text : {u"yes", u"tRUE", u" true", u"", u"2", u"true "}) {
        bool out = true;
        EXPECT_FALSE(StrToBool(text, out));
        EXPECT_TRUE(out) << "left untouched";
    }
}

TEST(Conversions, StartsWithAndEqualsCompareCodeUnits)
{
    // The prefix is the first argument. A prefix longer than the text does not match, and an empty
    // one matches.
    EXPECT_TRUE(common::StartsWith(u"D3DFMT_", u"D3DFMT_X8R8G8B8"));
    EXPECT_FALSE(common::StartsWith(u"d3dfmt_", u"D3DFMT_X8R8G8B8"));
    EXPECT_FALSE(common::StartsWith(u"D3DFMT_X", u"D3DFMT_"));
    EXPECT_TRUE(common::StartsWith(u"", u"x"));
    EXPECT_TRUE(common::Equals(u"Display", u"Display"));
    EXPECT_FALSE(common::Equals(u"Display", u"Displa"));
    EXPECT_FALSE(common::Equals(u"display", u"Display"));
}

}  // namespace
