// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "numbertext.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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

int pixels(int twips, double scale) {
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

// The edges are scaled, not the sizes, so neighbours that do not touch in
// twips do not touch in pixels either.
QRect placeOf(const Control& control, double scale) {
    const int left = pixels(control.left, scale);
    const int top = pixels(control.top, scale);
    return {left, top, pixels(control.left + control.width, scale) - left,
            pixels(control.top + control.height, scale) - top};
}

// Word selection stops at a point or a sign, so a double-click on a result
// would select 427 or 807 of 427.807, and the number copied would be wrong.
// Here it selects the whole number; elsewhere it selects a word as before.
class NumberBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QLineEdit::mouseDoubleClickEvent(event);
        if (event->button() != Qt::LeftButton) {
            return;
        }
        const QString shown = text();
        const QByteArray utf8 = shown.toUtf8();
        const int position = cursorPositionAt(event->position().toPoint());
        const TextSpan span =
            numberSpanAround(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                             static_cast<std::size_t>(QStringView(shown).left(position).toUtf8().size()));
        if (span.empty()) {
            return;
        }
        const auto utf16Length = [&](std::size_t bytes) {
            return static_cast<int>(QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(bytes)).size());
        };
        const int begin = utf16Length(span.begin);
        setSelection(begin, utf16Length(span.end) - begin);
    }
};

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

QSize clientSize(double scale) {
    return {pixels(kClientWidth, scale), pixels(kClientHeight, scale)};
}

std::array<QWidget*, kControlCount> createControls(QWidget* parent, double scale) {
    std::array<QWidget*, kControlCount> widgets{};
    for (std::size_t i = 0; i < kControlCount; ++i) {
        widgets[i] = createControl(kControls[i], parent, scale);
    }
    // A label with a buddy is what screen readers announce for the box.
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (kControls[i].kind == ControlKind::Label) {
            static_cast<QLabel*>(widgets[i])->setBuddy(parent->findChild<QWidget*>(QString::fromLatin1(kControls[i].names)));
        }
    }
    return widgets;
}

}  // namespace vornik
