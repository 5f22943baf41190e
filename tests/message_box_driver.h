// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the window's modal message box from a test: a timer finds the box
// once it is open, reads what it shows and dismisses it the way a user
// would. When the dismissal does not work the box is forced shut, so the
// test fails instead of hanging.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace vornik {

// How a test dismisses the message box.
// MaximiseThenEnter maximises the box first, as its title bar button would,
// and presses Enter once that has had time to take effect.
enum class Dismiss { Enter, Escape, Space, Close, MaximiseThenEnter };

// What the message box showed, read while it was open.
struct BoxSeen {
    bool seen = false;
    bool closedByUser = true;  // false: the dismissal failed and the box was forced shut
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
    QWidget* parent = nullptr;
    bool maximised = false;  // MaximiseThenEnter: the box reached that state
};

// Runs trigger, which may open the modal box, and reports what it showed.
// While the box is open, whileOpen (when given) is called every tick until it
// returns true or five seconds have passed; only then is the box dismissed.
inline BoxSeen runWithBox(const std::function<void()>& trigger, Dismiss how = Dismiss::Enter,
                          const std::function<bool(QMessageBox*)>& whileOpen = {}) {
    BoxSeen seen;
    int attempts = 0;
    int waited = 0;  // MaximiseThenEnter: ticks since the request
    int inspected = 0;
    bool inspecting = static_cast<bool>(whileOpen);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        if (!seen.seen) {
            seen.seen = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.modal = box->isModal();
            seen.parent = box->parentWidget();
            for (QAbstractButton* button : box->buttons()) {
                seen.buttons << button->text();
            }
        }
        if (inspecting) {
            inspecting = !whileOpen(box) && ++inspected < 250;
            return;
        }
        if (how == Dismiss::MaximiseThenEnter) {
            if (waited == 0) {
                box->windowHandle()->setWindowStates(Qt::WindowMaximized);
            }
            seen.maximised = seen.maximised || (box->windowState() & Qt::WindowMaximized) != 0;
            // A few frames drawn maximised before the box goes.
            if (++waited < 10 || (!seen.maximised && waited < 50)) {
                return;
            }
        }
        if (++attempts > 20) {
            seen.closedByUser = false;
            box->done(0);
            return;
        }
        switch (how) {
        case Dismiss::Enter:
        case Dismiss::MaximiseThenEnter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Dismiss::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Dismiss::Space:
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Space);
            break;
        case Dismiss::Close:
            box->close();
            break;
        }
    });
    timer.start(20);
    trigger();
    timer.stop();
    return seen;
}

}  // namespace vornik

Q_DECLARE_METATYPE(vornik::Dismiss)
