// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's twenty controls as data: kind, name, caption, place in twips,
// tab index. The window builds itself from this table, and so does the bare
// window that the start-up benchmark compares it with.
//
// Places stay in twips; one factor turns them into pixels. The places were
// drawn for a 9-point font at 96 dots per inch, and the factor grows with the
// font the window really uses, so a larger font or one with taller lines gets
// a proportionally larger form rather than clipped captions.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

class QAction;
class QFont;
class QLabel;
class QPushButton;
class QRadioButton;
class QSize;
class QWidget;

namespace vornik {

class NumberBox;

enum class ControlKind { Label, Text, Option, Command };

struct Control {
    ControlKind kind;
    const char* name;
    const char* caption;
    int left, top, width, height;  // twips
    int tabIndex;
    // A text box: what a screen reader says for it. A label: the name of the
    // text box it is the caption of.
    const char* names;
};

// Labels, text boxes, options and buttons each in their own index order.
inline constexpr Control kControls[] = {
    {ControlKind::Label, "Label1_0", "安装容量", 240, 480, 1095, 255, 5, "Text1"},
    {ControlKind::Label, "Label1_1", "需用系数", 240, 1200, 1095, 255, 6, "Text2"},
    {ControlKind::Label, "Label1_2", "功率因数", 240, 2040, 1095, 255, 7, "Text3"},
    {ControlKind::Label, "Label1_3", "同时系数", 240, 2880, 1095, 255, 8, "Text4"},
    {ControlKind::Label, "Label1_4", "计算功率", 3360, 480, 1095, 255, 9, "Text5"},
    {ControlKind::Label, "Label1_5", "Vornik", 3360, 1320, 975, 255, 13, "Text6"},
    {ControlKind::Label, "Label1_6", "无用功率", 3360, 2040, 1095, 255, 14, "Text7"},
    {ControlKind::Label, "Label1_7", "视在功率", 3360, 3000, 975, 255, 15, "Text8"},
    {ControlKind::Text, "Text1", "0", 1440, 480, 1455, 375, 0, "安装容量"},
    {ControlKind::Text, "Text2", "0.8", 1440, 1200, 1455, 375, 1, "需用系数"},
    {ControlKind::Text, "Text3", "0.85", 1440, 2040, 1455, 375, 2, "功率因数"},
    {ControlKind::Text, "Text4", "1", 1440, 2880, 1455, 375, 3, "同时系数"},
    {ControlKind::Text, "Text5", "0", 4560, 480, 1575, 375, 4, "计算功率"},
    {ControlKind::Text, "Text6", "0", 4560, 1200, 1575, 375, 10, "计算电流"},
    {ControlKind::Text, "Text7", "0", 4560, 2040, 1575, 375, 11, "无用功率"},
    {ControlKind::Text, "Text8", "0", 4560, 2880, 1575, 375, 12, "视在功率"},
    {ControlKind::Option, "Option1", "单相", 480, 3720, 855, 255, 18, nullptr},
    {ControlKind::Option, "Option2", "三相", 1800, 3720, 855, 255, 19, nullptr},
    {ControlKind::Command, "Command1", "计算", 3360, 3720, 975, 375, 16, nullptr},
    {ControlKind::Command, "Command2", "退出", 5280, 3720, 975, 375, 17, nullptr},
};

inline constexpr std::size_t kControlCount = std::size(kControls);

// The window orders its tab chain by indexing an array with the tab index
// and gives each label its box: every tab index from 0 to the number of
// controls less one must be there once, every name once, and every label
// must name a text box of the table.
constexpr bool isValidControlTable(std::span<const Control> controls) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (c.tabIndex < 0 || static_cast<std::size_t>(c.tabIndex) >= controls.size()) {
            return false;
        }
        bool namedBox = c.kind != ControlKind::Label;
        for (std::size_t j = 0; j < controls.size(); ++j) {
            if (j != i && (controls[j].tabIndex == c.tabIndex || std::string_view(controls[j].name) == c.name)) {
                return false;
            }
            if (c.kind == ControlKind::Label && c.names != nullptr && controls[j].kind == ControlKind::Text &&
                std::string_view(controls[j].name) == c.names) {
                namedBox = true;
            }
        }
        if (!namedBox) {
            return false;
        }
    }
    return true;
}
static_assert(isValidControlTable(kControls));

inline constexpr int kClientWidth = 6465;  // twips
inline constexpr int kClientHeight = 4290;

// The narrowest message box: a window manager's title bar shows the title
// "Vornik" beside its buttons only from about this width on.
inline constexpr int kMessageBoxMinimumWidth = 3600;  // twips

// How much larger than the design the form must be drawn for this font: 1 at
// the design font and for any font that fits the places as they are.
double fontScale(const QFont& font);

// A length in twips as pixels at the given scale.
int pixels(int twips, double scale);

// The client area in pixels at the given scale.
QSize clientSize(double scale);

// The controls the factory made, by kind, each kind in its index order;
// all of them in the order of the table.
struct Controls {
    std::array<QWidget*, kControlCount> all{};
    std::array<QLabel*, 8> labels{};
    std::array<NumberBox*, 8> texts{};
    std::array<QRadioButton*, 2> options{};
    std::array<QPushButton*, 2> commands{};
};

// The twenty controls of the table on the parent, at the given scale, each
// with its caption, name and place, each label the buddy of its box.
Controls createControls(QWidget* parent, double scale);

}  // namespace vornik
