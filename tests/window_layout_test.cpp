// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The form's layout: its places scale with the font as one, each caption and
// text fits in the font drawn, the captions get a font that draws Chinese,
// the window carries its icon, and the screenshots of docs/ are taken here.
#include "application.h"
#include "controls.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using vornik::MainWindow;

namespace {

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

class LayoutTest : public WindowFixture {
    Q_OBJECT

private:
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
private slots:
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

std::unique_ptr<QObject> layoutTests() { return std::make_unique<LayoutTest>(); }

#include "window_layout_test.moc"
