// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "calculationtable.h"
#include "compositorsize.h"
#include "controls.h"
#include "numberbox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolTip>

#include <cstddef>
#include <exception>

namespace vornik {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : FollowsCompositorSize<QWidget>(parent) {
    // Screen readers are told this is a window of its own (a frame), not a
    // panel inside one.
    static const bool accessibleAsWindow = [] {
        QAccessible::installFactory([](const QString& key, QObject* object) -> QAccessibleInterface* {
            if (key == QLatin1String(staticMetaObject.className()) && object->isWidgetType()) {
                return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
            }
            return nullptr;
        });
        return true;
    }();
    (void)accessibleAsWindow;

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vornik程序"));
    // Fixed size and no maximise button: the places are absolute.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The places grow with the font this window really uses: the desktop's
    // size in the caption family.
    scale_ = fontScale(font());
    const QSize size = clientSize(scale_);
    setFixedSize(size);
    // The controls lie on a form of that size; where a compositor maximises
    // the window anyway, the form stays whole in the middle of it.
    auto* form = new QWidget(this);
    form->setFixedSize(size);
    auto* centre = new QGridLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(form, 0, 0, Qt::AlignCenter);

    controls_ = createControls(form, scale_);
    std::array<QWidget*, kControlCount> byTabIndex{};
    for (std::size_t i = 0; i < kControlCount; ++i) {
        byTabIndex[static_cast<std::size_t>(kControls[i].tabIndex)] = controls_.all[i];
    }
    for (QPushButton* button : controls_.commands) {
        // Enter presses the button that has the focus, as Space does. The
        // window has no default button: Enter in a text box presses
        // nothing, and neither does Escape anywhere.
        button->setAutoDefault(true);
    }

    // Labels take no focus, so the chain is the text boxes, the two buttons
    // and then the option group.
    QWidget* previous = nullptr;
    for (QWidget* widget : byTabIndex) {
        if (widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }

    QRadioButton* option1 = controls_.options[0];
    option1->setChecked(true);
    for (QRadioButton* option : controls_.options) {
        option->installEventFilter(this);
    }
    connect(controls_.commands[0], &QPushButton::clicked, this, &MainWindow::calculate);
    // Exit asks nothing and saves nothing.
    connect(controls_.commands[1], &QPushButton::clicked, this, [] { QCoreApplication::exit(0); });

    // Results that no longer belong to the inputs are shown as such; a click
    // on the sign that says so calculates.
    resultsFrom_ = currentInputs();
    for (std::size_t i = 0; i < resultsFrom_.texts.size(); ++i) {
        connect(controls_.texts[i], &QLineEdit::textChanged, this, &MainWindow::showWhetherResultsAreStale);
    }
    connect(option1, &QRadioButton::toggled, this, &MainWindow::showWhetherResultsAreStale);
    for (NumberBox* box : controls_.texts) {
        connect(box, &NumberBox::calculateRequested, this, &MainWindow::calculate);
    }

    auto* copyTable = new QAction(QStringLiteral("复制计算表"), this);
    copyTable->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyTable->setShortcutContext(Qt::WindowShortcut);
    connect(copyTable, &QAction::triggered, this, &MainWindow::copyCalculation);
    addAction(copyTable);
    for (NumberBox* box : controls_.texts) {
        box->setMenuActions({copyTable});
    }

    // As after a Tab into it: the first keystroke replaces the default 0
    // rather than making "0-100" of -100.
    selectInput(InputBox::Text1);
}

// Every arrow key moves the selection to the other option, as in an option
// group of the classic desktop; Qt alone moves only towards a button that
// lies in the arrow's direction, so Up and Down would do nothing in a row.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto& [option1, option2] = controls_.options;
    if (event->type() == QEvent::KeyPress && (watched == option1 || watched == option2)) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            QRadioButton* other = watched == option1 ? option2 : option1;
            other->setFocus(Qt::TabFocusReason);
            other->setChecked(true);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::calculate() {
    controls_.commands[0]->setAccessibleDescription({});
    // Nothing may leave a slot into the event loop; a fault ends only this
    // calculation, and the inputs stay for the user to correct.
    try {
        runCalculation(*this);
    } catch (const ArithmeticFault&) {
        showMessage(kFaultMessage);
    } catch (const std::exception&) {
        showMessage("无法计算");
    }
}

std::string MainWindow::inputText(InputBox box) const {
    return controls_.texts[static_cast<std::size_t>(box) - 1]->text().toStdString();
}

bool MainWindow::isSelected(OptionButton option) const {
    return controls_.options[static_cast<std::size_t>(option) - 1]->isChecked();
}

void MainWindow::setOutputText(OutputBox box, std::string_view text) {
    QLineEdit* output = controls_.texts[static_cast<std::size_t>(box) - 1];
    output->setText(fromUtf8(text));
    // The start of a long result tells its magnitude; the end would not.
    output->setCursorPosition(0);
}

void MainWindow::selectInput(InputBox box) {
    QLineEdit* input = controls_.texts[static_cast<std::size_t>(box) - 1];
    // Given while the message box is still closing, the focus moves there as
    // soon as this window is active again.
    input->setFocus(Qt::OtherFocusReason);
    input->selectAll();
}

void MainWindow::setReadInPart(InputBox box, std::string_view numberRead) {
    controls_.texts[static_cast<std::size_t>(box) - 1]->setReadInPart(fromUtf8(numberRead));
}

void MainWindow::outputsWritten() {
    resultsFrom_ = currentInputs();
    results_ = record_;
    calculated_ = true;
    showWhetherResultsAreStale();
}

MainWindow::Inputs MainWindow::currentInputs() const {
    Inputs inputs;
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        inputs.texts[i] = controls_.texts[i]->text();
    }
    inputs.threePhase = controls_.options[1]->isChecked();
    return inputs;
}

// Typing into an output box changes nothing here: only the inputs and the
// supply decide whether the results still belong to them.
bool MainWindow::resultsAreCurrent() const { return currentInputs() == resultsFrom_; }

void MainWindow::showWhetherResultsAreStale() {
    const bool stale = !resultsAreCurrent();
    for (std::size_t i = resultsFrom_.texts.size(); i < controls_.texts.size(); ++i) {
        controls_.texts[i]->setStale(stale);
    }
}

// The table is made of the record the results came from, never of texts a
// user may have typed into an output box.
void MainWindow::copyCalculation() {
    QPushButton* calculateButton = controls_.commands[0];
    if (!calculated_ || !resultsAreCurrent()) {
        // Quietly, without a box: 计算 takes the focus, so that Space or
        // Enter calculates, and a screen reader says why with its name.
        const QString note = fromUtf8(kStaleCopyNote);
        calculateButton->setAccessibleDescription(note);
        calculateButton->setFocus(Qt::OtherFocusReason);
        QToolTip::showText(calculateButton->mapToGlobal(QPoint(0, calculateButton->height())), note, calculateButton);
        return;
    }
    auto* table = new QMimeData;
    table->setText(fromUtf8(tabSeparatedTable(results_)));
    table->setHtml(fromUtf8(htmlTable(results_)));
    QGuiApplication::clipboard()->setMimeData(table);
}

void MainWindow::showMessage(std::string_view message) {
    FollowsCompositorSize<QMessageBox> box(QMessageBox::NoIcon, fromUtf8(kMessageTitle), fromUtf8(message),
                                           QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);  // the messages hold '<'
    box.setDefaultButton(QMessageBox::Ok);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setIcon(QIcon());  // some themes decorate OK; the box has no icon at all
    ok->setText(QStringLiteral("确定"));  // also where Qt's own Chinese texts are missing
    box.setEscapeButton(QMessageBox::Ok);
    // The box sizes itself to its short message; a window manager's title
    // bar would then show "V…k" beside its buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(pixels(kMessageBoxMinimumWidth, scale_), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

LoadRecord& MainWindow::record() { return record_; }

}  // namespace vornik
