// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculationtable.h"

#include "numbertext.h"

namespace vornik {

namespace {

// The first result's column; the ones before it are inputs.
constexpr std::size_t kFirstResult = 5;

// Only the two voltages that computeLoad stores, 220 and 380, get a phase label, and the
// comparison is exact. Any other value, such as a record's starting 0, shows as plain digits, e.g.
// "0 V".
std::string supplyText(float voltage) {
    if (voltage == 220.0f) {
        return "单相 220 V";
    }
    if (voltage == 380.0f) {
        return "三相 380 V";
    }
    return plainDecimal(voltage) + " V";
}

// Escapes only &, < and >, which is enough for text between tags, the only place htmlTable puts
// it; quotes pass through unchanged.
void appendEscaped(std::string& html, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        default:
            html += c;
        }
    }
}

}  // namespace

std::array<std::string, kTableColumns> tableValues(const LoadRecord& record) {
    return {
        plainDecimal(record.installedCapacity), plainDecimal(record.demandFactor),
        plainDecimal(record.powerFactor),       plainDecimal(record.simultaneityFactor),
        supplyText(record.voltage),             formatResult(record.activePower),
        formatResult(record.current),           formatResult(record.reactivePower),
        formatResult(record.apparentPower),
    };
}

std::string tabSeparatedTable(const LoadRecord& record) {
    std::string text;
    // A tab goes before every cell but the first, so each row of nine cells carries eight tabs and
    // none trails.
    const auto appendRow = [&text](const auto& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            text += i == 0 ? "" : "\t";
            text += cells[i];
        }
        text += '\n';
    };
    appendRow(kTableHeader);
    appendRow(tableValues(record));
    return text;
}

std::string htmlTable(const LoadRecord& record) {
    std::string html = "<table>\n<tr>";
    for (const std::string_view cell : kTableHeader) {
        html += "<th>";
        appendEscaped(html, cell);
        html += "</th>";
    }
    html += "</tr>\n<tr>";
    const auto values = tableValues(record);
    // The values follow kTableHeader's order, so indexes 5 to 8 are the four results that get the
    // number format.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Excel and WPS read this, so that 80.000 stays 80.000.
        html += i >= kFirstResult ? "<td style=\"mso-number-format:'0\\.000'\">" : "<td>";
        appendEscaped(html, values[i]);
        html += "</td>";
    }
    html += "</tr>\n</table>\n";
    return html;
}

}  // namespace vornik
