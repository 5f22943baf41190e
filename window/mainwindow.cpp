// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "compositorsize.h"
#include "controls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>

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
    const double scale = fontScale(font());
    // Where a compositor maximises the window anyway, the form stays whole
    // in the middle of it (resizeEvent).
    setFixedSize(clientSize(scale));

    controls_ = createControls(this, scale);
    std::array<QWidget*, kControlCount> byTabIndex{};
    for (std::size_t i = 0; i < kControlCount; ++i) {
        QWidget* widget = controls_[i];
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // Enter presses the button that has the focus, as Space does. The
            // window has no default button: Enter in a text box presses
            // nothing, and neither does Escape anywhere.
            button->setAutoDefault(true);
        }
        byTabIndex[static_cast<std::size_t>(kControls[i].tabIndex)] = widget;
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        texts_[i] = findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i + 1));
    }
    option1_ = findChild<QRadioButton*>(QStringLiteral("Option1"));
    option2_ = findChild<QRadioButton*>(QStringLiteral("Option2"));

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

    option1_->setChecked(true);
    option1_->installEventFilter(this);
    option2_->installEventFilter(this);
    connect(findChild<QPushButton*>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &MainWindow::calculate);
    // Exit asks nothing and saves nothing.
    connect(findChild<QPushButton*>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            [] { QCoreApplication::exit(0); });
    // As after a Tab into it: the first keystroke replaces the default 0
    // rather than making "0-100" of -100.
    selectInput(InputBox::Text1);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The widget keeps its fixed size as its limits, whatever size the
    // platform window takes.
    const QSize form = minimumSize();
    const QPoint offset(std::max(0, (width() - form.width()) / 2), std::max(0, (height() - form.height()) / 2));
    for (QWidget* control : controls_) {
        control->move(control->pos() - formOffset_ + offset);
    }
    formOffset_ = offset;
}

// Every arrow key moves the selection to the other option, as in an option
// group of the classic desktop; Qt alone moves only towards a button that
// lies in the arrow's direction, so Up and Down would do nothing in a row.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == option1_ || watched == option2_)) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            QRadioButton* other = watched == option1_ ? option2_ : option1_;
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
    return texts_[static_cast<std::size_t>(box) - 1]->text().toStdString();
}

bool MainWindow::isSelected(OptionButton option) const {
    return (option == OptionButton::Option1 ? option1_ : option2_)->isChecked();
}

void MainWindow::setOutputText(OutputBox box, std::string_view text) {
    QLineEdit* output = texts_[static_cast<std::size_t>(box) - 1];
    output->setText(fromUtf8(text));
    // The start of a long result tells its magnitude; the end would not.
    output->setCursorPosition(0);
}

void MainWindow::selectInput(InputBox box) {
    QLineEdit* input = texts_[static_cast<std::size_t>(box) - 1];
    // Given while the message box is still closing, the focus moves there as
    // soon as this window is active again.
    input->setFocus(Qt::OtherFocusReason);
    input->selectAll();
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
    box.exec();
}

LoadRecord& MainWindow::record() { return record_; }

}  // namespace vornik
