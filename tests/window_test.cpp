// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window driven as a user drives it: typing, an input method's text,
// clicking, Tab, Enter and arrow keys, and the modal message box read and
// closed by a timer; its layout under several fonts.
#include "application.h"
#include "controls.h"
#include "mainwindow.h"
#include "message_box_driver.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#if QT_CONFIG(process)
#include <QProcess>
#endif
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include "windows7.h"

#include <windows.h>
#endif

using vornik::BoxSeen;
using vornik::Dismiss;
using vornik::MainWindow;
using vornik::runWithBox;

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The places in twips, restated here so that the test checks the window
// against the layout rather than against its own table.
struct Place {
    const char* name;
    const char* caption;
    QRect twips;
};

const Place kPlaces[] = {
    {"Label1_0", "安装容量", {240, 480, 1095, 255}},   {"Label1_1", "需用系数", {240, 1200, 1095, 255}},
    {"Label1_2", "功率因数", {240, 2040, 1095, 255}},  {"Label1_3", "同时系数", {240, 2880, 1095, 255}},
    {"Label1_4", "计算功率", {3360, 480, 1095, 255}},  {"Label1_5", "Vornik", {3360, 1320, 975, 255}},
    {"Label1_6", "无用功率", {3360, 2040, 1095, 255}}, {"Label1_7", "视在功率", {3360, 3000, 975, 255}},
    {"Text1", "0", {1440, 480, 1455, 375}},             {"Text2", "0.8", {1440, 1200, 1455, 375}},
    {"Text3", "0.85", {1440, 2040, 1455, 375}},         {"Text4", "1", {1440, 2880, 1455, 375}},
    {"Text5", "0", {4560, 480, 1575, 375}},             {"Text6", "0", {4560, 1200, 1575, 375}},
    {"Text7", "0", {4560, 2040, 1575, 375}},            {"Text8", "0", {4560, 2880, 1575, 375}},
    {"Option1", "单相", {480, 3720, 855, 255}},         {"Option2", "三相", {1800, 3720, 855, 255}},
    {"Command1", "计算", {3360, 3720, 975, 375}},       {"Command2", "退出", {5280, 3720, 975, 375}},
};

// A font the window may meet: a family (empty: the one the program chooses
// for the desktop's font) at a size in points.
struct FontCase {
    const char* name;
    const char* family;
    int points;
};

const FontCase kFonts[] = {
    {"WenQuanYi Micro Hei 9 pt, the design font", "WenQuanYi Micro Hei", 9},
    {"Noto Sans CJK SC 9 pt", "Noto Sans CJK SC", 9},
    {"WenQuanYi Micro Hei 14 pt", "WenQuanYi Micro Hei", 14},
    {"desktop font at 14 pt", "", 14},
};

QString shownText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        return box->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    return {};
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window_;
    QFont startFont_;  // the application font after the program's set-up

    template <typename T = QWidget>
    T* control(const char* name) const {
        auto* widget = window_->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }

    QLineEdit* text(int number) const { return control<QLineEdit>(QByteArray("Text").append(QByteArray::number(number))); }

    void typeInto(QLineEdit* box, const QString& ascii) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, ascii);
    }

    // Keys as the window system delivers them, to whatever has the focus.
    void typeThroughWindow(const QString& ascii) {
        for (const QChar c : ascii) {
            QTest::keyClick(window_->windowHandle(), c.toLatin1());
        }
    }

    // The middle of the character at index in a box, in window coordinates.
    QPoint characterInWindow(QLineEdit* box, int index) const {
        const int keep = box->cursorPosition();
        box->setCursorPosition(index);
        const int left = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        box->setCursorPosition(index + 1);
        const int right = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        box->setCursorPosition(keep);
        return box->mapTo(window_.get(), QPoint((left + right) / 2, box->height() / 2));
    }

    // What a Chinese input method does: it commits the text it composed.
    void commitFromInputMethod(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }

    // Makes the font current as the desktop would, and a window for it.
    std::unique_ptr<MainWindow> windowWithFont(const FontCase& fontCase) {
        QFont font = startFont_;
        font.setPointSize(fontCase.points);
        if (*fontCase.family != '\0') {
            font.setFamilies({QString::fromUtf8(fontCase.family)});
        }
        QApplication::setFont(font);
        if (*fontCase.family == '\0' && !vornik::useCaptionFont()) {
            qFatal("no caption font");
        }
        auto window = std::make_unique<MainWindow>();
        window->show();
        if (!waitUntilActive(window.get())) {
            qFatal("the window did not become active");
        }
        return window;
    }

    // A Wayland client cannot activate its own window (qWaitForWindowActive
    // does not wait there); the compositor gives it the keyboard focus in a
    // moment, and the window passes it on to its focus widget. A window
    // manager that has just started (openbox reading its fonts for the first
    // time under a new user) may take more than QtTest's 5 seconds for the
    // first window.
    static bool waitUntilActive(QWidget* window) {
        constexpr int timeout = 20000;
        return QTest::qWaitForWindowExposed(window, timeout) && QTest::qWaitFor([window] {
                   return window->isActiveWindow() && QApplication::focusWidget() != nullptr &&
                          QApplication::focusWidget()->window() == window;
               }, timeout);
    }

    // Families are matched by the font system: check that the one asked for
    // is the one drawn, or the layout test would measure another font.
    static bool hasFamily(const QWidget* widget, const char* family) {
        return *family == '\0' || QFontInfo(widget->font()).family() == QString::fromUtf8(family);
    }

    // The room a control needs to show itself whole. Labels and line edits
    // report it as their size hints; for line edits the width is the minimum,
    // the preferred one being a fixed 17 characters. Fusion pads the hints of
    // push buttons to 80 pixels and of radio buttons by a focus margin, so
    // those are measured from the style's own metrics.
    static QSize contentSize(QWidget* widget) {
        const QFontMetrics metrics = widget->fontMetrics();
        const QStyle* style = widget->style();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            return {edit->minimumSizeHint().width(), edit->sizeHint().height()};
        }
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio);
            const int spacing = style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
            return {indicator + spacing + metrics.horizontalAdvance(radio->text()),
                    std::max(style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, radio), metrics.height())};
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            return {metrics.horizontalAdvance(button->text()) + 2 * (margin + frame), button->sizeHint().height()};
        }
        return widget->sizeHint();
    }

    void clickCalculateExpectingNoBox() {
        const BoxSeen seen = runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); });
        QVERIFY2(!seen.seen, qPrintable(QStringLiteral("unexpected message: ") + seen.text));
    }

    QStringList outputs() const {
        return {text(5)->text(), text(6)->text(), text(7)->text(), text(8)->text()};
    }

    // What a screen reader hears about a box beside its name.
    static QString description(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    }

    // The sign at the end of a box read in part: a button the box draws
    // for its trailing action, with an icon.
    static bool showsSign(QLineEdit* box) {
        const QList<QToolButton*> buttons = box->findChildren<QToolButton*>();
        return std::any_of(buttons.begin(), buttons.end(),
                           [](QToolButton* button) { return button->isVisible() && !button->icon().isNull(); });
    }

    QStringList outputDescriptions() const {
        return {description(text(5)), description(text(6)), description(text(7)), description(text(8))};
    }

    // Stale results are drawn in the palette's dimmed colour with a sign at
    // the end of each box, fresh ones in its text colour without.
    bool outputsShownStale(bool stale) const {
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

#if !defined(Q_OS_WIN) && QT_CONFIG(process)
    // An X window and its place on the screen, as xwininfo lists it.
    struct XWindow {
        WId id = 0;
        QRect onScreen;
    };

    static QString xwininfo(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("xwininfo"), arguments);
        process.waitForFinished(5000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    static WId xParent(WId id) {
        static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
        const QString listed = xwininfo({QStringLiteral("-children"), QStringLiteral("-id"), QString::number(id)});
        return parent.match(listed).captured(1).toULongLong(nullptr, 16);
    }

    // The title text a window manager draws above a window, cut to its ink,
    // or a null image until it is drawn. Openbox draws the title into a
    // window of its own in the frame it puts around the program's window:
    // the widest one above the program's window that is narrower than it.
    static QImage drawnTitle(QWidget* window) {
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

    // The title drawn once it has stayed the same for a few frames.
    static bool settled(QWidget* window, QImage& title, int& same) {
        const QImage now = drawnTitle(window);
        same = !now.isNull() && now == title ? same + 1 : 0;
        title = now;
        return same >= 5;
    }
#endif

    void clickOption(const char* name) { QTest::mouseClick(control<QRadioButton>(name), Qt::LeftButton); }

private slots:
    void initTestCase() {
        const QStringList problems = vornik::setUpApplication(*qApp);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        startFont_ = QApplication::font();
    }

    void init() {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QVERIFY(waitUntilActive(window_.get()));
    }

    void cleanup() {
        window_.reset();
        QApplication::setFont(startFont_);
    }

    void startState() {
        QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Vornik程序"));
        QVERIFY(window_->isWindow());
        QVERIFY(qobject_cast<QDialog*>(window_.get()) == nullptr);
        const QStringList texts{"0", "0.8", "0.85", "1", "0", "0", "0", "0"};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(text(i + 1)->text(), texts[i]);
            QVERIFY(!text(i + 1)->isReadOnly());
        }
        QVERIFY(control<QRadioButton>("Option1")->isChecked());
        QVERIFY(!control<QRadioButton>("Option2")->isChecked());
        QCOMPARE(QApplication::focusWidget(), text(1));
        QCOMPARE(text(1)->selectedText(), QStringLiteral("0"));
        const vornik::LoadRecord& r = std::as_const(*window_).record();
        for (float field : {r.installedCapacity, r.activePower, r.current, r.powerFactor, r.demandFactor,
                            r.simultaneityFactor, r.apparentPower, r.reactivePower, r.voltage}) {
            QCOMPARE(field, 0.0f);
        }
    }

    // The first keys typed replace the default 0, as after a Tab into the
    // box: "-100" must not become "0-100", which reads as 0.
    void firstKeysReplaceTheDefault() {
        typeThroughWindow(QStringLiteral("-100"));
        QCOMPARE(text(1)->text(), QStringLiteral("-100"));
        clickCalculateExpectingNoBox();
        QCOMPARE(outputs(), (QStringList{"-80.000", "-427.807", "-49.580", "94.118"}));
    }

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

    void fixedClientArea() {
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void layout_data() {
        QTest::addColumn<int>("font");
        for (int i = 0; i < static_cast<int>(std::size(kFonts)); ++i) {
            QTest::newRow(kFonts[i].name) << i;
        }
    }

    // The form scales with its font by one factor: at the design font (9
    // points at 96 dots per inch) it is exactly 431 x 286 pixels with every
    // place as given in twips; with a larger font or one with taller lines,
    // every place and the client area grow by the same factor, so that each
    // caption and text fits (measured with the real font and style), no two
    // controls overlap and all stay inside the window.
    void layout() {
        QFETCH(int, font);
        const FontCase& fontCase = kFonts[font];
        const std::unique_ptr<MainWindow> window = windowWithFont(fontCase);
        QVERIFY2(hasFamily(window.get(), fontCase.family),
                 qPrintable(QStringLiteral("drawn with ") + QFontInfo(window->font()).family()));

        const double scale = window->width() / 431.0;
        QVERIFY2(scale >= 1.0, qPrintable(QString::number(window->width())));
        QVERIFY2(std::abs(window->height() - 286.0 * scale) <= 1.0,
                 qPrintable(QStringLiteral("%1 x %2").arg(window->width()).arg(window->height())));
        const bool designFont = font == 0 && window->logicalDpiY() == 96;
        if (designFont) {
            QCOMPARE(window->size(), QSize(431, 286));
        }

        QList<QWidget*> controls;
        for (const Place& place : kPlaces) {
            auto* widget = window->findChild<QWidget*>(QString::fromLatin1(place.name));
            QVERIFY2(widget != nullptr, place.name);
            controls << widget;
            QCOMPARE(shownText(widget), QString::fromUtf8(place.caption));
            const QRectF want(place.twips.x() * scale / 15, place.twips.y() * scale / 15,
                              place.twips.width() * scale / 15, place.twips.height() * scale / 15);
            const QRect got = widget->geometry();
            const QString where = QStringLiteral("%1 at %2,%3 %4x%5, want %6,%7 %8x%9")
                                      .arg(QString::fromLatin1(place.name))
                                      .arg(got.x())
                                      .arg(got.y())
                                      .arg(got.width())
                                      .arg(got.height())
                                      .arg(want.x())
                                      .arg(want.y())
                                      .arg(want.width())
                                      .arg(want.height());
            if (designFont) {
                QVERIFY2(QRectF(got) == want, qPrintable(where));
            }
            QVERIFY2(std::abs(got.left() - want.left()) <= 1 && std::abs(got.top() - want.top()) <= 1 &&
                         std::abs(got.width() - want.width()) <= 1 && std::abs(got.height() - want.height()) <= 1,
                     qPrintable(where));
            QVERIFY2(window->rect().contains(got), qPrintable(where));
            const QSize needed = contentSize(widget);
            QVERIFY2(needed.width() <= got.width() && needed.height() <= got.height(),
                     qPrintable(where + QStringLiteral(": needs %1x%2").arg(needed.width()).arg(needed.height())));
        }
        for (int i = 0; i < controls.size(); ++i) {
            for (int j = i + 1; j < controls.size(); ++j) {
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(controls[i]->objectName() + QStringLiteral(" overlaps ") + controls[j]->objectName()));
            }
        }
    }

    void windowIcon() {
#ifdef Q_OS_WIN
        // Qt's windows platform gives every window the program's icon
        // resource, so QWidget::windowIcon() stays empty there; the program
        // must carry the resource, or Windows shows its generic icon.
        QVERIFY2(LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE) != nullptr,
                 "no icon resource IDI_ICON1 in the program");
#else
        // The drawing of the desktop menu's SVG at each size a title bar or
        // task bar asks for, without Qt's SVG engine, which would cost more
        // than a megabyte at start.
        QTRY_VERIFY(!window_->windowIcon().pixmap(64, 64).isNull());
        const QList<QSize> sizes = window_->windowIcon().availableSizes();
        for (const int size : {16, 24, 32, 48, 64, 128}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        }
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("Svg"), "an SVG engine was loaded");
#endif
    }

    void chineseFont() {
        QVERIFY(!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
        const QString family = QFontInfo(control<QLabel>("Label1_0")->font()).family();
        QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese),
                 qPrintable(family));
    }

    void captionFamily_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");
        const auto row = [](const char* name, bool windows, const QStringList& installed, const char* chosen) {
            QTest::newRow(name) << windows << installed << QString::fromUtf8(chosen);
        };
        row("Windows 10: YaHei UI first", true,
            {"@Microsoft YaHei UI", "DengXian", "Microsoft YaHei", "Microsoft YaHei UI", "NSimSun", "SimSun"},
            "Microsoft YaHei UI");
        row("Windows without YaHei UI", true, {"KaiTi", "Microsoft YaHei", "SimHei", "SimSun"}, "Microsoft YaHei");
        row("Windows with SimSun only", true, {"@SimSun", "NSimSun", "SimSun"}, "SimSun");
        row("Windows, names in other case", true, {"simsun"}, "SimSun");
        row("Windows without its fonts (wine): the Simplified Chinese cut of Noto", true,
            {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}, "Noto Sans CJK SC");
        row("no preferred family: any, but not a vertical one", true, {"@FangSong", "FangSong", "KaiTi"}, "FangSong");
        row("Linux with Noto Sans CJK SC", false, {"AR PL UMing CN", "Noto Sans CJK SC", "WenQuanYi Micro Hei"},
            "Noto Sans CJK SC");
        row("Linux with WenQuanYi only", false, {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei Mono"},
            "WenQuanYi Micro Hei");
        row("Linux with a Windows font only", false, {"AR PL UKai CN", "Microsoft YaHei"}, "Microsoft YaHei");
        row("Linux, none preferred", false, {"AR PL UKai CN", "AR PL UMing CN"}, "AR PL UKai CN");
        row("no Chinese font at all", true, {}, "");
    }

    // Which family the captions get, whatever fonts this machine has.
    void captionFamily() {
        QFETCH(bool, windows);
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        const auto platform = windows ? vornik::FontPlatform::Windows : vornik::FontPlatform::Unix;
        QCOMPARE(vornik::chooseCaptionFamily(vornik::preferredCaptionFamilies(platform), installed), chosen);
    }

    void qtTextsInChinese() {
        std::unique_ptr<QMenu> menu(text(1)->createStandardContextMenu());
        QStringList actions;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                actions << action->text();
            }
        }
        QVERIFY(!actions.isEmpty());
        QVERIFY2(!actions.contains(QStringLiteral("&Undo")) && !actions.contains(QStringLiteral("Select All")),
                 qPrintable(actions.join(QLatin1Char('|'))));
        QVERIFY2(actions.join(QString()).contains(QStringLiteral("撤")), qPrintable(actions.join(QLatin1Char('|'))));
    }

    void accessibleNames_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("name");
        const char* names[] = {"安装容量", "需用系数", "功率因数", "同时系数", "计算功率", "计算电流", "无用功率", "视在功率"};
        for (int i = 0; i < 8; ++i) {
            QTest::newRow(names[i]) << i + 1 << QString::fromUtf8(names[i]);
        }
    }

    void accessibleNames() {
        QFETCH(int, box);
        QFETCH(QString, name);
        QCOMPARE(text(box)->accessibleName(), name);
    }

    void tabOrder() {
        const QStringList expected{"Text2", "Text3",    "Text4",    "Text5",   "Text6", "Text7",
                                   "Text8", "Command1", "Command2", "Option1", "Text1"};
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    // The group is one tab stop: after choosing three-phase, Tab from
    // Command2 lands on Option2 and the next Tab leaves the group.
    void optionGroupIsOneTabStop() {
        QTest::mouseClick(control<QRadioButton>("Option2"), Qt::LeftButton);
        control<QPushButton>("Command2")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1"));
    }

    void optionGroupIsExclusive() {
        auto* option1 = control<QRadioButton>("Option1");
        auto* option2 = control<QRadioButton>("Option2");
        QTest::mouseClick(option2, Qt::LeftButton);
        QVERIFY(option2->isChecked() && !option1->isChecked());
        QTest::mouseClick(option2, Qt::LeftButton);
        QVERIFY2(option2->isChecked() && !option1->isChecked(), "clicking the selected option keeps it");
        QTest::keyClick(option2, Qt::Key_Left);
        QVERIFY(option1->isChecked() && !option2->isChecked());
        QCOMPARE(QApplication::focusWidget(), option1);
        const struct {
            Qt::Key key;
            QRadioButton* from;
            QRadioButton* to;
        } moves[] = {{Qt::Key_Down, option1, option2}, {Qt::Key_Up, option2, option1},
                     {Qt::Key_Right, option1, option2}, {Qt::Key_Right, option2, option1},
                     {Qt::Key_Left, option1, option2}};
        for (const auto& move : moves) {
            QCOMPARE(QApplication::focusWidget(), move.from);
            QTest::keyClick(move.from, move.key);
            QVERIFY(move.to->isChecked() && !move.from->isChecked());
            QCOMPARE(QApplication::focusWidget(), move.to);
        }
    }

    void calculations_data() {
        QTest::addColumn<bool>("inputMethod");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("defaults") << false << QStringList{"0", "0.8", "0.85", "1"} << false
                                  << QStringList{"0.000", "0.000", "0.000", "0.000"};
        QTest::newRow("worked, single-phase") << false << QStringList{"100", "0.8", "0.85", "1"} << false
                                              << QStringList{"80.000", "427.807", "49.580", "94.118"};
        QTest::newRow("worked, three-phase") << false << QStringList{"100", "0.8", "0.85", "1"} << true
                                             << QStringList{"80.000", "143.001", "49.580", "94.118"};
        QTest::newRow("factors below 1, three-phase") << false << QStringList{"10", "0.7", "0.8", "0.9"} << true
                                                      << QStringList{"6.300", "11.965", "4.725", "7.875"};
        QTest::newRow("negative capacity") << false << QStringList{"-100", "0.8", "0.85", "1"} << false
                                           << QStringList{"-80.000", "-427.807", "-49.580", "94.118"};
        QTest::newRow("infinite capacity") << false << QStringList{"1e39", "0.8", "0.85", "1"} << false
                                           << QStringList{"∞", "∞", "∞", "∞"};
        // In full-width mode the point key of a Chinese input method types 。
        QTest::newRow("full-width input method") << true << QStringList{"２５０。５", "0。8", "0。85", "1"} << false
                                                 << QStringList{"200.400", "1071.658", "124.197", "235.765"};
    }

    // Typed and clicked as a user would; what the user typed into an output
    // box is overwritten.
    void calculations() {
        QFETCH(bool, inputMethod);
        QFETCH(QStringList, inputs);
        QFETCH(bool, threePhase);
        QFETCH(QStringList, results);
        for (int i = 0; i < 4; ++i) {
            if (inputMethod) {
                commitFromInputMethod(text(i + 1), inputs[i]);
                QCOMPARE(text(i + 1)->text(), inputs[i]);
            } else {
                typeInto(text(i + 1), inputs[i]);
            }
        }
        typeInto(text(6), QStringLiteral("typed"));
        if (threePhase) {
            QTest::mouseClick(control<QRadioButton>("Option2"), Qt::LeftButton);
        }
        clickCalculateExpectingNoBox();
        QCOMPARE(outputs(), results);
    }

    void messages_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rejected");  // the box handed back; 0: none
        const QString cos = qs(vornik::kPowerFactorMessage);
        const QString kx = qs(vornik::kDemandFactorMessage);
        const QString kt = qs(vornik::kSimultaneityFactorMessage);
        const QString fault = qs(vornik::kFaultMessage);
        QTest::newRow("empty power factor") << QStringList{"100", "0.8", "", "1"} << cos << 3;
        QTest::newRow("power factor above 1") << QStringList{"100", "0.8", "1.0001", "1"} << cos << 3;
        QTest::newRow("demand factor 0 before kt 2") << QStringList{"100", "0", "0.85", "2"} << kx << 2;
        QTest::newRow("simultaneity factor 1.5") << QStringList{"100", "0.8", "0.85", "1.5"} << kt << 4;
        QTest::newRow("fault: 1e38 single-phase current") << QStringList{"1e38", "0.8", "0.85", "1"} << fault << 0;
        QTest::newRow("fault: 0 x inf with power factor 1") << QStringList{"1e39", "0.8", "1", "1"} << fault << 0;
    }

    // The box: modal over the window, titled Vornik, the message as its text,
    // no icon, one button 确定. The outputs keep their texts; the box that
    // holds the rejected factor has the focus with its text selected, so the
    // keys typed next replace it; after a fault the program goes on and
    // calculates again.
    void messages() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, message);
        QFETCH(int, rejected);
        typeInto(text(1), QStringLiteral("10"));
        clickCalculateExpectingNoBox();
        const QStringList before = outputs();
        for (int i = 0; i < 4; ++i) {
            typeInto(text(i + 1), inputs[i]);
        }
        const BoxSeen box = runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); });
        QVERIFY2(box.seen, "no message box came");
        QVERIFY(box.closedByUser);
        QCOMPARE(box.title, QStringLiteral("Vornik"));
        QCOMPARE(box.text, message);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("确定")});
        QVERIFY(box.modal);
        QCOMPARE(box.parent, window_.get());
        QCOMPARE(outputs(), before);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(text(i + 1)->text(), inputs[i]);
        }
        QVERIFY(window_->isVisible());

        const QStringList valid{"100", "0.8", "0.85", "1"};
        if (rejected != 0) {
            // The focus goes there once the window is active again, which a
            // desktop does when the box closes (Qt's offscreen platform not).
            QTRY_COMPARE(window_->focusWidget(), text(rejected));
            window_->activateWindow();
            QVERIFY(waitUntilActive(window_.get()));
            QCOMPARE(QApplication::focusWidget(), text(rejected));
            QCOMPARE(text(rejected)->selectedText(), inputs[rejected - 1]);
            typeThroughWindow(valid[rejected - 1]);
            QCOMPARE(text(rejected)->text(), valid[rejected - 1]);
        }
        for (int i = 0; i < 4; ++i) {
            typeInto(text(i + 1), valid[i]);
        }
        clickCalculateExpectingNoBox();
        QCOMPARE(outputs(), (QStringList{"80.000", "427.807", "49.580", "94.118"}));
    }

    void readInPartIsMarked_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inputMethod");
        QTest::addColumn<QString>("note");  // empty: read whole, no mark
        QTest::addColumn<QString>("current");
        QTest::newRow("typed over the default") << 3 << "0.850.9" << false << "读作 0.85" << "427.807";
        QTest::newRow("letter o for a zero") << 1 << "1o00" << false << "读作 1" << "4.278";
        QTest::newRow("pinyin turned 1e3 into 1二") << 1 << "1二" << true << "读作 1" << "4.278";
        QTest::newRow("unit after the number") << 1 << "100kW" << false << "" << "427.807";
        QTest::newRow("Chinese unit after a blank") << 1 << "100 千瓦" << true << "" << "427.807";
        QTest::newRow("thousands grouped by a blank") << 1 << "1 500" << false << "" << "6417.112";
        QTest::newRow("ideographic space in full-width mode") << 1 << "１　５００" << true << "" << "6417.112";
        QTest::newRow("a word that starts with a numeral") << 1 << "100 一般负荷" << true << "" << "427.807";
        QTest::newRow("the supply, after the number") << 1 << "380 三相" << true << "" << "1625.669";
        QTest::newRow("a digit among the words after it") << 1 << "100kW 3台" << true << "读作 100" << "427.807";
    }

    // A text read only in part: the calculation goes on with the number
    // read, and the box says which number that was, by a sign at its end,
    // its tooltip and its accessible description, until its text changes.
    void readInPartIsMarked() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(bool, inputMethod);
        QFETCH(QString, note);
        QFETCH(QString, current);
        if (box != 1) {
            typeInto(text(1), QStringLiteral("100"));
        }
        if (inputMethod) {
            commitFromInputMethod(text(box), typed);
        } else {
            typeInto(text(box), typed);
        }
        QCOMPARE(text(box)->text(), typed);
        clickCalculateExpectingNoBox();
        QCOMPARE(text(6)->text(), current);
        QCOMPARE(description(text(box)), note);
        QCOMPARE(text(box)->toolTip(), note);
        QCOMPARE(showsSign(text(box)), !note.isEmpty());
        for (int other = 1; other <= 4; ++other) {
            QVERIFY(other == box || (description(text(other)).isEmpty() && !showsSign(text(other))));
        }
        if (note.isEmpty()) {
            return;
        }
        // The next key changes the text, and the mark goes.
        text(box)->setFocus();
        QTest::keyClick(text(box), Qt::Key_End);
        QTest::keyClick(text(box), Qt::Key_Backspace);
        QCOMPARE(description(text(box)), QString());
        QVERIFY(!showsSign(text(box)));
        // A calculation that reads the box whole leaves none.
        commitFromInputMethod(text(box), typed);
        clickCalculateExpectingNoBox();
        QVERIFY(showsSign(text(box)));
        typeInto(text(box), box == 3 ? QStringLiteral("0.85") : QStringLiteral("100"));
        clickCalculateExpectingNoBox();
        QCOMPARE(description(text(box)), QString());
        QVERIFY(!showsSign(text(box)));
    }

    // Results that no longer belong to the inputs and the supply beside
    // them are dimmed and described as stale, yet keep their texts and can
    // be selected; the next calculation makes them current.
    void staleResults() {
        const QStringList none{"", "", "", ""};
        const QString staleNote = QStringLiteral("结果已过期");
        const QStringList stale{staleNote, staleNote, staleNote, staleNote};
        QCOMPARE(outputDescriptions(), none);
        QVERIFY(outputsShownStale(false));

        // The 0s of the start are no results of 100.
        typeThroughWindow(QStringLiteral("100"));
        QCOMPARE(outputDescriptions(), stale);
        QVERIFY(outputsShownStale(true));
        clickCalculateExpectingNoBox();
        QCOMPARE(outputDescriptions(), none);
        QVERIFY(outputsShownStale(false));
        const QStringList singlePhase{"80.000", "427.807", "49.580", "94.118"};

        // Another supply: the single-phase current must not pass for a
        // three-phase one.
        clickOption("Option2");
        QCOMPARE(outputDescriptions(), stale);
        QCOMPARE(text(6)->toolTip(), staleNote);
        QVERIFY(outputsShownStale(true));
        QCOMPARE(outputs(), singlePhase);
        QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, characterInWindow(text(6), 4));
        QCOMPARE(text(6)->selectedText(), QStringLiteral("427.807"));
        clickOption("Option1");
        QCOMPARE(outputDescriptions(), none);
        QVERIFY(outputsShownStale(false));

        // What is typed into an output box changes nothing here.
        typeInto(text(7), QStringLiteral("typed"));
        QCOMPARE(outputDescriptions(), none);

        // After a range message the previous results stay, stale.
        typeInto(text(3), QStringLiteral("0"));
        QCOMPARE(outputDescriptions(), stale);
        const BoxSeen box = runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); });
        QVERIFY(box.seen);
        QCOMPARE(outputDescriptions(), stale);
        QVERIFY(outputsShownStale(true));
        typeInto(text(3), QStringLiteral("0.85"));
        QCOMPARE(outputDescriptions(), none);

        clickOption("Option2");
        clickCalculateExpectingNoBox();
        QCOMPARE(outputDescriptions(), none);
        QVERIFY(outputsShownStale(false));
        QCOMPARE(outputs(), (QStringList{"80.000", "143.001", "49.580", "94.118"}));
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

    void messageBoxDismissal_data() {
        QTest::addColumn<Dismiss>("how");
        QTest::newRow("Enter") << Dismiss::Enter;
        QTest::newRow("Escape") << Dismiss::Escape;
        QTest::newRow("Space") << Dismiss::Space;
        QTest::newRow("close control") << Dismiss::Close;
    }

    void messageBoxDismissal() {
        QFETCH(Dismiss, how);
        typeInto(text(3), QStringLiteral("0"));
        const BoxSeen box =
            runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); }, how);
        QVERIFY(box.seen);
        QVERIFY2(box.closedByUser, "the box did not close");
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void keys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("calculates");
        QTest::newRow("Return on 计算") << "Command1" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter on 计算") << "Command1" << int(Qt::Key_Enter) << true;
        QTest::newRow("Space on 计算") << "Command1" << int(Qt::Key_Space) << true;
        QTest::newRow("Return in an input box") << "Text1" << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter in an input box") << "Text4" << int(Qt::Key_Enter) << false;
        QTest::newRow("Return in an output box") << "Text5" << int(Qt::Key_Return) << false;
        QTest::newRow("Return on an option") << "Option1" << int(Qt::Key_Return) << false;
        QTest::newRow("Escape on 计算") << "Command1" << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape in an input box") << "Text1" << int(Qt::Key_Escape) << false;
    }

    // Keys as the window system delivers them, to whatever has the focus:
    // Enter presses the focused button, as Space does, but the window has no
    // default or cancel button, so Enter in a box and Escape press nothing.
    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, calculates);
        typeInto(text(1), QStringLiteral("100"));
        QWidget* target = control(qPrintable(focus));
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const BoxSeen box = runWithBox([&] {
            QTest::keyClick(window_->windowHandle(), Qt::Key(key));
            QCoreApplication::processEvents();
        });
        QVERIFY2(!box.seen, qPrintable(box.text));
        const QStringList calculated{"80.000", "427.807", "49.580", "94.118"};
        const QStringList untouched{"0", "0", "0", "0"};
        QCOMPARE(outputs(), calculates ? calculated : untouched);
        QVERIFY(window_->isVisible());
    }

    void exitEndsTheEventLoop_data() {
        QTest::addColumn<int>("key");  // 0: a mouse click
        QTest::newRow("click") << 0;
        QTest::newRow("Return on 退出") << int(Qt::Key_Return);
        QTest::newRow("Space on 退出") << int(Qt::Key_Space);
    }

    // The key goes to the button itself; keys() delivers keys through the
    // window system.
    void exitEndsTheEventLoop() {
        QFETCH(int, key);
        auto* exit = control<QPushButton>("Command2");
        exit->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), exit);
        QTimer::singleShot(0, window_.get(), [exit, key] {
            if (key == 0) {
                QTest::mouseClick(exit, Qt::LeftButton);
            } else {
                QTest::keyClick(exit, Qt::Key(key));
            }
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        const int code = QCoreApplication::exec();
        guard.stop();
        QCOMPARE(code, 0);
    }

    // A result longer than its box shows its beginning, where the magnitude
    // is, not its last digits.
    void longResultsShowTheirStart() {
        typeInto(text(1), QStringLiteral("1e20"));
        clickCalculateExpectingNoBox();
        for (int i = 5; i <= 8; ++i) {
            QLineEdit* box = text(i);
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > box->contentsRect().width(),
                     qPrintable(box->text() + QStringLiteral(" fits; the test needs a longer result")));
            QCOMPARE(box->cursorPosition(), 0);
        }
        QVERIFY(text(5)->text().startsWith(QStringLiteral("80000000000000000000.000")));
    }

    void doubleClickSelectsANumber_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("content");  // empty: the result of the worked values
        QTest::addColumn<int>("character");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a result, after its point") << 6 << QString() << 5 << "427.807";
        QTest::newRow("a result, before its point") << 6 << QString() << 1 << "427.807";
        QTest::newRow("sign, separators, point, exponent") << 1 << "-1,500.25e3 kW" << 3 << "-1,500.25e3";
        QTest::newRow("full-width number") << 1 << "\uFF12\uFF15\u3002\uFF15" << 3 << "\uFF12\uFF15\u3002\uFF15";
        QTest::newRow("a word is still a word") << 1 << "1,500 kW" << 6 << "kW";
        QTest::newRow("thousands grouped by blanks") << 1 << "12 345 678.9" << 4 << "12 345 678.9";
        QTest::newRow("full-width, grouped by an ideographic space") << 1 << "１　５００" << 3 << "１　５００";
        QTest::newRow("a blank that does not group") << 1 << "1234 567" << 6 << "567";
    }

    // A double-click through the window system on a number selects all of
    // it, as copying a result needs.
    void doubleClickSelectsANumber() {
        QFETCH(int, box);
        QFETCH(QString, content);
        QFETCH(int, character);
        QFETCH(QString, selected);
        if (content.isEmpty()) {
            typeInto(text(1), QStringLiteral("100"));
            clickCalculateExpectingNoBox();
            QCOMPARE(text(box)->text(), QStringLiteral("427.807"));
        } else {
            text(box)->setText(content);
        }
        QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, characterInWindow(text(box), character));
        QCOMPARE(QApplication::focusWidget(), text(box));
        QCOMPARE(text(box)->selectedText(), selected);
    }

    // Each caption is its box's label for screen readers, and the window is
    // announced as a window (a frame), not as a panel.
    void accessibleRelations() {
        QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window_.get());
        QVERIFY(form != nullptr);
        QCOMPARE(form->role(), QAccessible::Window);
        QCOMPARE(form->text(QAccessible::Name), QStringLiteral("Vornik程序"));
        for (int i = 0; i < 8; ++i) {
            QAccessibleInterface* label =
                QAccessible::queryAccessibleInterface(control(qPrintable(QStringLiteral("Label1_%1").arg(i))));
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(text(i + 1));
            const auto labelledBy = box->relations(QAccessible::Label);
            QVERIFY2(labelledBy.size() == 1 && labelledBy.front().first == label, qPrintable(text(i + 1)->objectName()));
            const auto labelFor = label->relations(QAccessible::Labelled);
            QVERIFY2(labelFor.size() == 1 && labelFor.front().first == box, qPrintable(text(i + 1)->objectName()));
        }
    }

    // The window indexes an array by tab index and finds each label's box by
    // name, so a table that breaks either must not compile.
    void controlTableIsChecked() {
        using vornik::Control;
        using vornik::ControlKind;
        QVERIFY(vornik::isValidControlTable(vornik::kControls));
        const Control box{ControlKind::Text, "Text1", "0", 0, 0, 10, 10, 0, "name"};
        const Control label{ControlKind::Label, "Label1_0", "a", 0, 0, 10, 10, 1, "Text1"};
        const Control button{ControlKind::Command, "Command1", "b", 0, 0, 10, 10, 2, nullptr};
        const Control good[] = {box, label, button};
        QVERIFY(vornik::isValidControlTable(good));
        Control sameIndex[] = {box, label, button};
        sameIndex[2].tabIndex = 1;
        QVERIFY(!vornik::isValidControlTable(sameIndex));
        Control pastTheEnd[] = {box, label, button};
        pastTheEnd[2].tabIndex = 3;
        QVERIFY(!vornik::isValidControlTable(pastTheEnd));
        Control negative[] = {box, label, button};
        negative[0].tabIndex = -1;
        QVERIFY(!vornik::isValidControlTable(negative));
        Control sameName[] = {box, label, button};
        sameName[2].name = "Text1";
        QVERIFY(!vornik::isValidControlTable(sameName));
        Control noBox[] = {box, label, button};
        noBox[1].names = "Text9";
        QVERIFY(!vornik::isValidControlTable(noBox));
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

    // Qt may log from any thread while the start-up messages are held.
    void heldMessagesFromManyThreads() {
        static std::atomic<int> passedOn{0};
        passedOn = 0;
        const QtMessageHandler testHandler =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
                if (message.startsWith(QLatin1String("held "))) {
                    ++passedOn;
                }
            });
        vornik::holdStartupMessages("window_test");
        constexpr int kThreads = 8;
        constexpr int kEach = 2000;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([] {
                for (int i = 0; i < kEach; ++i) {
                    qInfo("held %d", i);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        vornik::releaseStartupMessages();
        qInstallMessageHandler(testHandler);
        QCOMPARE(passedOn.load(), kThreads * kEach);
    }

    // With a desktop font that draws Chinese itself (VORNIK_DESKTOP_FAMILY,
    // set by the run that makes it the desktop's font), the program keeps it.
    void desktopChineseFontIsKept() {
        const QString family = qEnvironmentVariable("VORNIK_DESKTOP_FAMILY");
        if (family.isEmpty()) {
            QSKIP("only in the run with a Chinese desktop font");
        }
        QCOMPARE(QFontInfo(startFont_).family(), family);
        QCOMPARE(QFontInfo(control<QLabel>("Label1_0")->font()).family(), family);
        // At the desktop's 9 points and 96 dots per inch: the design size.
        QCOMPARE(window_->logicalDpiY(), 96);
        QCOMPARE(startFont_.pointSize(), 9);
        QCOMPARE(window_->size(), QSize(431, 286));
    }

    void screenshot_data() {
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("file");
        QTest::newRow("design font") << 0 << "wenquanyi-9pt";
        QTest::newRow("Noto Sans CJK SC") << 1 << "noto-9pt";
        QTest::newRow("14 pt") << 3 << "14pt";
    }

    // For the README and docs/: the window after a calculation, one picture
    // a font, in VORNIK_SCREENSHOTS (the temporary folder when unset).
    void screenshot() {
        QFETCH(int, font);
        QFETCH(QString, file);
        const std::unique_ptr<MainWindow> window = windowWithFont(kFonts[font]);
        auto* capacity = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        capacity->setText(QStringLiteral("100"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("Text6"))->text(), QStringLiteral("427.807"));
        const QString folder = qEnvironmentVariable("VORNIK_SCREENSHOTS", QDir::tempPath());
        const QString scale = QString::number(window->devicePixelRatioF());
        QVERIFY(window->grab().save(QStringLiteral("%1/vornik-%2-x%3.png").arg(folder, file, scale)));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
