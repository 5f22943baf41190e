// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Typing and reading: what the window starts with, the first keys, the
// calculations as a user types and clicks them (an input method's text
// among them), numbers read only in part and results gone stale shown as
// such, and a double-click that selects a number whole as the reader reads it.
#include "window_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>

using vornik::BoxSeen;
using vornik::runWithBox;

class TypingTest : public WindowFixture {
    Q_OBJECT

private slots:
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
        QTest::newRow("a range's first number") << 1 << "1 500\u20132 000" << 2 << "1 500";
        QTest::newRow("a range's second number") << 1 << "1 500\u20132 000" << 6 << "2 000";
        QTest::newRow("a range's dash") << 1 << "1 500\u20132 000" << 5 << "\u2013";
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
};

std::unique_ptr<QObject> typingTests() { return std::make_unique<TypingTest>(); }

#include "window_typing_test.moc"
