// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One calculation as a small table for a load schedule or a calculation
// report: a header row that names each quantity with its symbol and unit in
// the terms of Chinese design practice, and a row of values, the inputs as
// the calculation read them and the results as the window shows them. As
// tab-separated text, which spreadsheets paste into cells, and as an HTML
// table, which word processors and spreadsheets paste as a table.
#pragma once

#include "load.h"

#include <array>
#include <string>
#include <string_view>

namespace vornik {

inline constexpr std::size_t kTableColumns = 9;

inline constexpr std::array<std::string_view, kTableColumns> kTableHeader = {
    "设备容量 Pe/kW", "需用系数 kx",       "功率因数 cos φ",     "同时系数 kt",      "供电",
    "有功功率 P/kW",  "计算电流 I/A", "无功功率 Q/kvar", "视在功率 S/kVA",
};

// The values of a record whose results were computed from its inputs: the
// four inputs as plain decimals (100, 0.85), the supply by its voltage
// (单相 220 V, 三相 380 V), and the four results by the pattern "0.000".
std::array<std::string, kTableColumns> tableValues(const LoadRecord& record);

// The header and the values, cells separated by tabs, each row ending in a
// line feed.
std::string tabSeparatedTable(const LoadRecord& record);

// The same as an HTML table (UTF-8), the results kept at three decimals
// where a spreadsheet reads the cells as numbers.
std::string htmlTable(const LoadRecord& record);

}  // namespace vornik
