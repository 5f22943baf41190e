// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculationtable.h"
#include "fake_view.h"
#include "load.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vornik {
namespace {

// One row of the table: the inputs typed, the supply chosen, and the nine cell texts expected.
// These are the four inputs as read, the supply label with its voltage, and the four results as
// the output boxes show them.
struct TableCase {
    const char* name;
    std::array<std::string, 4> inputs;
    bool threePhase;
    std::array<std::string, kTableColumns> values;
};

// The inputs as the calculation read them, not as they were typed.
const TableCase kTableCases[] = {
    {"100 kW single-phase", {"100", "0.8", "0.85", "1"}, false,
     {"100", "0.8", "0.85", "1", "单相 220 V", "80.000", "427.807", "49.580", "94.118"}},
    {"100 kW three-phase", {"100", "0.8", "0.85", "1"}, true,
     {"100", "0.8", "0.85", "1", "三相 380 V", "80.000", "143.001", "49.580", "94.118"}},
    {"grouped, full-width and with a unit, read as numbers", {"1,500 kW", "０．７", "0.80", "+0.9"}, false,
     {"1500", "0.7", "0.8", "0.9", "单相 220 V", "945.000", "5369.318", "708.750", "1181.250"}},
    {"infinite capacity", {"1e39", "0.8", "0.85", "1"}, false,
     {"∞", "0.8", "0.85", "1", "单相 220 V", "∞", "∞", "∞", "∞"}},
};

// Runs the calculation through FakeView and returns its record. Checking that the outputs were
// written once makes sure the table is built from a completed calculation, not from a rejected or
// faulted one.
LoadRecord calculated(const TableCase& c) {
    FakeView view;
    view.inputs = c.inputs;
    if (c.threePhase) {
        view.selectThreePhase();
    }
    runCalculation(view);
    EXPECT_EQ(view.outputsWrittenCount, 1);
    return view.loadRecord;
}

// In the grouped case, 1500 × 0.7 × 0.9 = 945, 945 / 0.8 = 1181.25 and 945000 / (220 × 0.8) =
// 5369.318. The full-width 0.7, "0.80" and "+0.9" come back as 0.7, 0.8 and 0.9.
TEST(CalculationTable, HoldsTheInputsAsReadAndTheResultsAsShown) {
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tableValues(calculated(c)), c.values);
    }
}

// Header and value rows join their cells with tabs, and each row ends in a newline, including the
// last.
TEST(CalculationTable, TabSeparatedIsTwoRowsOfNineCells) {
    EXPECT_EQ(tabSeparatedTable(calculated(kTableCases[0])),
              "设备容量 Pe/kW\t需用系数 kx\t功率因数 cos φ\t同时系数 kt\t供电\t有功功率 P/kW\t计算电流 I/A\t"
              "无功功率 Q/kvar\t视在功率 S/kVA\n"
              "100\t0.8\t0.85\t1\t单相 220 V\t80.000\t427.807\t49.580\t94.118\n");
}

// Only the result cells carry the number-format style '0\.000', so a spreadsheet receiving the
// table keeps their three decimals; the input and supply cells are left plain.
TEST(CalculationTable, HtmlIsATableWhoseResultsKeepThreeDecimals) {
    EXPECT_EQ(htmlTable(calculated(kTableCases[0])),
              "<table>\n<tr><th>设备容量 Pe/kW</th><th>需用系数 kx</th><th>功率因数 cos φ</th><th>同时系数 kt</th>"
              "<th>供电</th><th>有功功率 P/kW</th><th>计算电流 I/A</th><th>无功功率 Q/kvar</th>"
              "<th>视在功率 S/kVA</th></tr>\n"
              "<tr><td>100</td><td>0.8</td><td>0.85</td><td>1</td><td>单相 220 V</td>"
              "<td style=\"mso-number-format:'0\\.000'\">80.000</td>"
              "<td style=\"mso-number-format:'0\\.000'\">427.807</td>"
              "<td style=\"mso-number-format:'0\\.000'\">49.580</td>"
              "<td style=\"mso-number-format:'0\\.000'\">94.118</td></tr>\n</table>\n");
}

}  // namespace
}  // namespace vornik
