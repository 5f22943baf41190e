// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "load.h"
#include "numbertext.h"

#include <string>

namespace vornik {

namespace {

// Narrowed to the nearest float, as the record holds it; a text read only in
// part is shown as such, with the number the calculation goes on with.
float readInput(LoadView& view, InputBox box) {
    const NumberRead read = readNumber(view.inputText(box));
    const auto value = static_cast<float>(read.value);
    view.setReadInPart(box, read.partial ? plainDecimal(value) : std::string());
    return value;
}

// The upper test fails only above 1, so a demand or simultaneity factor of
// exactly 1 passes although its message says "<1". A NaN fails too.
bool inFactorRange(float factor) { return factor > 0.0f && factor <= 1.0f; }

struct FactorTest {
    float LoadRecord::*factor;
    InputBox box;
    std::string_view message;
};

// The power factor test comes first; only the first failing test is shown.
constexpr FactorTest kFactorTests[] = {
    {&LoadRecord::powerFactor, InputBox::Text3, kPowerFactorMessage},
    {&LoadRecord::demandFactor, InputBox::Text2, kDemandFactorMessage},
    {&LoadRecord::simultaneityFactor, InputBox::Text4, kSimultaneityFactorMessage},
};

}  // namespace

void runCalculation(LoadView& view) {
    LoadRecord& record = view.record();
    record.installedCapacity = readInput(view, InputBox::Text1);
    record.demandFactor = readInput(view, InputBox::Text2);
    record.powerFactor = readInput(view, InputBox::Text3);
    record.simultaneityFactor = readInput(view, InputBox::Text4);

    for (const FactorTest& test : kFactorTests) {
        if (!inFactorRange(record.*test.factor)) {
            view.showMessage(test.message);
            view.selectInput(test.box);
            return;
        }
    }

    // The window keeps exactly one option selected. Should a view ever offer
    // neither, nothing is computed and the outputs are left alone rather than
    // showing the previous results as if they were new.
    if (view.isSelected(OptionButton::Option1)) {
        computeLoad(record, SupplyType::SinglePhase);
    } else if (view.isSelected(OptionButton::Option2)) {
        computeLoad(record, SupplyType::ThreePhase);
    } else {
        return;
    }

    view.setOutputText(OutputBox::Text5, formatResult(record.activePower));
    view.setOutputText(OutputBox::Text6, formatResult(record.current));
    view.setOutputText(OutputBox::Text7, formatResult(record.reactivePower));
    view.setOutputText(OutputBox::Text8, formatResult(record.apparentPower));
    view.outputsWritten();
}

}  // namespace vornik
