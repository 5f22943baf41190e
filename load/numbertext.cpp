// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>
#include <system_error>
#include <vector>

namespace vornik {

namespace {

// One character of the input as the number reader sees it: its ASCII twin
// (0 for anything else), whether it is a numeral of any script, and its
// length in bytes.
struct Unit {
    char ascii = 0;
    bool numeral = false;
    std::size_t size = 0;
};

// The characters that may stand in a number, each with its ASCII twin; a
// range maps in order onto the ASCII from its twin on. Chinese input methods
// type the full-width forms and the ideographic space, and in full-width mode
// the point key types the ideographic full stop (read as the end of the
// number, 250。5 would silently become 250). Documents group digits with
// (no-break, thin) blanks and set the minus as U+2212, an en dash or a small
// hyphen-minus. The Chinese numerals end a number like any letter, but they
// are digits to the user: a text that goes on with one right after the
// number was read in part.
struct Twin {
    char32_t first;
    char32_t last;
    char ascii;
};
constexpr char kNumeral = 1;  // ends a number, yet counts as a digit left over
constexpr Twin kTwins[] = {
    {U'\t', U'\t', '\t'},
    {U' ', U'~', ' '},                 // ASCII itself
    {U'\u00A0', U'\u00A0', ' '},       // NO-BREAK SPACE
    {U'\u2009', U'\u2009', ' '},       // THIN SPACE
    {U'\u2013', U'\u2013', '-'},       // EN DASH
    {U'\u202F', U'\u202F', ' '},       // NARROW NO-BREAK SPACE
    {U'\u2212', U'\u2212', '-'},       // MINUS SIGN
    {U'\u3000', U'\u3000', ' '},       // IDEOGRAPHIC SPACE
    {U'\u3002', U'\u3002', '.'},       // IDEOGRAPHIC FULL STOP
    {U'\u3007', U'\u3007', kNumeral},  // 〇
    {U'\u4E00', U'\u4E00', kNumeral},  // 一
    {U'\u4E03', U'\u4E03', kNumeral},  // 七
    {U'\u4E09', U'\u4E09', kNumeral},  // 三
    {U'\u4E5D', U'\u4E5D', kNumeral},  // 九
    {U'\u4E8C', U'\u4E8C', kNumeral},  // 二
    {U'\u4E94', U'\u4E94', kNumeral},  // 五
    {U'\u516B', U'\u516B', kNumeral},  // 八
    {U'\u516D', U'\u516D', kNumeral},  // 六
    {U'\u56DB', U'\u56DB', kNumeral},  // 四
    {U'\uFE63', U'\uFE63', '-'},       // SMALL HYPHEN-MINUS
    {U'\uFF01', U'\uFF5E', '!'},       // FULLWIDTH forms of ! to ~
    {U'\uFF61', U'\uFF61', '.'},       // HALFWIDTH IDEOGRAPHIC FULL STOP
};

constexpr bool sortedWithoutOverlap(std::span<const Twin> twins) {
    for (std::size_t i = 0; i < twins.size(); ++i) {
        if (twins[i].first > twins[i].last || (i > 0 && twins[i - 1].last >= twins[i].first)) {
            return false;
        }
    }
    return true;
}
static_assert(sortedWithoutOverlap(kTwins));

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The character at pos, decoded once. Invalid UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate) is one byte that ends a
// number.
Unit unitAt(std::string_view text, std::size_t pos) {
    const std::size_t left = text.size() - pos;
    if (left == 0) {
        return {};
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned lead = byte(0);
    std::size_t size = 1;
    char32_t codePoint = lead;
    char32_t smallest = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        codePoint = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        codePoint = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0x80) {
        return {0, false, 1};
    }
    if (size > left) {
        return {0, false, 1};
    }
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return {0, false, 1};
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return {0, false, 1};
    }
    const auto twin = std::upper_bound(std::begin(kTwins), std::end(kTwins), codePoint,
                                       [](char32_t c, const Twin& t) { return c < t.first; });
    if (twin == std::begin(kTwins) || codePoint > std::prev(twin)->last) {
        return {0, false, size};
    }
    const Twin& found = *std::prev(twin);
    if (found.ascii == kNumeral) {
        return {0, true, size};
    }
    const char ascii = static_cast<char>(found.ascii + static_cast<char>(codePoint - found.first));
    return {ascii, isDigit(ascii), size};
}

bool isBlank(char c) { return c == ' '; }

// Spreadsheets and Chinese documents write 1,500 (or 1，500, or 1 500 with
// a blank of some width, as GB 3101 and ISO 80000 group digits): read as 1,
// every result would be 1500 times too small. A separator groups thousands
// only where it cannot mean anything else: after one to three integer digits
// that do not start with 0, followed by exactly three digits each time, and
// of one kind (commas or blanks) throughout the number. Anywhere else it ends
// the number, like any other character, so 1,5 and 1234 567 still read as 1
// and 1234 rather than as a guess.
bool startsThreeDigitGroup(std::string_view text, std::size_t pos) {
    for (int i = 0; i < 3; ++i) {
        const Unit unit = unitAt(text, pos);
        if (!isDigit(unit.ascii)) {
            return false;
        }
        pos += unit.size;
    }
    return !isDigit(unitAt(text, pos).ascii);
}

// Whether the rest of the text, from pos on, held more of the number: a digit
// (ASCII or full-width) anywhere in it, as in 0.850.9, 1o00 or 100kW 3台, or
// a Chinese numeral right at its start, as in 1二 (what a pinyin input method
// makes of 1e3) or 1〇〇. After a blank or any other character a Chinese
// numeral begins a word (100 一般负荷, 380 三相), which is no digit left over.
bool restHoldsDigits(std::string_view text, std::size_t pos) {
    if (unitAt(text, pos).numeral) {
        return true;
    }
    while (pos < text.size()) {
        const Unit unit = unitAt(text, pos);
        if (isDigit(unit.ascii)) {
            return true;
        }
        pos += unit.size;
    }
    return false;
}

// The accepted number, already in ASCII: what std::from_chars reads.
class NumberText {
public:
    void push(char c) {
        if (size_ < small_.size()) {
            small_[size_] = c;
        } else {
            if (size_ == small_.size()) {
                large_.assign(small_.data(), size_);
            }
            large_.push_back(c);
        }
        ++size_;
    }
    void truncate(std::size_t size) {
        size_ = size;
        if (size_ > small_.size()) {
            large_.resize(size_);
        } else if (!large_.empty()) {
            std::copy_n(large_.data(), size_, small_.data());
            large_.clear();
        }
    }
    std::size_t size() const { return size_; }
    const char* data() const { return size_ > small_.size() ? large_.data() : small_.data(); }

private:
    std::array<char, 64> small_{};
    std::string large_;
    std::size_t size_ = 0;
};

// Adds a digit to a decimal exponent without overflowing: any magnitude past
// a billion is out of the double range whatever the digits before it.
void addDigit(std::int64_t& value, char digit) {
    constexpr std::int64_t kCeiling = 1'000'000'000;
    value = std::min(kCeiling, value * 10 + (digit - '0'));
}

// The shortest decimal digits that read back as the magnitude of a finite
// float, and the decimal exponent of the first: 427.80746 is 42780746 and 2.
struct Shortest {
    std::array<char, 16> digits{};
    std::size_t count = 0;
    int exponent = 0;
};

Shortest shortestDigits(float value) {
    std::array<char, 32> scientific{};
    const auto written = std::to_chars(scientific.data(), scientific.data() + scientific.size(), std::fabs(value),
                                       std::chars_format::scientific);
    const char* const end = written.ptr;
    const char* const e = std::find(static_cast<const char*>(scientific.data()), end, 'e');
    Shortest shortest;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, shortest.exponent);
    for (const char* c = scientific.data(); c != e; ++c) {
        if (*c != '.') {
            shortest.digits[shortest.count++] = *c;
        }
    }
    return shortest;
}

}  // namespace

NumberRead readNumber(std::string_view text) {
    std::size_t pos = 0;
    Unit unit = unitAt(text, pos);
    while (isBlank(unit.ascii) || unit.ascii == '\t') {
        pos += unit.size;
        unit = unitAt(text, pos);
    }

    NumberText number;
    bool negative = false;
    if (unit.ascii == '+' || unit.ascii == '-') {
        negative = unit.ascii == '-';
        pos += unit.size;
        unit = unitAt(text, pos);
    }
    if (negative) {
        number.push('-');
    }

    // Where the first significant digit stands decides, when the value is
    // out of range, whether it is too large or too small.
    std::int64_t leadingExponent = 0;
    bool significant = false;
    bool anyDigit = false;
    bool afterPoint = false;
    std::size_t integerDigits = 0;
    char firstDigit = 0;
    char separator = 0;  // the kind that groups this number's thousands, once one has
    for (;; pos += unit.size, unit = unitAt(text, pos)) {
        // Every blank reads as ' ', so a separator's kind is its ASCII twin.
        const bool firstGroupFits = integerDigits >= 1 && integerDigits <= 3 && firstDigit != '0';
        if ((unit.ascii == ',' || isBlank(unit.ascii)) && !afterPoint &&
            (separator == 0 ? firstGroupFits : separator == unit.ascii) &&
            startsThreeDigitGroup(text, pos + unit.size)) {
            separator = unit.ascii;
            continue;  // a separator is no part of the number read
        }
        if (isDigit(unit.ascii)) {
            anyDigit = true;
            if (!afterPoint && integerDigits++ == 0) {
                firstDigit = unit.ascii;
            }
            if (unit.ascii != '0' && !significant) {
                significant = true;
                if (afterPoint) {
                    --leadingExponent;
                }
            } else if (significant && !afterPoint) {
                ++leadingExponent;
            } else if (!significant && afterPoint) {
                --leadingExponent;
            }
        } else if (unit.ascii == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
        number.push(unit.ascii);
    }
    NumberRead read;
    if (!anyDigit) {
        // Nothing read: a sign or a point alone is no number either.
        read.end = 0;
        read.partial = restHoldsDigits(text, pos);
        return read;
    }
    read.end = pos;
    if (unit.ascii == 'e' || unit.ascii == 'E') {
        const std::size_t mantissaSize = number.size();
        number.push('e');
        std::size_t at = pos + unit.size;
        Unit next = unitAt(text, at);
        bool negativeExponent = false;
        if (next.ascii == '+' || next.ascii == '-') {
            negativeExponent = next.ascii == '-';
            number.push(next.ascii);
            at += next.size;
            next = unitAt(text, at);
        }
        std::int64_t exponent = 0;
        bool exponentDigit = false;
        for (; isDigit(next.ascii); at += next.size, next = unitAt(text, at)) {
            exponentDigit = true;
            addDigit(exponent, next.ascii);
            number.push(next.ascii);
        }
        if (exponentDigit) {
            leadingExponent += negativeExponent ? -exponent : exponent;
            read.end = at;
        } else {
            number.truncate(mantissaSize);  // "1e" and "1e+" read as 1
        }
    }
    read.partial = restHoldsDigits(text, read.end);
    if (!significant) {
        read.value = negative ? -0.0 : 0.0;
        return read;
    }

    const char* first = number.data();
    const auto [last, error] = std::from_chars(first, first + number.size(), read.value);
    (void)last;
    if (error == std::errc::result_out_of_range) {
        const double magnitude = leadingExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        read.value = negative ? -magnitude : magnitude;
    }
    return read;
}

double parseNumberText(std::string_view text) { return readNumber(text).value; }

std::string plainDecimal(float value) {
    if (std::isinf(value)) {
        return value < 0.0f ? "-∞" : "∞";
    }
    if (value == 0.0f) {
        return "0";  // -0 too: a sign on nothing says nothing
    }
    // The shortest digits, with the point where their exponent puts it.
    const auto [digits, count, exponent] = shortestDigits(value);
    const std::string_view shown(digits.data(), count);
    const int integerDigits = exponent + 1;
    std::string text = value < 0.0f ? "-" : "";
    if (integerDigits <= 0) {
        text.append("0.").append(static_cast<std::size_t>(-integerDigits), '0').append(shown);
    } else if (static_cast<std::size_t>(integerDigits) >= count) {
        text.append(shown).append(static_cast<std::size_t>(integerDigits) - count, '0');
    } else {
        const auto point = static_cast<std::size_t>(integerDigits);
        text.append(shown.substr(0, point)).append(".").append(shown.substr(point));
    }
    return text;
}

TextSpan numberSpanAround(std::string_view text, std::size_t position) {
    struct Piece {
        std::size_t begin;
        char ascii;
    };
    std::vector<Piece> pieces;
    for (std::size_t pos = 0; pos < text.size();) {
        const Unit unit = unitAt(text, pos);
        pieces.push_back({pos, unit.ascii});
        pos += unit.size;
    }
    const auto isSign = [](char c) { return c == '+' || c == '-'; };
    const auto partOfNumber = [&](char c) {
        return isDigit(c) || isSign(c) || c == '.' || c == ',' || c == 'e' || c == 'E';
    };

    // The character after the position, or else the one before it.
    std::size_t at = 0;
    while (at < pieces.size() && pieces[at].begin < position) {
        ++at;
    }
    if (at == pieces.size() || pieces[at].begin != position || !partOfNumber(pieces[at].ascii)) {
        if (at == 0 || !partOfNumber(pieces[at - 1].ascii)) {
            return {};
        }
        --at;
    }
    // A dash between two numbers (1 500–2 000) is part of neither: on it,
    // the dash alone is selected, not a piece of each.
    const auto digitOrPointAt = [&](std::size_t i) {
        return i < pieces.size() && (isDigit(pieces[i].ascii) || pieces[i].ascii == '.');
    };
    if (isSign(pieces[at].ascii) && at > 0 && digitOrPointAt(at - 1) && digitOrPointAt(at + 1)) {
        return {pieces[at].begin, pieces[at + 1].begin};
    }
    std::size_t first = at;
    std::size_t last = at + 1;
    while (first > 0 && partOfNumber(pieces[first - 1].ascii)) {
        --first;
    }
    while (last < pieces.size() && partOfNumber(pieces[last].ascii)) {
        ++last;
    }
    // Blanks group thousands where the reader says so (12 345 678.9, 1 500):
    // a number read from where one can begin, in this run up to the
    // character clicked or in the runs before it that single blanks join to
    // it, that crosses a blank and takes in that character is selected as
    // it was read, the first such from the left. A number begins at a digit,
    // a point or a sign that follows none of them; a sign after a digit is a
    // dash between two numbers (1 500–2 000), and the number after it begins
    // at its digit. Where a blank does not group (1234 567), the run clicked
    // stands alone.
    std::size_t joined = first;
    while (joined >= 2 && pieces[joined - 1].ascii == ' ' && partOfNumber(pieces[joined - 2].ascii)) {
        joined -= 2;
        while (joined > 0 && partOfNumber(pieces[joined - 1].ascii)) {
            --joined;
        }
    }
    const auto digitOrPoint = [&](std::size_t i) { return isDigit(pieces[i].ascii) || pieces[i].ascii == '.'; };
    const auto beginsNumber = [&](std::size_t i) {
        if (!digitOrPoint(i) && !isSign(pieces[i].ascii)) {
            return false;
        }
        if (i == 0) {
            return true;
        }
        if (digitOrPoint(i - 1)) {
            return false;
        }
        // After a sign that begins the number itself, this is no beginning.
        return !isSign(pieces[i - 1].ascii) || (i >= 2 && digitOrPoint(i - 2));
    };
    const std::size_t runEnd = last < pieces.size() ? pieces[last].begin : text.size();
    for (std::size_t start = joined; start <= at; ++start) {
        if (!beginsNumber(start)) {
            continue;
        }
        const std::size_t begin = pieces[start].begin;
        const std::size_t end = begin + readNumber(text.substr(begin)).end;
        if (end > pieces[at].begin && (start < first || end > runEnd)) {
            return {begin, end};
        }
    }
    // "Note5" selects 5, and "5e" 5.
    while (first < last && !isDigit(pieces[first].ascii) && !isSign(pieces[first].ascii) &&
           pieces[first].ascii != '.') {
        ++first;
    }
    while (last > first && !isDigit(pieces[last - 1].ascii)) {
        --last;
    }
    if (first == last) {
        return {};
    }
    return {pieces[first].begin, last < pieces.size() ? pieces[last].begin : text.size()};
}

std::string formatResult(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0.0f ? "-∞" : "∞";
    }

    const auto [digits, digitCount, exponent] = shortestDigits(value);

    // The value in thousandths, |value| * 1000 rounded half away from zero,
    // as decimal digits: the digits down to the third decimal, then one more
    // decides the rounding. A float has at most 42 of them (3.4e38 * 1000).
    std::array<char, 48> thousandths{};
    std::size_t size = 0;
    const int kept = exponent + 4;
    for (int i = 0; i < kept; ++i) {
        thousandths[size++] = static_cast<std::size_t>(i) < digitCount ? digits[static_cast<std::size_t>(i)] : '0';
    }
    if (kept >= 0 && static_cast<std::size_t>(kept) < digitCount && digits[static_cast<std::size_t>(kept)] >= '5') {
        std::size_t i = size;
        while (i > 0 && thousandths[i - 1] == '9') {
            thousandths[--i] = '0';
        }
        if (i > 0) {
            ++thousandths[i - 1];
        } else {
            std::copy_backward(thousandths.data(), thousandths.data() + size, thousandths.data() + size + 1);
            thousandths[0] = '1';
            ++size;
        }
    }
    // At least "0" and three decimals: pad to four digits.
    const std::size_t pad = size < 4 ? 4 - size : 0;
    std::copy_backward(thousandths.data(), thousandths.data() + size, thousandths.data() + size + pad);
    std::fill_n(thousandths.data(), pad, '0');
    size += pad;

    const bool showsZero = std::all_of(thousandths.data(), thousandths.data() + size, [](char c) { return c == '0'; });
    std::string text;
    text.reserve(size + 2);
    if (value < 0.0f && !showsZero) {
        text.push_back('-');
    }
    text.append(thousandths.data(), size - 3);
    text.push_back('.');
    text.append(thousandths.data() + size - 3, 3);
    return text;
}

}  // namespace vornik
