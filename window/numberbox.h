// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The form's text boxes: numbers selected whole, and what a box shows about
// the number in it.
#pragma once

#include <QLineEdit>
#include <QString>

class QAction;

namespace vornik {

// A text box of the form. A double-click selects the whole number under it
// (sign, separators, point and exponent), not the word between two points.
// An input box can show that its text was read only in part, and an output
// box that its result no longer belongs to the inputs.
class NumberBox : public QLineEdit {
public:
    explicit NumberBox(const QString& text, QWidget* parent);

    // A warning sign at the end of the box, and "读作 <number>" as its
    // tooltip and accessible description, until the text changes. An empty
    // number takes the mark away.
    void setReadInPart(const QString& numberRead);
    QString readInPart() const { return numberRead_; }

    // Draws the text in the palette's dimmed colour, with a sign at the end
    // of the box, and "结果已过期" as the tooltip and accessible
    // description; the text stays selectable.
    void setStale(bool stale);
    bool isStale() const { return stale_; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showNote();
    void dimText();

    QString numberRead_;
    bool stale_ = false;
    QAction* sign_ = nullptr;  // made when first needed
};

}  // namespace vornik
