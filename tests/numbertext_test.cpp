// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"
#include "result_shape.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace vornik {
namespace {

// Expected value for rows whose magnitude goes past the double range, such as "1e400" here and the
// hundred thousand nines in LongTexts.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row of a parse table. name goes to SCOPED_TRACE so a failure names its row. text is a
// std::string rather than a C string, so rows built with an explicit length keep their NUL bytes:
// std::string("1\0" "2", 3) is three bytes, where a C string would stop after "1".
struct ParseCase {
    const char* name;
    std::string text;
    double want;
};

// Compared bit for bit, so that -0 and the last bit of a rounding count.
const ParseCase kParseCases[] = {
    {"default text 0", "0", 0.0},
    {"default text 0.8", "0.8", 0.8},
    {"default text 0.85", "0.85", 0.85},
    {"default text 1", "1", 1.0},
    {"empty text", "", 0.0},
    {"letters", "abc", 0.0},
    {"sign alone", "-", 0.0},
    {"plus alone", "+", 0.0},
    {"point alone", ".", 0.0},
    {"sign and point", "-.", 0.0},
    {"exponent without mantissa", ".e5", 0.0},
    {"integer", "12", 12.0},
    {"decimal", "12.5", 12.5},
    {"no integer part", ".5", 0.5},
    {"no fraction digits", "5.", 5.0},
    {"negative", "-0.8", -0.8},
    {"plus sign", "+3", 3.0},
    {"negative zero keeps its sign", "-0", -0.0},
    {"leading zeros", "000123", 123.0},
    {"second point ends the number", "1.2.3", 1.2},
    {"trailing letters", "12abc", 12.0},
    {"comma is not a point", "1,5", 1.0},
    {"leading blanks and tab", "  \t42", 42.0},
    {"leading ideographic space", "\u3000" "42", 42.0},
    {"blank after the sign ends it", "- 5", 0.0},
    {"exponent", "1e3", 1000.0},
    {"capital exponent with sign", "1E-3", 0.001},
    {"exponent with plus", "2e+2", 200.0},
    {"e without digits ends before the e", "1e", 1.0},
    {"e and sign without digits", "1e+", 1.0},
    {"e followed by a letter", "1ex", 1.0},
    {"blank after e", "1e 5", 1.0},
    {"no hexadecimal prefix", "0x10", 0.0},
    {"no binary prefix", "0b1", 0.0},
    {"inf is not a number", "inf", 0.0},
    {"nan is not a number", "nan", 0.0},
    {"full-width digits and point", "\uFF11\uFF12\uFF0E\uFF15", 12.5},
    {"full-width minus", "\uFF0D\uFF13", -3.0},
    {"full-width plus", "\uFF0B\uFF14", 4.0},
    {"full-width e", "\uFF11\uFF45\uFF13", 1000.0},
    {"full-width E and minus", "\uFF11\uFF25\uFF0D\uFF12", 0.01},
    {"full-width and ASCII mixed", "1\uFF12.\uFF15", 12.5},
    {"other full-width letters end it", "\uFF17\uFF41", 7.0},
    {"ideographic full stop is the point", "\uFF12\uFF15\uFF10\u3002\uFF15", 250.5},
    {"ideographic full stop in a factor", "0\u3002" "85", 0.85},
    {"half-width ideographic full stop", "0\uFF61" "8", 0.8},
    {"ideographic full stop starts a fraction", "\u3002" "5", 0.5},
    {"second full stop ends the number", "1\u3002" "2\u3002" "3", 1.2},
    {"ideographic comma is no point", "1\u3001" "5", 1.0},
    {"minus sign U+2212", "\u2212" "100", -100.0},
    {"minus sign in the exponent", "1e\u2212" "3", 0.001},
    {"minus sign alone", "\u2212", 0.0},
    {"thousands", "1,500", 1500.0},
    {"full-width thousands", "\uFF11\uFF0C\uFF15\uFF10\uFF10", 1500.0},
    {"full-width separator between ASCII digits", "1\uFF0C" "500", 1500.0},
    {"millions with a fraction", "12,345,678.9", 12345678.9},
    {"negative thousands", "-1,500", -1500.0},
    {"thousands after the minus sign", "\u2212" "1,500", -1500.0},
    {"thousands before a unit", "1,500kW", 1500.0},
    {"thousands with a fraction", "1,500.25", 1500.25},
    {"thousands with an exponent", "1,500e3", 1500000.0},
    {"three digits before the separator", "999,999", 999999.0},
    {"one digit after the separator ends it", "1,5", 1.0},
    {"four digits after the separator end it", "1,5000", 1.0},
    {"four digits before the separator end it", "1234,567", 1234.0},
    {"a short last group ends it there", "1,500,00", 1500.0},
    {"leading zero before the separator ends it", "0,500", 0.0},
    {"no digits before the separator", ",500", 0.0},
    {"separator in the fraction ends it", "1.500,25", 1.5},
    {"separator after the point ends it", "1.,500", 1.0},
    {"two separators in a row end it", "1,,500", 1.0},
    {"separator at the end ends it", "1,", 1.0},
    {"separator in the exponent ends it", "1e1,000", 10.0},
    {"ideographic comma is no separator", "1\u3001" "500", 1.0},
    {"blank groups thousands", "1 500", 1500.0},
    {"no-break space groups thousands", "1\u00A0" "500", 1500.0},
    {"narrow no-break spaces group millions", "12\u202F" "345\u202F" "678", 12345678.0},
    {"thin space groups thousands", "1\u2009" "500", 1500.0},
    {"full-width digits grouped by an ideographic space", "\uFF11\u3000\uFF15\uFF10\uFF10", 1500.0},
    {"negative, grouped by a blank, with a fraction", "-1 500.5", -1500.5},
    {"grouped by blanks before a unit", "1 500 kW", 1500.0},
    {"leading no-break space", "\u00A0" "100", 100.0},
    {"leading thin and narrow spaces and a tab", "\u2009\u202F\t7", 7.0},
    {"en dash is a minus", "\u2013" "5", -5.0},
    {"small hyphen-minus is a minus", "\uFE63" "5", -5.0},
    {"en dash in the exponent", "1e\u2013" "3", 0.001},
    {"two groups of three", "100 200", 100200.0},
    {"one digit after the blank ends it", "1 5", 1.0},
    {"two blanks end it", "1  500", 1.0},
    {"four digits after the blank end it", "1 5000", 1.0},
    {"four digits before the blank end it", "1234 567", 1234.0},
    {"leading zero before the blank ends it", "0 500", 0.0},
    {"a comma after blank groups ends it", "1 500,000", 1500.0},
    {"a blank after comma groups ends it", "1,500 000", 1500.0},
    {"a tab does not group", "1\t500", 1.0},
    {"blank in the fraction ends it", "1.500 000", 1.5},
    {"blank after the sign still ends it", "- 500", 0.0},
    {"beyond the double range", "1e400", kInf},
    {"beyond the range, negative", "-1e400", -kInf},
    {"below the double range", "1e-400", 0.0},
    {"below the range keeps the sign", "-1e-400", -0.0},
    {"huge exponent", "1e99999999999999999999", kInf},
    {"huge negative exponent", "5e-99999999999999999999", 0.0},
    {"leading fraction zeros pull it back into range", "0.00001e310", 1e305},
    {"many integer digits push it past the range", "1000000000e300", kInf},
    {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"smallest subnormal", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
    {"correctly rounded tie to even", "9007199254740993", 9007199254740992.0},
    {"correctly rounded above the tie", "9007199254740993.0000000001", 9007199254740994.0},
    {"invalid UTF-8 first", "\xff" "1", 0.0},
    {"invalid UTF-8 after the number", "1\xff", 1.0},
    {"overlong form of a digit is no digit", "\xc0\xb1", 0.0},
    {"encoded surrogate ends the number", "1\xed\xa0\x80" "2", 1.0},
    {"truncated ideographic space after a number", "1\xe3\x80", 1.0},
    {"four-byte character ends the number", "1\U0001F600" "2", 1.0},
    {"truncated full-width digit", "\xef\xbc", 0.0},
    {"truncated full-width digit after a number", "1\xef\xbc", 1.0},
    {"embedded NUL ends the number", std::string("1\0" "2", 3), 1.0},
    {"leading NUL", std::string("\0" "5", 2), 0.0},
};

// Each row runs under its own SCOPED_TRACE, and EXPECT_EQ carries on after a mismatch, so one run
// reports every failing row. The bit patterns are compared, not the doubles, because == on doubles
// holds between -0.0 and 0.0, which would let the "-0" row pass with a positive zero.
TEST(ParseNumberText, ReadsTheNumberAtTheStart) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        const double got = parseNumberText(c.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.want))
            << "got " << got << ", want " << c.want;
    }
}

// prefix, then count copies of fill, then suffix (built by append: GCC 12
// warns falsely on operator+ with a long temporary string).
std::string run(std::string_view prefix, std::size_t count, std::string_view fill, std::string_view suffix) {
    // Appends into one growing string. For example, run("0.", 3, "0", "1") gives "0.0001".
    std::string s(prefix);
    for (std::size_t i = 0; i < count; ++i) {
        s.append(fill);
    }
    s.append(suffix);
    return s;
}

// Worked values: run("1", n, "0", "") is 10^100000, so infinity. run("0.", n, "0", "1") is
// 10^-100001, below even the smallest subnormal, so zero. Ending it with "125e100001" instead
// gives 1.25 × 10^-100001 × 10^100001 = 1.25. That only comes out if the long run of zeros and the
// exponent are weighed together rather than the digits being rounded to zero first.
TEST(ParseNumberText, LongTexts) {
    const std::size_t n = 100'000;
    // The full-width row uses n / 3 copies because each U+FF10 is three bytes in UTF-8, which
    // keeps that text near n bytes like the others. The last row is 0.1 with a 1 at the 100,002nd
    // decimal, far below half a unit in the last place of 0.1, so correct rounding still gives
    // exactly 0.1.
    const ParseCase cases[] = {
        {"a hundred thousand letters", run("", n, "x", ""), 0.0},
        {"a hundred thousand nines", run("", n, "9", ""), kInf},
        {"one and many zeros", run("1", n, "0", ""), kInf},
        {"many fraction zeros then a digit", run("0.", n, "0", "1"), 0.0},
        {"many fraction zeros and a balancing exponent", run("0.", n, "0", "125e100001"), 1.25},
        {"many blanks before the number", run("", n, " ", "7"), 7.0},
        {"many full-width zeros", run("", n / 3, "\uFF10", "\uFF12"), 2.0},
        {"many digits rounded correctly", run("0.1", n, "0", "1"), 0.1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain EXPECT_EQ here, unlike the bitwise compare above, so a signed zero would not be
        // told apart; no row in this table expects one.
        EXPECT_EQ(parseNumberText(c.text), c.want);
    }
}

// One row for readNumber: the value read, where it stops and whether the rest still held more of
// the number.
struct ReadCase {
    const char* name;
    std::string text;
    double value;
    std::size_t end;  // bytes
    bool partial;
};

// Where the number ends, and whether the rest held more digits: a text read
// only in part gives a plausible number that is not the one meant.
const ReadCase kReadCases[] = {
    {"whole number", "0.85", 0.85, 4, false},
    {"second point and more digits", "0.850.9", 0.85, 5, true},
    {"letter o for a zero", "1o00", 1.0, 1, true},
    {"Chinese numeral an input method made of e3", "1\u4E8C", 1.0, 1, true},
    {"Chinese zero", "5\u3007", 5.0, 1, true},
    {"full-width digit after a letter", "\uFF11\uFF12\uFF41\uFF13", 12.0, 6, true},
    {"a comma that does not group", "1,5", 1.0, 1, true},
    {"two blanks", "1  500", 1.0, 1, true},
    {"exponent spoilt by a separator", "1e1,000", 10.0, 3, true},
    {"no number at the start, digits after", "about 100", 0.0, 0, true},
    {"unit after the number", "100kW", 100.0, 3, false},
    {"Chinese unit after a blank", "100 \u5343\u74E6", 100.0, 3, false},
    {"Chinese numeral right after the number", "1\u3007\u3007", 1.0, 1, true},
    {"word that starts with a numeral, after a blank", "100 \u4E00\u822C\u8D1F\u8377", 100.0, 3, false},
    {"supply that starts with a numeral, after a blank", "380 \u4E09\u76F8", 380.0, 3, false},
    {"numeral word after an ideographic space", "100\u3000\u4E00\u53F0", 100.0, 3, false},
    {"numeral word after a unit", "100kW\u4E09\u53F0", 100.0, 3, false},
    {"a digit later among words", "100kW 3\u53F0", 100.0, 3, true},
    {"nothing read, a numeral first", "\u4E8C", 0.0, 0, true},
    {"nothing read, a numeral after a sign", "-\u4E8C", 0.0, 0, true},
    {"nothing read, a numeral inside a word", "\u7EA6\u4E8C", 0.0, 0, false},
    {"groups then a unit", "1 500 kW", 1500.0, 5, false},
    {"exponent read whole", "  -2.5e+3 V", -2500.0, 9, false},
    {"e without digits is left over", "1e", 1.0, 1, false},
    {"e and sign without digits", "1e+", 1.0, 1, false},
    {"letters only", "abc", 0.0, 0, false},
    {"sign alone", "-", 0.0, 0, false},
    {"empty", "", 0.0, 0, false},
    {"trailing blanks", "12  ", 12.0, 2, false},
};

// value is compared with == here, so no row in this table can tell -0.0 from 0.0.
TEST(ReadNumber, ReportsWhereTheNumberEndsAndWhatIsLeft) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        const NumberRead read = readNumber(c.text);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.end, c.end);
        EXPECT_EQ(read.partial, c.partial);
    }
}

// plainDecimal writes the float's shortest decimal digits in full, never with an exponent.
// 16777217.0f comes out as "16777216" because a float's 24-bit significand cannot hold 2^24 + 1,
// and the literal itself rounds to 2^24. Negative zero loses its sign, and infinities use the same
// ∞ texts as formatResult.
TEST(PlainDecimal, ShortestDigitsWithoutExponent) {
    const struct {
        const char* name;
        float value;
        const char* want;
    } cases[] = {
        {"factor", 0.85f, "0.85"},
        {"integer", 1.0f, "1"},
        {"negative with a fraction", -1500.5f, "-1500.5"},
        {"large, written in full", 1e20f, "100000000000000000000"},
        {"small, written in full", 1e-7f, "0.0000001"},
        {"float rounding shows", 16777217.0f, "16777216"},
        {"negative zero", -0.0f, "0"},
        {"infinity", std::numeric_limits<float>::infinity(), "\u221E"},
        {"negative infinity", -std::numeric_limits<float>::infinity(), "-\u221E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainDecimal(c.value), c.want);
    }
}

// A click into a text and the number it should select.
struct SpanCase {
    const char* name;
    std::string text;
    // Byte offset of the click, from 0 up to and including text.size(), as the "at the very end"
    // row uses 7 on a seven-byte text.
    std::size_t position;  // bytes
    // Empty when no number is selected, as for a click on "kW" in "100kW", on ∞, or on a text of
    // only signs and points.
    std::string want;      // the selected text
};

// In the range rows the en dash U+2013 takes bytes 5 to 7, so position 8 is the '2' of "2 000", 11
// falls in its "000", and 5 lands on the dash, which is then selected alone. With a one-byte
// hyphen, "2 000" sits at bytes 6 to 10. In "1234 567", position 4 is the blank, and the row shows
// that the number before it is chosen.
const SpanCase kSpanCases[] = {
    {"a result clicked after its point", "427.807", 5, "427.807"},
    {"a result clicked before its point", "427.807", 1, "427.807"},
    {"at the very end", "427.807", 7, "427.807"},
    {"negative result", "-80.000", 4, "-80.000"},
    {"sign, separators, point and exponent", "-1,500.25e3", 2, "-1,500.25e3"},
    {"number before a unit", "1,500kW", 0, "1,500"},
    {"number after a word", "note5", 4, "5"},
    {"clicked on the unit", "100kW", 4, ""},
    {"exponent letter without digits is left out", "5e", 0, "5"},
    {"leading separator is left out", ",500", 1, "500"},
    {"point starting a fraction", ".5", 1, ".5"},
    {"the second of two numbers", "1234 567", 6, "567"},
    {"the character before the position", "1234 567", 4, "1234"},
    {"blanks that group, clicked in a middle group", "12 345 678.9", 4, "12 345 678.9"},
    {"blanks that group, clicked in the first group", "12 345 678.9", 0, "12 345 678.9"},
    {"blanks that group, clicked in the fraction", "12 345 678.9", 11, "12 345 678.9"},
    {"a grouped number before a unit", "1 500 kW", 3, "1 500"},
    {"full-width digits grouped by an ideographic space", "\uFF11\u3000\uFF15\uFF10\uFF10", 9,
     "\uFF11\u3000\uFF15\uFF10\uFF10"},
    {"two blanks do not group", "1  500", 4, "500"},
    {"a blank after the point does not group", "1.5 000", 5, "000"},
    {"grouped by a blank, then a comma that ends it", "1 500,000", 3, "1 500"},
    {"a range, clicked in the second number's last group", "1 500\u2013" "2 000", 11, "2 000"},
    {"a range, clicked on the second number's first digit", "1 500\u2013" "2 000", 8, "2 000"},
    {"a range, clicked in the first number's last group", "1 500\u2013" "2 000", 3, "1 500"},
    {"a range with a hyphen", "1 500-2 000", 9, "2 000"},
    {"a range, clicked on its dash", "1 500\u2013" "2 000", 5, "\u2013"},
    {"a range with a hyphen, clicked on it", "1 500-2 000", 5, "-"},
    {"a minus in an exponent is no dash", "1e-5", 2, "1e-5"},
    {"a list, the second number", "1 500, 2 000", 10, "2 000"},
    {"a list, the first number", "1 500, 2 000", 2, "1 500"},
    {"a number right after a word", "Phase1 500", 8, "1 500"},
    {"a number right after a word, clicked on it", "Phase1 500", 5, "1 500"},
    {"a number after a comma", ",1 500", 4, "1 500"},
    {"a sign that begins the number stays with it", "x -1 500", 6, "-1 500"},
    {"full-width digits and ideographic full stop", "\uFF12\uFF15\u3002\uFF15", 3, "\uFF12\uFF15\u3002\uFF15"},
    {"between Chinese text", "\u5171" "12.5" "\u5343\u74E6", 3, "12.5"},
    {"on Chinese text", "\u5171" "12.5", 0, ""},
    {"infinity is no number", "\u221E", 0, ""},
    {"empty text", "", 0, ""},
    {"signs and points only", "-.-", 1, ""},
};

// ASSERT rather than EXPECT stops a row before substr. A begin past end would make span.end -
// span.begin wrap around as size_t, and a begin past the text's size makes substr throw
// std::out_of_range.
TEST(NumberSpanAround, SelectsTheWholeNumber) {
    for (const SpanCase& c : kSpanCases) {
        SCOPED_TRACE(c.name);
        const TextSpan span = numberSpanAround(c.text, c.position);
        ASSERT_LE(span.begin, span.end);
        ASSERT_LE(span.end, c.text.size());
        EXPECT_EQ(c.text.substr(span.begin, span.end - span.begin), c.want);
    }
}

// One formatResult row; want is the exact text, compared as a whole string.
struct FormatCase {
    const char* name;
    float value;
    const char* want;
};

// By these rows, ties at the third decimal go away from zero on both sides (2.0005f gives 2.001,
// -2.0005f gives -2.001). A carry can lengthen the integer part (999.9995f gives 1000.000). Any
// value that rounds to zero prints as 0.000 with no sign, even when negative. The float maximum is
// written out in full with zero padding after its shortest digits.
const FormatCase kFormatCases[] = {
    {"zero", 0.0f, "0.000"},
    {"negative zero has no sign", -0.0f, "0.000"},
    {"whole number", 80.0f, "80.000"},
    {"rounds down", 427.80746f, "427.807"},
    {"rounds up", 49.57954f, "49.580"},
    {"shortest digits, not the binary value", 7.8749995f, "7.875"},
    {"negative", -80.0f, "-80.000"},
    {"small value shows as zero", 0.0004f, "0.000"},
    {"small negative shows as zero without sign", -0.0004f, "0.000"},
    {"half a thousandth rounds away from zero", 0.0005f, "0.001"},
    {"tie above 2", 2.0005f, "2.001"},
    {"tie below -2", -2.0005f, "-2.001"},
    {"tie at 1.0005", 1.0005f, "1.001"},
    {"carry into the integer part", 0.9995f, "1.000"},
    {"carry adds a digit", 999.9995f, "1000.000"},
    {"carry through nines", 9.9995f, "10.000"},
    {"just below a tie", 0.00049999f, "0.000"},
    {"below one", 0.5f, "0.500"},
    {"seven digits", 1e7f, "10000000.000"},
    {"shortest digits padded with zeros", 123456789.0f, "123456790.000"},
    {"largest float written in full", 3.4028235e38f, "340282350000000000000000000000000000000.000"},
    {"lowest float", -3.4028235e38f, "-340282350000000000000000000000000000000.000"},
    {"smallest subnormal", 1e-45f, "0.000"},
    {"negative subnormal", -1e-45f, "0.000"},
    {"infinity", std::numeric_limits<float>::infinity(), "∞"},
    {"negative infinity", -std::numeric_limits<float>::infinity(), "-∞"},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), "NaN"},
};

TEST(FormatResult, WritesThreeDecimals) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatResult(c.value), c.want);
    }
}

// Across the whole float range: the text has the pattern's shape, reads back
// within half a thousandth of the value (up to the float's own precision),
// and never shows -0.000.
TEST(FormatResult, AgreesWithTheValueAcrossTheRange) {
    // bits is 64-bit so that adding 0x10001 past 0xFFFFFFFF ends the loop; a 32-bit counter would
    // wrap to a small value and never stop. Since 0xFFFFFFFF is exactly 65535 × 0x10001, this
    // tries 65,536 patterns from 0 to 0xFFFFFFFF inclusive. Each step changes both the high 16
    // bits, which hold the sign and exponent, and the low 16 bits of the mantissa.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 0x10001) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        // Infinities and NaN are skipped: their texts ∞, -∞ and NaN lack the digit shape, and the
        // table above checks them.
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = formatResult(value);
        SCOPED_TRACE(text);
        // ASSERT ends the test at the first malformed text, so the read-back below never judges
        // one.
        ASSERT_TRUE(hasResultShape(text));
        const double back = parseNumberText(text);
        const double exact = static_cast<double>(value);
        // The relative term allows for texts built from the float's shortest digits. 123456789.0f
        // is stored as 123456792 and printed as 123456790.000, which is off by 2 and within 0.0005
        // + 123456792 × 1e-7 ≈ 12.35.
        EXPECT_LE(std::fabs(back - exact), 0.0005 + std::fabs(exact) * 1e-7);
    }
}

}  // namespace
}  // namespace vornik
