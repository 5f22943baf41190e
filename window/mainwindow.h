// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: twenty controls at fixed places, the option group
// for the supply, and the message box. It owns the load record and hands the
// Calculate click to the core; it does no arithmetic of its own.
#pragma once

#include "compositorsize.h"
#include "controls.h"
#include "load.h"

#include <QString>
#include <QWidget>

#include <array>
#include <string>
#include <string_view>

namespace vornik {

// Shown when the formulas raise their arithmetic fault: the inputs stay and
// the program goes on.
inline constexpr std::string_view kFaultMessage = "数值超出范围，无法计算";
inline constexpr std::string_view kMessageTitle = "Vornik";
// Why the calculation table was not copied, shown and said at 计算.
inline constexpr std::string_view kStaleCopyNote = "结果已过期，请先计算";

class MainWindow : public FollowsCompositorSize<QWidget>, public LoadView {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    std::string inputText(InputBox box) const override;
    bool isSelected(OptionButton option) const override;
    void setOutputText(OutputBox box, std::string_view text) override;
    void showMessage(std::string_view message) override;
    void selectInput(InputBox box) override;
    void setReadInPart(InputBox box, std::string_view numberRead) override;
    void outputsWritten() override;
    LoadRecord& record() override;

    const LoadRecord& record() const { return record_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the results depend on: the four input texts and the supply.
    struct Inputs {
        std::array<QString, 4> texts;
        bool threePhase = false;
        bool operator==(const Inputs&) const = default;
    };

    void calculate();
    Inputs currentInputs() const;
    bool resultsAreCurrent() const;
    void showWhetherResultsAreStale();
    // The calculation as a table onto the clipboard (Ctrl+Shift+C, and
    // 复制计算表 in every box's menu); with results that are not current,
    // nothing, and 计算 takes the focus with the reason.
    void copyCalculation();

    LoadRecord record_;
    // The record as the last calculation that wrote the outputs left it: a
    // later one stopped by a message has read other inputs into record_.
    LoadRecord results_;
    bool calculated_ = false;
    double scale_ = 1.0;  // of the form, for the font it is drawn with
    Controls controls_;
    // The inputs the outputs were computed from. At start the outputs' 0
    // is what the default inputs give.
    Inputs resultsFrom_;
};

}  // namespace vornik
