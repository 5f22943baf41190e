// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberbox.h"

#include "numbertext.h"

#include <algorithm>

#include <QAction>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>

#include <memory>
#include <string_view>

namespace vornik {

namespace {

std::string_view view(const QByteArray& utf8) {
    return std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// The index in the box's text (UTF-16) of a byte offset in its UTF-8.
int utf16Index(const QByteArray& utf8, std::size_t bytes) {
    return static_cast<int>(QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(bytes)).size());
}

}  // namespace

NumberBox::NumberBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    // What the mark says was read no longer stands once the text is another.
    connect(this, &QLineEdit::textChanged, this, [this] { setReadInPart({}); });
}

void NumberBox::setReadInPart(const QString& numberRead) {
    if (numberRead == numberRead_) {
        return;
    }
    numberRead_ = numberRead;
    showNote();
}

void NumberBox::setStale(bool stale) {
    if (stale == stale_) {
        return;
    }
    stale_ = stale;
    if (stale_) {
        dimText();
    } else {
        setPalette(QPalette());  // the inherited palette again
    }
    showNote();
}

// One note at a time: an input box is never stale and an output box never
// read in part. Each note has a sign at the end of the box, a shape and not
// a colour alone, which needs no colour vision: a warning for a number read
// in part, the reload arrow for results to calculate again. Both are the
// style's own, in light and dark palettes alike.
void NumberBox::showNote() {
    QString note;
    QStyle::StandardPixmap shape = QStyle::SP_MessageBoxWarning;
    if (!numberRead_.isEmpty()) {
        note = QStringLiteral("读作 ") + numberRead_;
    } else if (stale_) {
        note = QStringLiteral("结果已过期");
        shape = QStyle::SP_BrowserReload;
    }
    if (note.isEmpty()) {
        if (sign_ != nullptr) {
            removeAction(sign_);
        }
    } else {
        if (sign_ == nullptr) {
            sign_ = new QAction(this);
            connect(sign_, &QAction::triggered, this, &NumberBox::signClicked);
        }
        sign_->setIcon(style()->standardIcon(shape, nullptr, this));
        sign_->setToolTip(note);
        if (!actions().contains(sign_)) {
            addAction(sign_, QLineEdit::TrailingPosition);
        }
    }
    setToolTip(note);
    setAccessibleDescription(note);
}

// The text in the placeholder colour of the palette the box would have,
// which every style derives from its text colour, dark themes included.
void NumberBox::dimText() {
    const QPalette inherited = parentWidget() != nullptr ? parentWidget()->palette() : palette();
    QPalette dimmed;  // only the text colour set; the rest stays inherited
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dimmed.setColor(group, QPalette::Text, inherited.color(group, QPalette::PlaceholderText));
    }
    if (dimmed.color(QPalette::Active, QPalette::Text) != palette().color(QPalette::Active, QPalette::Text) ||
        dimmed.resolveMask() != palette().resolveMask()) {
        setPalette(dimmed);
    }
}

// The warning sign shows what was not read, for the user to delete; the
// reload sign calculates.
void NumberBox::signClicked() {
    if (!numberRead_.isEmpty()) {
        const QByteArray utf8 = text().toUtf8();
        const int end = utf16Index(utf8, readNumber(view(utf8)).end);
        setFocus(Qt::OtherFocusReason);
        setSelection(end, static_cast<int>(text().size()) - end);
    } else if (stale_) {
        emit calculateRequested();
    }
}

void NumberBox::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!menuActions_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(menuActions_);
    }
    menu->exec(event->globalPos());
}

void NumberBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A theme switched from light to dark, say: dim from the new colours.
    if (event->type() == QEvent::PaletteChange && stale_) {
        dimText();
    }
}

// Word selection stops at a point or a sign, so a double-click on a result
// would select 427 or 807 of 427.807, and the number copied would be wrong.
// Here it selects the whole number; elsewhere it selects a word as before.
void NumberBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The character under the pointer, where cursorPositionAt gives the
    // boundary nearest to it: on a character's right half that is the
    // boundary after it. Asked before the word is selected, which moves the
    // cursor anyway.
    const QPoint point = event->position().toPoint();
    const int boundary = cursorPositionAt(point);
    setCursorPosition(boundary);
    const int position = std::max(0, point.x() < cursorRect().center().x() ? boundary - 1 : boundary);
    QLineEdit::mouseDoubleClickEvent(event);
    const QString shown = text();
    const QByteArray utf8 = shown.toUtf8();
    const TextSpan span =
        numberSpanAround(view(utf8), static_cast<std::size_t>(QStringView(shown).left(position).toUtf8().size()));
    if (span.empty()) {
        return;
    }
    const int begin = utf16Index(utf8, span.begin);
    setSelection(begin, utf16Index(utf8, span.end) - begin);
}

}  // namespace vornik
