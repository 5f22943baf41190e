// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the texts of the window's boxes and the numbers of the
// load record. Both ignore the user's locale: the point is always '.'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornik {

// What was read from the start of a UTF-8 text: a decimal number after
// leading blanks (space, tab, U+00A0, U+2009, U+202F, U+3000), an optional
// sign, digits with at most one point, an optional exponent. Full-width
// digits, point, signs and e/E read as their ASCII twins, the ideographic
// full stops 。 and ｡ as the point, and U+2212, U+2013 and U+FE63 as the
// minus. In the integer part, commas (',' '，') or single blanks group
// thousands where the digits before the first one are 1 to 3 and do not start
// with 0, and each is followed by exactly three digits and then a character
// that is no digit (1,500, 12 345 678.9); the first separator decides the kind
// and any other separator ends the number. Reading stops at the first
// character that cannot continue the number. Text that does not start with a
// number gives 0; a number beyond the double range gives an infinity of its
// sign, one too small a zero.
struct NumberRead {
    double value = 0.0;
    std::size_t end = 0;   // bytes up to the end of the number; 0 when none was read
    // The text goes on after the number with more of it: a digit (ASCII or
    // full-width) anywhere in the rest (0.850.9, 1o00, 100kW 3台), or a
    // Chinese numeral right after the number (1二, 1〇〇). A unit or words
    // after it are no such rest, those that begin with a Chinese numeral
    // too (100 一般负荷, 380 三相).
    bool partial = false;
};
NumberRead readNumber(std::string_view text);

// The value of readNumber.
double parseNumberText(std::string_view text);

// A single-precision value as a plain decimal: the shortest digits that read
// back as it, without exponent or grouping (0.85, 1, 100000000000000000000),
// infinities as ∞ and -∞. How a number read is shown to the user.
std::string plainDecimal(float value);

// Bytes [begin, end) of a UTF-8 text.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
};

// The number a double-click at a cursor position (a byte offset) selects:
// the run of characters that make up numbers (digits, points, commas, signs,
// e and E, in their full-width forms too) holding the character after the
// position, or else the one before it, from its first sign, digit or point to
// its last digit; where blanks group the number's thousands as readNumber
// reads them (12 345 678.9), the number as read. Empty when there is no
// digit there.
TextSpan numberSpanAround(std::string_view text, std::size_t position);

// Writes a value by the pattern "0.000": the shortest decimal that reads back
// as the same float, rounded half away from zero to three decimals, the
// integer part in full, no grouping, no exponent, and no minus sign on a value
// that shows as zero. Infinities are "∞" and "-∞"; a NaN is "NaN".
std::string formatResult(float value);

}  // namespace vornik
