// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the texts of the window's boxes and the numbers of the
// load record. Both ignore the user's locale: the point is always '.'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornik {

// Reads a decimal number from the start of a UTF-8 text: leading blanks
// (space, tab, U+3000), an optional sign, digits with at most one point, an
// optional exponent. Full-width digits, point, signs and e/E read as their
// ASCII twins, the ideographic full stops 。 and ｡ as the point and U+2212 as
// the minus. In the integer part, ',' and '，' group thousands where the
// digits before the first one are 1 to 3 and do not start with 0, and each is
// followed by exactly three digits and then a character that is no digit
// (1,500 and 12,345,678.9); any other separator ends the number. Reading stops
// at the first character that cannot continue the number. Text that does not
// start with a number gives 0; a number beyond the double range gives an
// infinity of its sign, one too small a zero.
double parseNumberText(std::string_view text);

// Bytes [begin, end) of a UTF-8 text.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
};

// The number a double-click at a cursor position (a byte offset) selects:
// the run of characters that make up numbers (digits, points, separators,
// signs, e and E, in their full-width forms too) holding the character after
// the position, or else the one before it, from its first sign, digit or
// point to its last digit. Empty when there is no digit there.
TextSpan numberSpanAround(std::string_view text, std::size_t position);

// Writes a value by the pattern "0.000": the shortest decimal that reads back
// as the same float, rounded half away from zero to three decimals, the
// integer part in full, no grouping, no exponent, and no minus sign on a value
// that shows as zero. Infinities are "∞" and "-∞"; a NaN is "NaN".
std::string formatResult(float value);

}  // namespace vornik
