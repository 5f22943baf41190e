// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole calculation onto the clipboard as a small table, never stale
// results; and the signs at the end of a box, which act when clicked.
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <utility>

using namespace vornik;

namespace {

const QString kStaleNote = QStringLiteral("结果已过期，请先计算");

const QString kTable = QStringLiteral(
    "设备容量 Pe/kW\t需用系数 kx\t功率因数 cos φ\t同时系数 kt\t供电\t有功功率 P/kW\t计算电流 I/A\t"
    "无功功率 Q/kvar\t视在功率 S/kVA\n"
    "100\t0.8\t0.85\t1\t单相 220 V\t80.000\t427.807\t49.580\t94.118\n");

// How a user asks for the table.
enum class Ask { ShortcutInABox, ShortcutOnCalculate, ShortcutOnAnOption, InputBoxMenu, OutputBoxMenu };

// Reads the entries of the first menu that shows and chooses the one of the
// text it is given, as Return on it would; then closes the menu, whatever
// happens, so that a test fails rather than hangs.
class MenuReader : public QObject {
public:
    explicit MenuReader(QString choose) : choose_(std::move(choose)) {}

    QStringList entries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr || event->type() != QEvent::Show || read_) {
            return false;
        }
        read_ = true;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries << action->text();
            }
            if (action->text() == choose_) {
                chosen = action;
            }
        }
        if (chosen != nullptr) {
            chosen->trigger();
        }
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        return false;
    }

private:
    QString choose_;
    bool read_ = false;
};

}  // namespace

Q_DECLARE_METATYPE(Ask)

class CopyTest : public WindowFixture {
    Q_OBJECT

    // The entries of the context menu a right-click on the box opens; with
    // choose, the one of that text is chosen. Read as the menu shows, not
    // later: a Wayland compositor may dismiss at once a popup that no real
    // input opened.
    QStringList contextMenu(QLineEdit* box, const QString& choose = {}) {
        MenuReader reader(choose);
        QApplication::instance()->installEventFilter(&reader);
        const QPoint middle(box->width() / 2, box->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, middle, box->mapToGlobal(middle));
        QApplication::sendEvent(box, &event);
        QApplication::instance()->removeEventFilter(&reader);
        return reader.entries;
    }

    void ask(Ask how) {
        switch (how) {
        case Ask::ShortcutInABox:
            text(2)->setFocus();
            QTest::keySequence(window_->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
            break;
        case Ask::ShortcutOnCalculate:
            control<QPushButton>("Command1")->setFocus();
            QTest::keySequence(window_->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
            break;
        case Ask::ShortcutOnAnOption:
            control("Option2")->setFocus();
            QTest::keySequence(window_->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
            break;
        case Ask::InputBoxMenu:
            contextMenu(text(1), QStringLiteral("复制计算表"));
            break;
        case Ask::OutputBoxMenu:
            contextMenu(text(7), QStringLiteral("复制计算表"));
            break;
        }
    }

    // Qt 6.4's Wayland clipboard never deletes what it is given (each
    // QWaylandDataSource keeps it to the end), which the sanitizer's leak
    // check reports; there the clipboard is tried on X11 and offscreen alone.
    static bool clipboardLeaks() {
#if defined(__SANITIZE_ADDRESS__)
        return QGuiApplication::platformName() == QLatin1String("wayland");
#else
        return false;
#endif
    }

    // The sign a box draws at its end, as a user clicks it.
    static QToolButton* sign(QLineEdit* box) {
        for (QToolButton* button : box->findChildren<QToolButton*>()) {
            if (button->isVisible() && !button->icon().isNull()) {
                return button;
            }
        }
        return nullptr;
    }

private slots:
    void copiesTheCalculation_data() {
        QTest::addColumn<Ask>("how");
        QTest::newRow("Ctrl+Shift+C in a box") << Ask::ShortcutInABox;
        QTest::newRow("Ctrl+Shift+C on 计算") << Ask::ShortcutOnCalculate;
        QTest::newRow("Ctrl+Shift+C on an option") << Ask::ShortcutOnAnOption;
        QTest::newRow("an input box's menu") << Ask::InputBoxMenu;
        QTest::newRow("an output box's menu") << Ask::OutputBoxMenu;
    }

    // Both formats, with the header, the units and the inputs as read.
    void copiesTheCalculation() {
        QFETCH(Ask, how);
        if (clipboardLeaks()) {
            QSKIP("Qt's Wayland clipboard leaks what it is given");
        }
        typeInto(text(1), QStringLiteral("100"));
        clickCalculateExpectingNoBox();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        ask(how);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr);
        QCOMPARE(copied->text(), kTable);
        QVERIFY(copied->hasHtml());
        const QString html = copied->html();
        QVERIFY(html.startsWith(QStringLiteral("<table>")));
        QCOMPARE(html.count(QStringLiteral("<tr>")), 2);
        QCOMPARE(html.count(QStringLiteral("<th>")), 9);
        QCOMPARE(html.count(QStringLiteral("<td")), 9);
        QVERIFY(html.contains(QStringLiteral("<th>计算电流 I/A</th>")));
        QVERIFY(html.contains(QStringLiteral("<td>单相 220 V</td>")));
        QVERIFY(html.contains(QStringLiteral(">427.807</td>")));
    }

    // Every box offers the table in its menu, after the editing entries.
    void everyBoxOffersTheTable() {
        for (int i = 1; i <= 8; ++i) {
            const QStringList entries = contextMenu(text(i));
            QVERIFY2(!entries.isEmpty() && entries.last() == QStringLiteral("复制计算表"),
                     qPrintable(QStringLiteral("Text%1: ").arg(i) + entries.join(QLatin1Char('|'))));
        }
    }

    void refusesResultsThatAreNotCurrent_data() {
        QTest::addColumn<int>("situation");
        QTest::newRow("before any calculation") << 0;
        QTest::newRow("an input typed since") << 1;
        QTest::newRow("the other supply chosen since") << 2;
        QTest::newRow("after a range message") << 3;
    }

    // Nothing goes onto the clipboard, and the user sees and hears why: 计算
    // takes the focus, described by the note, which a tooltip shows too.
    void refusesResultsThatAreNotCurrent() {
        QFETCH(int, situation);
        if (clipboardLeaks()) {
            QSKIP("Qt's Wayland clipboard leaks what it is given");
        }
        if (situation > 0) {
            typeInto(text(1), QStringLiteral("100"));
            clickCalculateExpectingNoBox();
        }
        if (situation == 1) {
            typeInto(text(1), QStringLiteral("200"));
        } else if (situation == 2) {
            clickOption("Option2");
        } else if (situation == 3) {
            typeInto(text(3), QStringLiteral("2"));
            QVERIFY(runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); }).seen);
            // Active again, as a desktop makes it when the box closes.
            window_->activateWindow();
            QVERIFY(waitUntilActive(window_.get()));
        }
        QApplication::clipboard()->setText(QStringLiteral("before"));
        text(2)->setFocus();
        QTest::keySequence(window_->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        auto* calculate = control<QPushButton>("Command1");
        QCOMPARE(QApplication::focusWidget(), calculate);
        QCOMPARE(description(calculate), kStaleNote);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), kStaleNote);
        // Calculated, the table goes and the note is gone.
        if (situation == 3) {
            typeInto(text(3), QStringLiteral("0.85"));
        }
        clickCalculateExpectingNoBox();
        QCOMPARE(description(calculate), QString());
        QTest::keySequence(window_->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("设备容量 Pe/kW")));
    }

    // After a range message the record holds the factor read then; with the
    // texts back to those of the results, the table holds the inputs the
    // results came from, not that factor.
    void copiesTheInputsTheResultsCameFrom() {
        if (clipboardLeaks()) {
            QSKIP("Qt's Wayland clipboard leaks what it is given");
        }
        typeInto(text(1), QStringLiteral("100"));
        clickCalculateExpectingNoBox();
        typeInto(text(3), QStringLiteral("2"));
        QVERIFY(runWithBox([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); }).seen);
        window_->activateWindow();
        QVERIFY(waitUntilActive(window_.get()));
        typeInto(text(3), QStringLiteral("0.85"));
        QVERIFY(outputsShownStale(false));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keySequence(window_->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        QCOMPARE(QApplication::clipboard()->text(), kTable);
    }

    // The reload arrow of stale results calculates as 计算 does, messages
    // included.
    void reloadSignCalculates() {
        typeInto(text(1), QStringLiteral("100"));
        clickCalculateExpectingNoBox();
        clickOption("Option2");
        QToolButton* arrow = sign(text(6));
        QVERIFY(arrow != nullptr);
        const BoxSeen none = runWithBox([&] { QTest::mouseClick(arrow, Qt::LeftButton); });
        QVERIFY(!none.seen);
        QCOMPARE(outputs(), (QStringList{"80.000", "143.001", "49.580", "94.118"}));
        QVERIFY(outputsShownStale(false));

        typeInto(text(3), QStringLiteral("0"));
        arrow = sign(text(8));
        QVERIFY(arrow != nullptr);
        const BoxSeen message = runWithBox([&] { QTest::mouseClick(arrow, Qt::LeftButton); });
        QVERIFY(message.seen);
        QCOMPARE(message.text, QStringLiteral("功率因数必须(0<cos<=1)"));
        window_->activateWindow();
        QVERIFY(waitUntilActive(window_.get()));
        QTRY_COMPARE(QApplication::focusWidget(), text(3));
    }

    // The warning sign of a box read in part selects what was not read, so
    // that Delete removes it.
    void warningSignSelectsWhatWasNotRead_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rest");
        QTest::newRow("a second point") << 3 << "0.850.9" << ".9";
        QTest::newRow("a letter for a zero") << 1 << "1o00" << "o00";
        QTest::newRow("a Chinese numeral") << 1 << "1二" << "二";
        QTest::newRow("after a grouped number") << 1 << "1 500 kW 3台" << " kW 3台";
    }
    void warningSignSelectsWhatWasNotRead() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, rest);
        text(box)->setText(typed);
        clickCalculateExpectingNoBox();
        QToolButton* warning = sign(text(box));
        QVERIFY(warning != nullptr);
        control<QPushButton>("Command1")->setFocus();
        QTest::mouseClick(warning, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), text(box));
        QCOMPARE(text(box)->selectedText(), rest);
        QTest::keyClick(text(box), Qt::Key_Delete);
        QCOMPARE(text(box)->text(), typed.left(typed.size() - rest.size()));
        QVERIFY(!showsSign(text(box)));
    }

    // With both signs shown, Tab still goes from box to box and button to
    // button; no sign takes the focus.
    void signsStayOutOfTheTabChain() {
        typeInto(text(1), QStringLiteral("100"));
        clickCalculateExpectingNoBox();
        typeInto(text(3), QStringLiteral("0.850.9"));
        clickCalculateExpectingNoBox();
        clickOption("Option2");
        QVERIFY(showsSign(text(3)) && showsSign(text(5)));
        text(1)->setFocus();
        QStringList visited;
        for (int i = 0; i < 12; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, (QStringList{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Command1",
                                       "Command2", "Option2", "Text1"}));
    }
};

std::unique_ptr<QObject> copyTests() { return std::make_unique<CopyTest>(); }

#include "window_copy_test.moc"
