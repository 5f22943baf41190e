// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_view.h"
#include "load.h"
#include "numbertext.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vornik {
namespace {

using Texts = std::array<std::string, 4>;

// One run through runCalculation: the four input texts in box order, whether the three-phase
// option replaces the default single-phase one, and the four output texts expected, in the order
// active power, current, reactive power, apparent power.
struct CalculationCase {
    const char* name;
    Texts inputs;
    bool threePhase;
    Texts outputs;
};

// Worked numbers for the first rows: 100 × 0.8 × 1 gives the active power 80, 80 / 0.85 gives the
// apparent power 94.118, and 80 × tan(acos 0.85) gives 49.580. The current is 80000 / (220 × 0.85)
// = 427.807 single-phase and 80000 / (√3 × 380 × 0.85) = 143.001 three-phase. The ideographic full
// stop case reads 250.5, and 250.5 × 0.8 = 200.4. Capacity 1e39 fits a double but not a float, so
// every result shows ∞.
const CalculationCase kCalculationCases[] = {
    {"default texts", {"0", "0.8", "0.85", "1"}, false, {"0.000", "0.000", "0.000", "0.000"}},
    {"worked values, single-phase", {"100", "0.8", "0.85", "1"}, false, {"80.000", "427.807", "49.580", "94.118"}},
    {"worked values, three-phase", {"100", "0.8", "0.85", "1"}, true, {"80.000", "143.001", "49.580", "94.118"}},
    {"all factors below 1, single-phase", {"10", "0.7", "0.8", "0.9"}, false, {"6.300", "35.795", "4.725", "7.875"}},
    {"all factors below 1, three-phase", {"10", "0.7", "0.8", "0.9"}, true, {"6.300", "11.965", "4.725", "7.875"}},
    {"negative capacity, single-phase", {"-100", "0.8", "0.85", "1"}, false,
     {"-80.000", "-427.807", "-49.580", "94.118"}},
    {"negative capacity, three-phase", {"-100", "0.8", "0.85", "1"}, true, {"-80.000", "143.001", "-49.580", "94.118"}},
    {"power factor 1 is accepted", {"100", "0.8", "1", "1"}, false, {"80.000", "363.636", "0.000", "80.000"}},
    {"demand and simultaneity factors of 1 are accepted", {"100", "1", "0.85", "1"}, false,
     {"100.000", "534.759", "61.974", "117.647"}},
    {"capacity that is not a number counts as 0", {"abc", "0.8", "0.85", "1"}, false,
     {"0.000", "0.000", "0.000", "0.000"}},
    {"full-width input", {"\uFF11\uFF10\uFF10", "\uFF10\uFF0E\uFF18", "\uFF10\uFF0E\uFF18\uFF15", "\uFF11"}, false,
     {"80.000", "427.807", "49.580", "94.118"}},
    {"point typed as the ideographic full stop", {"\uFF12\uFF15\uFF10\u3002\uFF15", "0\u3002" "8", "0\u3002" "85", "1"},
     false, {"200.400", "1071.658", "124.197", "235.765"}},
    {"capacity with a thousands separator", {"1,500", "0.8", "0.85", "1"}, false,
     {"1200.000", "6417.112", "743.693", "1411.765"}},
    {"pasted minus sign and full-width separator, three-phase", {"\u2212" "1\uFF0C" "500", "0.8", "0.85", "1"}, true,
     {"-1200.000", "2145.017", "-743.693", "1411.765"}},
    {"capacity grouped by a no-break space", {"1\u00A0" "500", "0.8", "0.85", "1"}, false,
     {"1200.000", "6417.112", "743.693", "1411.765"}},
    {"en dash as the minus, three-phase", {"\u2013" "100", "0.8", "0.85", "1"}, true,
     {"-80.000", "143.001", "-49.580", "94.118"}},
    {"infinite capacity gives infinite results", {"1e39", "0.8", "0.85", "1"}, false, {"∞", "∞", "∞", "∞"}},
    {"1e38 three-phase stays in range", {"1e38", "0.8", "0.85", "1"}, true,
     {"80000000000000000000000000000000000000.000", "143001160000000000000000000000000000000.000",
      "49579544000000000000000000000000000000.000", "94117640000000000000000000000000000000.000"}},
};

// The output boxes start with texts that no case expects, so each expected text proves its box was
// overwritten, and the view must be told exactly once that the outputs were written.
TEST(RunCalculation, WritesTheFourResults) {
    for (const CalculationCase& c : kCalculationCases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        view.inputs = c.inputs;
        view.outputs = {"typed", "by", "the", "user"};
        if (c.threePhase) {
            view.selectThreePhase();
        }
        runCalculation(view);
        EXPECT_TRUE(view.messages.empty());
        EXPECT_EQ(view.outputs, c.outputs);
        EXPECT_EQ(view.outputsWrittenCount, 1);
        EXPECT_EQ(view.readInPart, (Texts{})) << "every box read whole";
        EXPECT_EQ(view.inputs, c.inputs) << "inputs are only read";
    }
}

// The record keeps the inputs as floats, compared exactly: 0.8f and 0.85f are the floats nearest
// those decimals. The default single-phase option puts 220 in the voltage.
TEST(RunCalculation, StoresInputsAsNearestFloats) {
    FakeView view;
    view.inputs = {"100", "0.8", "0.85", "1"};
    runCalculation(view);
    const LoadRecord& r = view.loadRecord;
    EXPECT_EQ(r.installedCapacity, 100.0f);
    EXPECT_EQ(r.demandFactor, 0.8f);
    EXPECT_EQ(r.powerFactor, 0.85f);
    EXPECT_EQ(r.simultaneityFactor, 1.0f);
    EXPECT_EQ(r.voltage, 220.0f);
}

// The same inputs give 427.807 single-phase and 143.001 three-phase, so each run must read the
// option buttons again rather than reuse the previous supply. The record's voltage follows to 380.
TEST(RunCalculation, SwitchingSupplyRecomputes) {
    FakeView view;
    view.inputs[0] = "100";
    runCalculation(view);
    EXPECT_EQ(view.outputs[1], "427.807");
    view.selectThreePhase();
    runCalculation(view);
    EXPECT_EQ(view.outputs[1], "143.001");
    EXPECT_EQ(view.loadRecord.voltage, 380.0f);
    // Selecting option1 again, as a radio group would, returns to the single-phase current.
    view.option1 = true;
    view.option2 = false;
    runCalculation(view);
    EXPECT_EQ(view.outputs[1], "427.807");
}

struct MessageCase {
    const char* name;
    Texts inputs;
    std::string_view message;
    InputBox box;  // the box handed back to the user
};

// The cases pin the order and range of the checks. The power factor is tested first, then the
// demand factor, then the simultaneity factor, and only the first failure is shown. Each factor
// must lie in (0, 1]: 0, -0, empty or lettered text (read as 0), infinity and anything above 1 are
// rejected, while 1 is accepted. The test runs on the stored float, so 1e-50 narrows to 0 and
// fails.
const MessageCase kMessageCases[] = {
    {"empty power factor", {"100", "0.8", "", "1"}, kPowerFactorMessage, InputBox::Text3},
    {"power factor 0", {"100", "0.8", "0", "1"}, kPowerFactorMessage, InputBox::Text3},
    {"negative power factor", {"100", "0.8", "-0.5", "1"}, kPowerFactorMessage, InputBox::Text3},
    {"power factor just above 1", {"100", "0.8", "1.0001", "1"}, kPowerFactorMessage, InputBox::Text3},
    {"power factor of letters", {"100", "0.8", "cos", "1"}, kPowerFactorMessage, InputBox::Text3},
    {"infinite power factor", {"100", "0.8", "1e39", "1"}, kPowerFactorMessage, InputBox::Text3},
    {"negative zero power factor", {"100", "0.8", "-0", "1"}, kPowerFactorMessage, InputBox::Text3},
    {"power factor is tested first", {"100", "0", "0", "2"}, kPowerFactorMessage, InputBox::Text3},
    {"demand factor 0, then nothing else", {"100", "0", "0.85", "2"}, kDemandFactorMessage, InputBox::Text2},
    {"demand factor above 1", {"100", "1.5", "0.85", "1"}, kDemandFactorMessage, InputBox::Text2},
    {"infinite demand factor", {"100", "1e39", "0.85", "1"}, kDemandFactorMessage, InputBox::Text2},
    {"simultaneity factor 1.5", {"100", "0.8", "0.85", "1.5"}, kSimultaneityFactorMessage, InputBox::Text4},
    {"simultaneity factor -1", {"100", "0.8", "0.85", "-1"}, kSimultaneityFactorMessage, InputBox::Text4},
    {"empty simultaneity factor", {"100", "0.8", "0.85", ""}, kSimultaneityFactorMessage, InputBox::Text4},
    {"factor 1e-50 narrows to 0", {"100", "0.8", "0.85", "1e-50"}, kSimultaneityFactorMessage, InputBox::Text4},
};

// After a message the box holding the rejected factor is handed back to the
// user, the outputs and the previous results stay, and the record holds the
// four inputs just read.
TEST(RunCalculation, ShowsOnlyTheFirstFailingFactor) {
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        // A valid first run gives results and outputs to compare with after the rejected one.
        view.inputs = {"10", "0.7", "0.8", "0.9"};
        runCalculation(view);
        const LoadRecord before = view.loadRecord;
        const Texts outputsBefore = view.outputs;

        view.inputs = c.inputs;
        runCalculation(view);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0], c.message);
        EXPECT_EQ(view.selectedInputs, std::vector<InputBox>{c.box});
        EXPECT_EQ(view.outputs, outputsBefore);
        EXPECT_EQ(view.outputsWrittenCount, 1) << "only by the first calculation";

        const LoadRecord& after = view.loadRecord;
        // The rejected run still stores all four inputs, each as the float of the value readNumber
        // gives. The voltage and the four results keep the first run's values.
        EXPECT_EQ(after.installedCapacity, static_cast<float>(parseNumberText(c.inputs[0])));
        EXPECT_EQ(after.demandFactor, static_cast<float>(parseNumberText(c.inputs[1])));
        EXPECT_EQ(after.powerFactor, static_cast<float>(parseNumberText(c.inputs[2])));
        EXPECT_EQ(after.simultaneityFactor, static_cast<float>(parseNumberText(c.inputs[3])));
        EXPECT_EQ(after.activePower, before.activePower);
        EXPECT_EQ(after.current, before.current);
        EXPECT_EQ(after.reactivePower, before.reactivePower);
        EXPECT_EQ(after.apparentPower, before.apparentPower);
        EXPECT_EQ(after.voltage, before.voltage);
    }
}

// A power factor of 7 is out of range and draws a message, yet it and the other three inputs are
// already in the record.
TEST(RunCalculation, StoresAllFourInputsBeforeTesting) {
    FakeView view;
    view.inputs = {"5", "0.5", "7", "0.25"};
    runCalculation(view);
    EXPECT_EQ(view.loadRecord.installedCapacity, 5.0f);
    EXPECT_EQ(view.loadRecord.demandFactor, 0.5f);
    EXPECT_EQ(view.loadRecord.powerFactor, 7.0f);
    EXPECT_EQ(view.loadRecord.simultaneityFactor, 0.25f);
}

// Inputs whose calculation raises ArithmeticFault, with the checkpoint number the fault must
// report.
struct FaultCase {
    const char* name;
    Texts inputs;
    bool threePhase;
    int checkpoint;
};

// Single-phase 1e38 gives an active power of 8e37, and the current 8e37 × 1000 / (220 × 0.85) ≈
// 4.3e38 exceeds the float range. Three-phase divides by about 559 instead and stays at 1.43e38.
// Power factor 1 with infinite capacity multiplies an infinite active power by a zero reactive
// share.
const FaultCase kFaultCases[] = {
    {"single-phase current of 1e38", {"1e38", "0.8", "0.85", "1"}, false, 5},
    {"infinite capacity with power factor 1", {"1e39", "0.8", "1", "1"}, false, 3},
    {"infinite capacity with power factor 1, three-phase", {"1e39", "0.8", "1", "1"}, true, 3},
};

// The fault leaves runCalculation uncaught before any output text is set, any message is shown or
// outputsWritten is called, so the boxes keep what the user last saw.
TEST(RunCalculation, FaultLeavesEveryOutputBox) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        view.inputs = c.inputs;
        view.outputs = {"1", "2", "3", "4"};
        if (c.threePhase) {
            view.selectThreePhase();
        }
        try {
            runCalculation(view);
            ADD_FAILURE() << "no fault raised";
        } catch (const ArithmeticFault& fault) {
            EXPECT_EQ(fault.checkpoint(), c.checkpoint);
        }
        EXPECT_EQ(view.outputs, (Texts{"1", "2", "3", "4"}));
        EXPECT_EQ(view.outputsWrittenCount, 0);
        EXPECT_TRUE(view.messages.empty());
    }
}

struct ReadInPartCase {
    const char* name;
    Texts inputs;
    Texts readInPart;  // reported for each box: the number read, or empty
    bool message;      // a factor is out of range all the same
};

// The calculation goes on with the number read, and the view learns which
// boxes were read only in part and as what, with or without a message.
const ReadInPartCase kReadInPartCases[] = {
    {"all read whole", {"1 500 kW", "0.8", "0.85", "1"}, {}, false},
    {"typed over a default", {"100", "0.8", "0.850.9", "1"}, {"", "", "0.85", ""}, false},
    {"input method turned 1e3 into 1二", {"1\u4E8C", "0.8", "0.85", "1"}, {"1", "", "", ""}, false},
    {"letter o for a zero", {"1o00", "0.8", "0.85", "1"}, {"1", "", "", ""}, false},
    {"float of the number read", {"100", "0.1x2", "0.85", "1"}, {"", "0.1", "", ""}, false},
    {"before a range message", {"100", "0.8", "1.5.5", "1e5,0"}, {"", "", "1.5", "100000"}, true},
    {"nothing read, digits after", {"about 100", "0.8", "0.85", "1"}, {"0", "", "", ""}, false},
};

// In the cases, "1 500 kW" is one number grouped by a blank and followed by a unit, so no box is
// partial. "1e5,0" reads 1e5, reported as 100000. "about 100" reads no number, so 0 is reported.
// "1.5.5" gives a power factor of 1.5, which draws one message and writes no outputs.
TEST(RunCalculation, ReportsInputsReadInPart) {
    for (const ReadInPartCase& c : kReadInPartCases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        // Preset to "stale" so that an empty expectation shows each box read whole was reported
        // with an empty text, not left unreported.
        view.readInPart = {"stale", "stale", "stale", "stale"};
        view.inputs = c.inputs;
        runCalculation(view);
        EXPECT_EQ(view.readInPart, c.readInPart);
        EXPECT_EQ(view.messages.size(), c.message ? 1u : 0u);
        EXPECT_EQ(view.outputsWrittenCount, c.message ? 0 : 1);
    }
}

// With neither option button selected, the run neither writes outputs nor shows a message, and the
// boxes keep the view's initial texts.
TEST(RunCalculation, NoOptionSelectedWritesNothing) {
    FakeView view;
    view.option1 = false;
    runCalculation(view);
    EXPECT_EQ(view.outputs, (Texts{"0", "0", "0", "0"}));
    EXPECT_EQ(view.outputsWrittenCount, 0);
    EXPECT_TRUE(view.messages.empty());
}

}  // namespace
}  // namespace vornik
