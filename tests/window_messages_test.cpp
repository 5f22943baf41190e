// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The message box, keys and focus: the box's title, text and button and the
// focus it hands back, the ways to dismiss it, what Enter, Space and Escape
// press, Exit, the tab order and the option group's one stop, what screen
// readers hear, and the start-up messages held while Qt logs from threads.
#include "application.h"
#include "load.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

using vornik::BoxSeen;
using vornik::Dismiss;
using vornik::runWithBox;

class MessagesTest : public WindowFixture {
    Q_OBJECT

private slots:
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
};

std::unique_ptr<QObject> messagesTests() { return std::make_unique<MessagesTest>(); }

#include "window_messages_test.moc"
