// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "numberbox.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vornik {

namespace {

// 15 twips make one pixel at 96 dots per inch; Qt scales pixels further on
// screens of higher density.
constexpr double kTwipsPerPixel = 15.0;

// The design font: 9 points at 96 dots per inch, a 12-pixel em. Its Chinese
// characters are 12 pixels wide and its lines at most 15 pixels high, which
// leaves room in the 17-pixel labels and option buttons and the 25-pixel
// boxes and buttons for their frames.
constexpr double kDesignCharacterWidth = 12.0;
constexpr double kDesignLineHeight = 15.0;

// The edges are scaled, not the sizes, so neighbours that do not touch in
// twips do not touch in pixels either.
QRect placeOf(const Control& control, double scale) {
    const int left = pixels(control.left, scale);
    const int top = pixels(control.top, scale);
    return {left, top, pixels(control.left + control.width, scale) - left,
            pixels(control.top + control.height, scale) - top};
}

QWidget* createControl(const Control& control, QWidget* parent, double scale) {
    const QString caption = QString::fromUtf8(control.caption);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Label:
        widget = new QLabel(caption, parent);
        break;
    case ControlKind::Text:
        widget = new NumberBox(caption, parent);
        widget->setAccessibleName(QString::fromUtf8(control.names));
        break;
    case ControlKind::Option:
        widget = new QRadioButton(caption, parent);
        break;
    case ControlKind::Command:
        widget = new QPushButton(caption, parent);
        break;
    }
    widget->setObjectName(QString::fromLatin1(control.name));
    widget->setGeometry(placeOf(control, scale));
    return widget;
}

}  // namespace

double fontScale(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The captions are ideographs, and an ideograph is one em wide.
    const double characterWidth = metrics.horizontalAdvance(QChar(0x4E2D));
    return std::max({1.0, characterWidth / kDesignCharacterWidth, metrics.height() / kDesignLineHeight});
}

int pixels(int twips, double scale) {
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

QSize clientSize(double scale) {
    return {pixels(kClientWidth, scale), pixels(kClientHeight, scale)};
}

Controls createControls(QWidget* parent, double scale) {
    Controls made;
    std::size_t labels = 0;
    std::size_t texts = 0;
    std::size_t options = 0;
    std::size_t commands = 0;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        QWidget* widget = createControl(kControls[i], parent, scale);
        made.all[i] = widget;
        switch (kControls[i].kind) {
        case ControlKind::Label:
            made.labels.at(labels++) = static_cast<QLabel*>(widget);
            break;
        case ControlKind::Text:
            made.texts.at(texts++) = static_cast<NumberBox*>(widget);
            break;
        case ControlKind::Option:
            made.options.at(options++) = static_cast<QRadioButton*>(widget);
            break;
        case ControlKind::Command:
            made.commands.at(commands++) = static_cast<QPushButton*>(widget);
            break;
        }
    }
    // A label with a buddy is what screen readers announce for the box; the
    // table names it.
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (kControls[i].kind != ControlKind::Label) {
            continue;
        }
        for (std::size_t j = 0; j < kControlCount; ++j) {
            if (std::string_view(kControls[j].name) == kControls[i].names) {
                static_cast<QLabel*>(made.all[i])->setBuddy(made.all[j]);
            }
        }
    }
    return made;
}

}  // namespace vornik
