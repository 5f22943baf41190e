// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What every window test starts from, and the helpers the themes share. The
// program's set-up is done once; each test function gets a fresh window,
// shown and active, and reaches it as a user does (keys through the window
// system, an input method's text, clicks), reading back what a user and a
// screen reader would. The themes, one test class each, run in one program
// (window_test_main.cpp) under every environment CTest gives it:
//   window_layout_test.cpp     the form's places, fonts and icon
//   window_typing_test.cpp     typing, reading numbers, results and marks
//   window_messages_test.cpp   the message box, keys, focus, screen readers
//   window_platforms_test.cpp  Wayland, window managers, Windows DPI and 7
//   window_copy_test.cpp       the calculation as a table onto the
//                              clipboard, and the signs that act
#pragma once

#include "mainwindow.h"
#include "message_box_driver.h"

#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <string_view>

QString qs(std::string_view text);

// The places in twips, restated here so that the tests check the window
// against the layout rather than against its own table.
struct Place {
    const char* name;
    const char* caption;
    QRect twips;
};

inline const Place kPlaces[] = {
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

class WindowFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<vornik::MainWindow> window_;
    QFont startFont_;  // the application font after the program's set-up

    template <typename T = QWidget>
    T* control(const char* name) const {
        auto* widget = window_->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }

    QLineEdit* text(int number) const;
    void typeInto(QLineEdit* box, const QString& ascii);
    // Keys as the window system delivers them, to whatever has the focus.
    void typeThroughWindow(const QString& ascii);
    // The middle of the character at index in a box, in window coordinates.
    QPoint characterInWindow(QLineEdit* box, int index) const;
    // What a Chinese input method does: it commits the text it composed.
    void commitFromInputMethod(QLineEdit* box, const QString& text);
    void clickOption(const char* name);
    void clickCalculateExpectingNoBox();
    QStringList outputs() const;

    // What a screen reader hears about a box beside its name.
    static QString description(QWidget* widget);
    // The sign at the end of a box read in part or stale: a button the box
    // draws for its trailing action, with an icon.
    static bool showsSign(QLineEdit* box);
    QStringList outputDescriptions() const;
    // Stale results are drawn in the palette's dimmed colour with a sign at
    // the end of each box, fresh ones in its text colour without.
    bool outputsShownStale(bool stale) const;

    static bool waitUntilActive(QWidget* window);

#if !defined(Q_OS_WIN) && QT_CONFIG(process)
    // The title text a window manager draws above a window, cut to its ink,
    // or a null image until it is drawn (read with xwininfo).
    static QImage drawnTitle(QWidget* window);
    // The title drawn once it has stayed the same for a few frames.
    static bool settled(QWidget* window, QImage& title, int& same);
#endif

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

// Each theme's test object, for the program's main.
std::unique_ptr<QObject> layoutTests();
std::unique_ptr<QObject> typingTests();
std::unique_ptr<QObject> messagesTests();
std::unique_ptr<QObject> platformsTests();
std::unique_ptr<QObject> copyTests();
