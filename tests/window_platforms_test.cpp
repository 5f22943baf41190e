// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between the platforms the window runs on: which Qt platform
// starts, maximising where the compositor (Wayland) or the window manager
// decides, the message box's title under a window manager's title bar
// (openbox), and on Windows the system DPI and the fallbacks for Windows 7
// and 8.1.
#include "application.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include "windows7.h"

#include <windows.h>
#endif

using vornik::BoxSeen;
using vornik::Dismiss;
using vornik::runWithBox;

class PlatformsTest : public WindowFixture {
    Q_OBJECT

private slots:
    // Which platform Qt is started with, for a build with every platform and
    // for one with X11 alone (the portable build), whatever this build is.
    void platformChoice_data() {
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("x11Only");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QString>("problem");
        QTest::newRow("any: Wayland display alone") << QByteArray() << false << true << false << QByteArray("wayland")
                                                     << QString();
        QTest::newRow("any: both displays, Qt decides") << QByteArray() << true << true << false << QByteArray()
                                                         << QString();
        QTest::newRow("any: as asked") << QByteArray("wayland") << false << true << false << QByteArray() << QString();
        QTest::newRow("x11 only: X display") << QByteArray() << true << false << true << QByteArray() << QString();
        QTest::newRow("x11 only: wayland asked, XWayland there")
            << QByteArray("wayland") << true << true << true << QByteArray("xcb") << QString();
        QTest::newRow("x11 only: UOS's dwayland asked") << QByteArray("dwayland") << true << true << true
                                                        << QByteArray("xcb") << QString();
        QTest::newRow("x11 only: xcb among those asked") << QByteArray("wayland;xcb") << true << true << true
                                                         << QByteArray() << QString();
        QTest::newRow("x11 only: xcb with options") << QByteArray("xcb:nomitshm") << true << false << true
                                                    << QByteArray() << QString();
        QTest::newRow("x11 only: wayland asked, no X display")
            << QByteArray("wayland") << false << true << true << QByteArray()
            << QStringLiteral("QT_QPA_PLATFORM=wayland asks for a platform this build lacks; this build draws "
                              "through X11 alone, and DISPLAY is unset");
        QTest::newRow("x11 only: Wayland display alone")
            << QByteArray() << false << true << true << QByteArray()
            << QStringLiteral("WAYLAND_DISPLAY is set, but this build draws through X11 alone, and DISPLAY is unset");
        QTest::newRow("x11 only: no display, said at start") << QByteArray() << false << false << true << QByteArray()
                                                             << QString();
    }

    void platformChoice() {
        QFETCH(QByteArray, requested);
        QFETCH(bool, x11);
        QFETCH(bool, wayland);
        QFETCH(bool, x11Only);
        QFETCH(QByteArray, platform);
        QFETCH(QString, problem);
        const vornik::PlatformChoice choice = vornik::choosePlatform(
            {requested, x11, wayland}, x11Only ? vornik::Platforms::X11Only : vornik::Platforms::Any);
        QCOMPARE(choice.platform, platform);
        QVERIFY2(choice.problem.startsWith(problem) && choice.problem.isEmpty() == problem.isEmpty(),
                 qPrintable(choice.problem));
    }

    void maximise_data() {
        QTest::addColumn<bool>("throughWindow");
        QTest::newRow("showMaximized") << false;
        QTest::newRow("the window's state, as the title bar's button sets it") << true;
    }

    // Maximised by a request the compositor answers (on Wayland the same
    // request as Qt's title bar button sends): the program lives, what was
    // typed stays, the form is whole in the middle of the window, and the
    // design size comes back on restore.
    void maximise() {
        QFETCH(bool, throughWindow);
        typeThroughWindow(QStringLiteral("250"));
        const QSize design = window_->size();
        // Where each control is in the window, whatever holds it.
        const auto inWindow = [this](QWidget* widget) { return widget->mapTo(window_.get(), QPoint(0, 0)); };
        QList<QPair<QWidget*, QPoint>> places;
        for (const Place& place : kPlaces) {
            QWidget* widget = control(place.name);
            places << qMakePair(widget, inWindow(widget));
        }

        if (throughWindow) {
            window_->windowHandle()->setWindowStates(Qt::WindowMaximized);
        } else {
            window_->showMaximized();
        }
        // An X11 window manager such as openbox keeps a window of fixed size
        // as it is, and may not even take the state.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("xcb")) {
            QTRY_VERIFY(window_->windowState() & Qt::WindowMaximized);
        }
        // Windows keeps it as it is too; elsewhere it takes the screen, where
        // the screen is larger than the form (at 200 % Qt's offscreen screen
        // is not).
        const QSize room = window_->screen()->availableGeometry().size();
        const bool grows = platform != QLatin1String("windows") && platform != QLatin1String("xcb") &&
                           room.width() > design.width() && room.height() > design.height();
        if (grows) {
            QTRY_VERIFY(window_->width() > design.width() && window_->height() > design.height());
        }
        QTest::qWait(200);  // the compositor's next frame
        const QPoint offset(std::max(0, (window_->width() - design.width()) / 2),
                            std::max(0, (window_->height() - design.height()) / 2));
        for (const auto& [widget, place] : places) {
            QCOMPARE(inWindow(widget), place + offset);
            QVERIFY(!grows || window_->rect().contains(QRect(inWindow(widget), widget->size())));
        }
        QCOMPARE(text(1)->text(), QStringLiteral("250"));

        window_->showNormal();
        QTRY_COMPARE(window_->size(), design);
        for (const auto& [widget, place] : places) {
            QCOMPARE(inWindow(widget), place);
        }
        clickCalculateExpectingNoBox();
        QCOMPARE(text(5)->text(), QStringLiteral("200.000"));
    }

    // The message box has the same title bar button.
    void maximiseMessageBox() {
        typeInto(text(3), QStringLiteral("0"));
        const BoxSeen box = runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); },
                                       Dismiss::MaximiseThenEnter);
        QVERIFY(box.seen);
        QVERIFY(box.closedByUser);
        // X11 window managers keep a box of fixed size as it is.
        QVERIFY(box.maximised || QGuiApplication::platformName() == QLatin1String("xcb"));
        QVERIFY(window_->isVisible());
        QTRY_COMPARE(window_->focusWidget(), text(3));
    }

    // Under a window manager's title bar (openbox, in the run that starts
    // one), the message box is wide enough for its title beside the bar's
    // buttons: drawn as on a window of ample width, not as "V…k".
    void messageBoxTitleIsWhole() {
#if defined(Q_OS_WIN) || !QT_CONFIG(process)
        QSKIP("only in the run under openbox, on Linux with a Qt that starts processes");
#else
        if (qEnvironmentVariable("VORNIK_WINDOW_MANAGER") != QLatin1String("openbox")) {
            QSKIP("only in the run under openbox");
        }
        QImage whole;
        int same = 0;
        {
            QWidget ample;
            ample.setWindowTitle(qs(vornik::kMessageTitle));
            ample.resize(window_->width() * 2, 100);
            ample.show();
            QVERIFY(QTest::qWaitForWindowActive(&ample));
            QVERIFY(QTest::qWaitFor([&] { return settled(&ample, whole, same); }));
        }
        QVERIFY(waitUntilActive(window_.get()));
        typeInto(text(2), QStringLiteral("0"));  // the shortest message
        QImage title;
        same = 0;
        const BoxSeen box = runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); },
                                       Dismiss::Enter, [&](QMessageBox* shown) { return settled(shown, title, same); });
        QVERIFY(box.seen);
        QVERIFY2(!title.isNull(), "no title drawn for the box");
        const QString folder = qEnvironmentVariable("VORNIK_SCREENSHOTS", QDir::tempPath());
        title.save(folder + QStringLiteral("/message-box-title.png"));
        whole.save(folder + QStringLiteral("/whole-title.png"));
        QVERIFY2(title == whole, qPrintable(QStringLiteral("the box's title is %1 pixels wide, the whole title %2")
                                                .arg(title.width())
                                                .arg(whole.width())));
#endif
    }

#ifdef Q_OS_WIN
    // With VORNIK_WINDOWS7_FALLBACKS=1 every function that Windows 7 lacks
    // and that this run called took the program's fallback, as on Windows 7;
    // without it the system's functions (wine has them all).
    // With =user32 only user32's functions took theirs, as on Windows 8.1.
    void windows7Fallbacks() {
        const QString forced = qEnvironmentVariable("VORNIK_WINDOWS7_FALLBACKS");
        QStringList resolved;
        for (const std::string& function : vornik::windows7::resolvedFunctions()) {
            resolved << QString::fromStdString(function);
        }
        qInfo("%s", qPrintable(resolved.join(QStringLiteral(", "))));
        // Qt sets the DPI awareness and asks each screen's DPI at start.
        QVERIFY2(resolved.filter(QStringLiteral("DpiAwareness")).size() >= 1, qPrintable(resolved.join(QLatin1Char(' '))));
        QVERIFY2(resolved.filter(QStringLiteral("GetDpiForMonitor")).size() == 1, qPrintable(resolved.join(QLatin1Char(' '))));
        for (const QString& function : resolved) {
            const bool fallback = forced == QLatin1String("1") ||
                                  (forced == QLatin1String("user32") && function.contains(QLatin1String("(user32.dll)")));
            QVERIFY2(function.endsWith(fallback ? QLatin1String(": fallback") : QLatin1String(": system")),
                     qPrintable(function));
        }
    }

    // At every system DPI, as Windows 10 and with the fallbacks of Windows 7
    // and 8.1: Qt's font is the desktop's font at its point size (asked for
    // at 96 dpi and scaled once, not twice), and the window is drawn at the
    // screen's factor of its size in logical pixels.
    void systemDpi() {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        const QString expected = qEnvironmentVariable("VORNIK_EXPECTED_DPI");
        if (!expected.isEmpty()) {
            QCOMPARE(dpi, expected.toInt());
        }
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        QVERIFY(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
        const double points = std::abs(metrics.lfMessageFont.lfHeight) * 72.0 / dpi;
        QVERIFY2(std::abs(startFont_.pointSizeF() - points) <= 0.5,
                 qPrintable(QStringLiteral("the font has %1 points, the desktop's %2 at %3 dpi")
                                .arg(startFont_.pointSizeF())
                                .arg(points)
                                .arg(dpi)));
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        QVERIFY2(std::abs(window_->devicePixelRatio() - dpi / 96.0 * scale) < 0.01,
                 qPrintable(QString::number(window_->devicePixelRatio())));
        qInfo("%d dpi: the window is %dx%d pixels, its captions' font %d pixels", dpi,
              qRound(window_->width() * window_->devicePixelRatio()),
              qRound(window_->height() * window_->devicePixelRatio()),
              qRound(QFontInfo(control<QLabel>("Label1_0")->font()).pixelSize() * window_->devicePixelRatio()));
    }
#endif
};

std::unique_ptr<QObject> platformsTests() { return std::make_unique<PlatformsTest>(); }

#include "window_platforms_test.moc"
