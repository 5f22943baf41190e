// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include "application.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#if QT_CONFIG(process)
#include <QProcess>
#include <QRegularExpression>
#endif

#include <algorithm>

using vornik::BoxSeen;
using vornik::MainWindow;
using vornik::runWithBox;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The program's set-up once, as the program does it at start; every theme
// checks that it went without a problem.
void WindowFixture::initTestCase() {
    static const QStringList problems = vornik::setUpApplication(*qApp);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    startFont_ = QApplication::font();
}

void WindowFixture::init() {
    window_ = std::make_unique<MainWindow>();
    window_->show();
    QVERIFY(waitUntilActive(window_.get()));
}

void WindowFixture::cleanup() {
    window_.reset();
    QApplication::setFont(startFont_);
}

QLineEdit* WindowFixture::text(int number) const {
    return control<QLineEdit>(QByteArray("Text").append(QByteArray::number(number)));
}

void WindowFixture::typeInto(QLineEdit* box, const QString& ascii) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, ascii);
}

void WindowFixture::typeThroughWindow(const QString& ascii) {
    for (const QChar c : ascii) {
        QTest::keyClick(window_->windowHandle(), c.toLatin1());
    }
}

QPoint WindowFixture::characterInWindow(QLineEdit* box, int index) const {
    const int keep = box->cursorPosition();
    box->setCursorPosition(index);
    const int left = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    box->setCursorPosition(index + 1);
    const int right = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    box->setCursorPosition(keep);
    return box->mapTo(window_.get(), QPoint((left + right) / 2, box->height() / 2));
}

void WindowFixture::commitFromInputMethod(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

void WindowFixture::clickOption(const char* name) {
    QTest::mouseClick(control<QRadioButton>(name), Qt::LeftButton);
}

void WindowFixture::clickCalculateExpectingNoBox() {
    const BoxSeen seen = runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); });
    QVERIFY2(!seen.seen, qPrintable(QStringLiteral("unexpected message: ") + seen.text));
}

QStringList WindowFixture::outputs() const {
    return {text(5)->text(), text(6)->text(), text(7)->text(), text(8)->text()};
}

QString WindowFixture::description(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

bool WindowFixture::showsSign(QLineEdit* box) {
    const QList<QToolButton*> buttons = box->findChildren<QToolButton*>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](QToolButton* button) { return button->isVisible() && !button->icon().isNull(); });
}

QStringList WindowFixture::outputDescriptions() const {
    return {description(text(5)), description(text(6)), description(text(7)), description(text(8))};
}

bool WindowFixture::outputsShownStale(bool stale) const {
    for (int i = 5; i <= 8; ++i) {
        const QPalette palette = text(i)->palette();
        const bool isDimmed = palette.color(QPalette::Text) == palette.color(QPalette::PlaceholderText) &&
                              palette.color(QPalette::Text) != window_->palette().color(QPalette::Text);
        if (isDimmed != stale || showsSign(text(i)) != stale) {
            return false;
        }
    }
    return true;
}

// A Wayland client cannot activate its own window (qWaitForWindowActive
// does not wait there); the compositor gives it the keyboard focus in a
// moment, and the window passes it on to its focus widget. A window manager
// that has just started (openbox reading its fonts for the first time under
// a new user) may take more than QtTest's 5 seconds for the first window.
bool WindowFixture::waitUntilActive(QWidget* window) {
    constexpr int timeout = 20000;
    const auto active = [window] {
        return window->isActiveWindow() && QApplication::focusWidget() != nullptr &&
               QApplication::focusWidget()->window() == window;
    };
    return QTest::qWaitForWindowExposed(window, timeout) && QTest::qWaitFor(active, timeout);
}

#if !defined(Q_OS_WIN) && QT_CONFIG(process)
namespace {

// An X window and its place on the screen, as xwininfo lists it.
struct XWindow {
    WId id = 0;
    QRect onScreen;
};

QString xwininfo(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xwininfo"), arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

WId xParent(WId id) {
    static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    const QString listed = xwininfo({QStringLiteral("-children"), QStringLiteral("-id"), QString::number(id)});
    return parent.match(listed).captured(1).toULongLong(nullptr, 16);
}

}  // namespace

// The title text a window manager draws above a window, cut to its ink,
// or a null image until it is drawn. Openbox draws the title into a
// window of its own in the frame it puts around the program's window:
// the widest one above the program's window that is narrower than it.
QImage WindowFixture::drawnTitle(QWidget* window) {
    const WId client = window->winId();
    WId frame = client;
    for (WId up = xParent(frame); up != 0 && xParent(up) != 0; up = xParent(up)) {
        frame = up;
    }
    static const QRegularExpression line(
        QStringLiteral(R"(^\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)[-+]+\d+[-+]+\d+\s+\+(-?\d+)\+(-?\d+)\s*$)"));
    QList<XWindow> windows;
    for (const QString& row : xwininfo({QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(frame)})
                                  .split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(row);
        if (match.hasMatch()) {
            windows.append({match.captured(1).toULongLong(nullptr, 16),
                            QRect(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(),
                                  match.captured(3).toInt())});
        }
    }
    const auto own = std::find_if(windows.begin(), windows.end(), [&](const XWindow& w) { return w.id == client; });
    if (own == windows.end()) {
        return {};
    }
    const QRect program = own->onScreen;
    const XWindow* label = nullptr;
    for (const XWindow& w : windows) {
        if (w.onScreen.height() >= 5 && w.onScreen.bottom() < program.top() && w.onScreen.width() < program.width() &&
            (label == nullptr || w.onScreen.width() > label->onScreen.width())) {
            label = &w;
        }
    }
    if (label == nullptr) {
        return {};
    }
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(label->id).toImage();
    // Ink: what differs from the background at the start of its row.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, y)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink.isEmpty() ? QImage() : image.copy(ink);
}

bool WindowFixture::settled(QWidget* window, QImage& title, int& same) {
    const QImage now = drawnTitle(window);
    same = !now.isNull() && now == title ? same + 1 : 0;
    title = now;
    return same >= 5;
}
#endif
