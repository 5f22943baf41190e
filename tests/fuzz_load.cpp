// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target over the number texts and the Calculate command. It checks
// properties, not only crashes:
// - the number read equals strtod of the prefix that the reading rules
//   accept, with its thousands separators taken out, ends where that prefix
//   ends, and is read in part exactly when a digit (ASCII or full-width)
//   follows anywhere or a Chinese numeral right after it, all found here by
//   a separate scan over a text first turned into ASCII;
// - formatResult gives -?digits.ddd (never -0.000) within half a thousandth of
//   the value, or ∞ / -∞;
// - runCalculation shows exactly the message of the first factor out of range
//   and writes nothing, or writes all four outputs, or raises the fault and
//   writes nothing.
#include "fake_view.h"
#include "load.h"
#include "numbertext.h"
#include "result_shape.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vornik;

[[noreturn]] void fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "property broken: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// The text as ASCII, one character for each character of the text, with the
// byte where each starts (and one past the end). Full-width ASCII forms and
// the blanks U+00A0, U+2009, U+202F and U+3000 become their ASCII twins, the
// ideographic full stops (U+3002, U+FF61) a point, the minus sign U+2212, the
// en dash and U+FE63 a '-', the Chinese numerals 〇 to 九 0x02; every other
// byte outside ASCII becomes 0x01, which no number contains.
struct AsciiText {
    std::string chars;
    std::vector<std::size_t> offsets;
};

AsciiText toAscii(std::string_view text) {
    static const struct {
        const char* utf8;
        char ascii;
    } kSequences[] = {
        {"\u00A0", ' '}, {"\u2009", ' '}, {"\u202F", ' '}, {"\u3000", ' '}, {"\u3002", '.'},
        {"\uFF61", '.'}, {"\u2212", '-'}, {"\u2013", '-'}, {"\uFE63", '-'}, {"\u3007", '\x02'},
        {"\u4E00", '\x02'}, {"\u4E8C", '\x02'}, {"\u4E09", '\x02'}, {"\u56DB", '\x02'}, {"\u4E94", '\x02'},
        {"\u516D", '\x02'}, {"\u4E03", '\x02'}, {"\u516B", '\x02'}, {"\u4E5D", '\x02'},
    };
    AsciiText out;
    for (std::size_t i = 0; i < text.size();) {
        out.offsets.push_back(i);
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (b(0) < 0x80) {
            // Control characters other than the tab take no part in a number.
            out.chars.push_back(b(0) < 0x20 && b(0) != '\t' ? '\x01' : text[i]);
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& sequence : kSequences) {
            const std::string_view utf8(sequence.utf8);
            if (text.substr(i, utf8.size()) == utf8) {
                out.chars.push_back(sequence.ascii);
                i += utf8.size();
                matched = true;
                break;
            }
        }
        if (matched) {
            continue;
        }
        if (i + 2 < text.size() && b(0) == 0xEF && ((b(1) == 0xBC && b(2) >= 0x81 && b(2) <= 0xBF) ||
                                                     (b(1) == 0xBD && b(2) >= 0x80 && b(2) <= 0x9E))) {
            const unsigned codePoint = 0xFF00u + (b(1) == 0xBD ? 0x40u : 0u) + (b(2) - 0x80u);
            out.chars.push_back(static_cast<char>(codePoint - 0xFEE0u));
            i += 3;
        } else {
            out.chars.push_back('\x01');
            ++i;
        }
    }
    out.offsets.push_back(text.size());
    return out;
}

std::size_t digitsAt(const std::string& s, std::size_t i) {
    std::size_t n = 0;
    while (i + n < s.size() && s[i + n] >= '0' && s[i + n] <= '9') {
        ++n;
    }
    return n;
}

// The number read by the reading rules, found by a scan of their own: its
// value (strtod of the accepted prefix with its separators taken out), where
// it ends in the text, and whether the rest holds more of it: a digit
// anywhere, or a Chinese numeral right where the number ends.
NumberRead referenceRead(std::string_view text) {
    const AsciiText ascii = toAscii(text);
    const std::string& s = ascii.chars;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
        ++i;
    }
    std::string accepted;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        accepted.push_back(s[i++]);
    }
    const std::size_t integerDigits = digitsAt(s, i);
    const bool groupable = integerDigits >= 1 && integerDigits <= 3 && s[i] != '0';
    accepted.append(s, i, integerDigits);
    i += integerDigits;
    std::size_t groups = 0;
    // The first separator decides the kind: commas or blanks.
    const char separator = i < s.size() ? s[i] : '\0';
    while (groupable && (separator == ',' || separator == ' ') && i < s.size() && s[i] == separator &&
           digitsAt(s, i + 1) == 3) {
        accepted.append(s, i + 1, 3);
        i += 4;
        ++groups;
    }
    std::size_t fractionDigits = 0;
    if (i < s.size() && s[i] == '.') {
        fractionDigits = digitsAt(s, i + 1);
        accepted.append(s, i, 1 + fractionDigits);
        i += 1 + fractionDigits;
    }
    const auto digitFollows = [&](std::size_t from) {
        return (from < s.size() && s[from] == '\x02') || s.find_first_of("0123456789", from) != std::string::npos;
    };
    if (integerDigits + groups + fractionDigits == 0) {
        // Nothing read: the rest starts after the blanks, the sign and a point.
        return {0.0, 0, digitFollows(i)};
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        if (const std::size_t exponentDigits = digitsAt(s, j); exponentDigits > 0) {
            accepted.append(s, i, j + exponentDigits - i);
            i = j + exponentDigits;
        }
    }
    return {std::strtod(accepted.c_str(), nullptr), ascii.offsets[i], digitFollows(i)};
}

void checkParse(std::string_view text) {
    const NumberRead got = readNumber(text);
    const NumberRead want = referenceRead(text);
    if (std::bit_cast<std::uint64_t>(got.value) != std::bit_cast<std::uint64_t>(want.value)) {
        fail("the number read differs from strtod of the accepted prefix", text);
    }
    if (got.end != want.end) {
        fail("the number read ends elsewhere", text);
    }
    if (got.partial != want.partial) {
        fail("read in part, or not, against the digits left over", text);
    }
    if (parseNumberText(text) != got.value && !std::isnan(got.value)) {
        fail("parseNumberText is not the value read", text);
    }
}

bool isResultText(std::string_view text) { return text == "∞" || text == "-∞" || hasResultShape(text); }

void checkFormat(float value) {
    const std::string text = formatResult(value);
    if (std::isnan(value)) {
        if (text != "NaN") {
            fail("NaN text", text);
        }
        return;
    }
    if (std::isinf(value)) {
        if (text != (value > 0.0f ? "∞" : "-∞")) {
            fail("infinity text", text);
        }
        return;
    }
    if (!hasResultShape(text)) {
        fail("formatResult shape", text);
    }
    const double exact = static_cast<double>(value);
    if (std::fabs(std::strtod(text.c_str(), nullptr) - exact) > 0.0005 + std::fabs(exact) * 1e-7) {
        fail("formatResult strays from the value", text);
    }
}

bool inRange(float factor) { return factor > 0.0f && factor <= 1.0f; }

// The first byte picks the supply; the rest is up to four input texts
// separated by newlines.
void checkCalculation(std::string_view input) {
    FakeView view;
    const std::array<std::string, 4> untouched{"-", "-", "-", "-"};
    view.outputs = untouched;
    if (!input.empty()) {
        if ((static_cast<unsigned char>(input[0]) & 1u) != 0) {
            view.selectThreePhase();
        }
        input.remove_prefix(1);
    }
    for (std::string& text : view.inputs) {
        const std::size_t end = input.find('\n');
        text = std::string(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }

    bool fault = false;
    try {
        runCalculation(view);
    } catch (const ArithmeticFault&) {
        fault = true;
    }
    const LoadRecord& r = view.loadRecord;
    const std::string_view expectedMessage = !inRange(r.powerFactor)          ? kPowerFactorMessage
                                             : !inRange(r.demandFactor)       ? kDemandFactorMessage
                                             : !inRange(r.simultaneityFactor) ? kSimultaneityFactorMessage
                                                                              : std::string_view();
    if (fault) {
        if (!view.messages.empty() || view.outputs != untouched || !expectedMessage.empty()) {
            fail("a fault must come from valid factors and leave every output", view.inputs[0]);
        }
    } else if (!expectedMessage.empty()) {
        if (view.messages.size() != 1 || view.messages[0] != expectedMessage || view.outputs != untouched) {
            fail("exactly the first failing factor's message, and no output", view.inputs[0]);
        }
    } else {
        if (!view.messages.empty()) {
            fail("a message although all factors are in range", view.inputs[0]);
        }
        for (const std::string& output : view.outputs) {
            if (!isResultText(output)) {
                fail("an output not written, or not a result", output);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkParse(input);
    if (size >= sizeof(float)) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        checkFormat(std::bit_cast<float>(bits));
    }
    checkCalculation(input);
    return 0;
}
