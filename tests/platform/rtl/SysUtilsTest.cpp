/*
 * Checks the text conversions: FormatFloat patterns, FloatToStr's general form, the printf-style
 * Format with its argument checks, and parsing with StrToInt, StrToInt64 and StrToFloat. Most
 * tests are tables of cases, and SCOPED_TRACE names the row that failed. Every rejected input is
 * expected to raise EConvertError, and several messages are compared word for word.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace rtl;

namespace {

// One row: a FormatFloat pattern, the value, and the exact text expected.
struct FormatFloatCase {
    const char* Pattern;
    double Value;
    const char* Expected;
};

TEST(FormatFloat, PlaceholdersRoundHalfAwayOnFifteenDigits) {
    // A result that rounds to zero loses its sign: -0.04 with "##0.0" gives "0.0". With no '0'
    // placeholder, a zero value prints nothing, as "#" with 0 and "#.##" with 0.004 show. An empty
    // pattern falls back to the general form.
    const FormatFloatCase Cases[] = {
        {"##0", 2.5, "3"},
        {"##0", -2.5, "-3"},
        {"##0.0", 42.5, "42.5"},
        {"##0.0", 0.15, "0.2"},
        {"##0.0", -0.04, "0.0"},
        {"#,##0", 1234567, "1,234,567"},
        {"000", 7, "007"},
        {"#.##", 0.5, ".5"},
        // fraction '#' drops trailing zeros and the point with them; '0' keeps them
        {"0.##", 1, "1"},
        {"0.##", 1.25, "1.25"},
        {"0.00", 1, "1.00"},
        {"0.0#", 2.5, "2.5"},
        // digits beyond the placeholders go to the first one; separators reach into them
        {"0", 123456, "123456"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", 999.5, "1,000"},
        {"#", 0, ""},
        {"#.##", 0.004, ""},
        // carry through all nines
        {"0.00", 9.995, "10.00"},
        {"0.00", 1.005, "1.01"},
        // literals, quoted or not, keep their place
        {"0.0 'ms'", 16.66, "16.7 ms"},
        {"\"#\"0", 5, "#5"},
        {"0%", 42, "42%"},
        {"(000)", -7, "-(007)"},
        {"", 0.1 + 0.2, "0.3"},
        {"", 1e20, "1E20"},
        {"0", 1e20, "100000000000000000000"},
        {"0.000", 1e-20, "0.000"},
    };
    for (const auto& C : Cases) {
        // The trace prints both the pattern and the value, so a failing row can be found among the
        // cases.
        SCOPED_TRACE(testing::Message() << "\"" << C.Pattern << "\" " << C.Value);
        EXPECT_EQ(FormatFloat(C.Pattern, C.Value), C.Expected);
    }
}

// NaN and the infinities ignore the pattern and come out as fixed names.
TEST(FormatFloat, NonFiniteValuesAreNamed) {
    EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
    EXPECT_EQ(FormatFloat("0.00", INFINITY), "INF");
    EXPECT_EQ(FormatFloat("0.00", -INFINITY), "-INF");
}

struct FloatToStrCase {
    double Value;
    const char* Expected;
};

// Shows the two switch-overs to exponent form. 123456789012345 has fifteen digits and stays plain,
// but 1e15 becomes "1E15". 0.00001 stays plain, but 0.000001 becomes "1E-6". The exponent has no
// plus sign and no padding. Negative zero prints as "0".
TEST(FloatToStr, GeneralFormOnFifteenDigits) {
    const FloatToStrCase Cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2, "-2"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {2.0 / 3 * 1e-10, "6.66666666666667E-11"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Expected);
        EXPECT_EQ(FloatToStr(C.Value), C.Expected);
    }
}

// The underlying type is uint8_t and B is 200, which is out of range for a signed byte. Format
// must therefore print a scoped enum through its unsigned underlying value.
enum class TSample : uint8_t { A, B = 200 };

// "%f" with no precision uses two decimals. Rounding is half away from zero, as in FormatFloat
// (0.25 -> "0.3", 0.5 -> "1"). "%.4d" pads with zeros after the sign. "%u" of -1 reads the int as
// 32-bit unsigned. "%x" uses the argument's own width, so int16_t(-1) gives FFFF, padded to eight
// digits.
TEST(Format, DirectivesWidthPrecisionAndAlignment) {
    EXPECT_EQ(Format("%5.1f|", 3.14159), "  3.1|");
    EXPECT_EQ(Format("%.1f", 0.25), "0.3");
    EXPECT_EQ(Format("%f", 2.0), "2.00");
    EXPECT_EQ(Format("%.0f", 0.5), "1");
    EXPECT_EQ(Format("%.1f", -0.04), "0.0");
    EXPECT_EQ(Format("%-6.2f|", 1.0f), "1.00  |");
    EXPECT_EQ(Format("%d", -42), "-42");
    EXPECT_EQ(Format("%5d|%-5d|", 42, 42), "   42|42   |");
    EXPECT_EQ(Format("%.4d", -42), "-0042");
    // "%d" covers the full 64-bit range both ways: the most negative signed value and the largest
    // unsigned value.
    EXPECT_EQ(Format("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Format("%d", std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%x", 255), "FF");
    EXPECT_EQ(Format("%.8x", int16_t(-1)), "0000FFFF");
    EXPECT_EQ(Format("%d", TSample::B), "200");
    EXPECT_EQ(Format("%s=%s;%s", "a", std::string("bc"), std::string_view("d")), "a=bc;d");
    // A char prints as its character, and a null const char* prints as nothing.
    EXPECT_EQ(Format("%s%s", 'x', static_cast<const char*>(nullptr)), "x");
    EXPECT_EQ(Format("[%-4s][%4s][%.2s]", "ab", "ab", "abcdef"), "[ab  ][  ab][ab]");
    // With no precision, "%e" gives fifteen significant digits and a signed three-digit exponent.
    // A precision counts significant digits, not decimals: "%.3e" of -0.00012345 gives
    // "-1.23E-004".
    EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
    EXPECT_EQ(Format("%.3e", -0.00012345), "-1.23E-004");
    // At two significant digits, 9.96 rounds up to 10.0. The exponent moves to 001, and trailing
    // zeros are dropped.
    EXPECT_EQ(Format("%.1e", 9.96), "1E+001");
    EXPECT_EQ(Format("%g|%g|%.3g", 0.5, 1e20, 1234.5), "0.5|1E20|1.23E3");
    EXPECT_EQ(Format("%f", std::nan("")), "NAN");
    EXPECT_EQ(Format("100%% %D", 5), "100% 5");
    EXPECT_EQ(Format("no directives", 1, 2), "no directives");
}

// There is no implicit conversion: an int does not satisfy "%f", and a double or a bool does not
// satisfy "%d". An unknown letter, a trailing '%', or a width with no type letter also raise.
TEST(Format, MismatchOrMissingArgumentRaises) {
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%d %d", 1), EConvertError);
    EXPECT_THROW(Format("%s"), EConvertError);
    EXPECT_THROW(Format("%f", 1), EConvertError);
    EXPECT_THROW(Format("%d", 1.5), EConvertError);
    EXPECT_THROW(Format("%s", 1), EConvertError);
    EXPECT_THROW(Format("%d", true), EConvertError);
    EXPECT_THROW(Format("%y", 1), EConvertError);
    EXPECT_THROW(Format("50%", 1), EConvertError);
    EXPECT_THROW(Format("%5", 1), EConvertError);
    // The messages quote the whole format string, not just the directive that failed.
    try {
        Format("%d", "text");
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "Format '%d' invalid or incompatible with argument");
    }
    try {
        Format("%d %d", 1);
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "No argument for format '%d %d'");
    }
}

// Surrounding blanks and one sign are accepted, and hex may use '$' or "0x". Hex may fill all 32
// bits and wraps to negative ($FFFFFFFF -> -1), while decimal beyond INT32_MAX is rejected.
TEST(StrToInt, AcceptsDecimalAndHexInRange) {
    struct Case {
        const char* Text;
        bool Ok;
        int Value;
    };
    const Case Cases[] = {
        {"42", true, 42},
        {" -17 ", true, -17},
        {"+5", true, 5},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"1.5", false, 0},
        {"--1", false, 0},
        {"$", false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        if (C.Ok) {
            EXPECT_EQ(StrToInt(C.Text), C.Value);
        } else {
            // V starts at 7, so the check proves that a failed TryStrToInt leaves its output
            // untouched.
            int V = 7;
            EXPECT_FALSE(TryStrToInt(C.Text, V));
            EXPECT_EQ(V, 7);
            EXPECT_THROW(StrToInt(C.Text), EConvertError);
        }
    }
    // The same rules hold at 64 bits: INT64_MIN parses, 64 set hex bits give -1, and one past
    // INT64_MAX raises.
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

// Only '.' is accepted as the decimal point, whatever the locale. A comma, trailing text, a
// doubled sign, or a value that overflows a double (1e999) all raise.
TEST(StrToFloat, IgnoresLocaleAndRejectsJunk) {
    EXPECT_EQ(StrToFloat("1.5"), 1.5);
    EXPECT_EQ(StrToFloat(" -2.5e3 "), -2500);
    EXPECT_EQ(StrToFloat("+0.25"), 0.25);
    // Fifteen digits are enough for 0.1 to parse back to exactly the same double.
    EXPECT_EQ(StrToFloat(FloatToStr(0.1)), 0.1);
    for (const char* Bad : {"", "1,5", "1.5x", "abc", "+-1", "1e999"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(StrToFloat(Bad), EConvertError);
    }
    try {
        StrToFloat("1,5");
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "'1,5' is not a valid floating point value");
    }
}

} // namespace
