// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The form's text boxes: numbers selected whole, and what a box shows about
// the number in it.
#pragma once

#include <QLineEdit>
#include <QList>
#include <QString>

class QAction;

namespace vornik {

// A text box of the form. A double-click selects the whole number under it
// (sign, separators, point and exponent), not the word between two points.
// An input box can show that its text was read only in part, and an output
// box that its result no longer belongs to the inputs; each with a sign at
// its end that acts when clicked.
class NumberBox : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberBox(const QString& text, QWidget* parent);

    // A warning sign at the end of the box, and "读作 <number>" as its
    // tooltip and accessible description, until the text changes. An empty
    // number takes the mark away. A click on the sign selects the rest of
    // the text, which the number read did not take in.
    void setReadInPart(const QString& numberRead);
    QString readInPart() const { return numberRead_; }

    // Draws the text in the palette's dimmed colour, with the reload sign at
    // the end of the box, and "结果已过期" as the tooltip and accessible
    // description; the text stays selectable. A click on the sign asks for
    // the calculation (calculateRequested).
    void setStale(bool stale);
    bool isStale() const { return stale_; }

    // Entries for the end of the box's context menu, after its own.
    void setMenuActions(const QList<QAction*>& actions) { menuActions_ = actions; }

signals:
    void calculateRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showNote();
    void dimText();
    void signClicked();

    QString numberRead_;
    bool stale_ = false;
    QAction* sign_ = nullptr;  // made when first needed
    QList<QAction*> menuActions_;
};

}  // namespace vornik
