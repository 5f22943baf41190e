// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program on a desktop that lacks pieces: no font with Chinese glyphs
// and no Qt translations. CTest runs it with a font configuration that holds
// no Chinese font, and its built-in qt.conf points Qt's translations at an
// empty folder.
#include "application.h"
#include "mainwindow.h"
#include "message_box_driver.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The run must really lack both, or it shows nothing.
        QVERIFY(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
        QTranslator translator;
        QVERIFY(!translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }

    // One line for the user, naming a package that brings such a font.
    void missingFontIsReported() {
        const QStringList problems = vornik::setUpApplication(*qApp);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.front().contains(QStringLiteral("fonts-noto-cjk")), qPrintable(problems.front()));
        QVERIFY(!problems.front().contains(QLatin1Char('\n')));
    }

    // The window still opens and calculates, and the box's button is 确定.
    void windowWorksWithoutThem() {
        vornik::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* calculate = window.findChild<QPushButton*>(QStringLiteral("Command1"));
        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("100"));
        QTest::mouseClick(calculate, Qt::LeftButton);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("Text6"))->text(), QStringLiteral("427.807"));

        window.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("0"));
        const vornik::BoxSeen box = vornik::runWithBox([&] { QTest::mouseClick(calculate, Qt::LeftButton); });
        QVERIFY(box.seen);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("确定")});
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
