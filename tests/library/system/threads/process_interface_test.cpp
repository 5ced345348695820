/*
 * Tests the process-interface family: result codes, the base class's unlimited waits and formatted
 * reports, LProcessInterfaceVoid, and the wrappers that forward to a parent interface. Two fakes
 * stand in as parents or subjects. Recorder logs each call as text in arrival order and answers
 * with fixed values, so a test can compare the whole log at once. WaitsOnly overrides only the
 * timed waits and records their times, so what the base class does for the waits without a limit
 * shows in that record. The sub-process tests also trace how a child's progress fraction is mapped
 * into its share of the parent's range.
 */
#include "library/system/threads/process_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call that reaches it, with what it answers to the waits.
class Recorder : public LProcessInterface {
public:
    // Answers true so a wrapper that forwards IsToStop visibly passes the parent's answer through.
    bool IsToStop() override {
        calls.push_back("IsToStop");
        return true;
    }
    // Answers 1 here and 0 from the signal waits; neither equals the default code 2, so a
    // forwarded answer can't be mistaken for a default-constructed result.
    LProcessResult ProcessWait(unsigned int ms) override {
        calls.push_back("ProcessWait " + std::to_string(ms));
        return 1;
    }
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int ms) override {
        calls.push_back("ProcessWaitSignal " + std::to_string(ms));
        return 0;
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup&, unsigned int ms) override {
        calls.push_back("ProcessWaitSignalObjectGroup " + std::to_string(ms));
        return 0;
    }
    LProcessResult ProcessWaitUntilStopped() override {
        calls.push_back("ProcessWaitUntilStopped");
        return 1;
    }
    LProcessResult ProcessWaitSignalForever(LSignalObjectRef) override {
        calls.push_back("ProcessWaitSignalForever");
        return 0;
    }
    LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup&) override {
        calls.push_back("ProcessWaitSignalObjectGroupForever");
        return 0;
    }
    void SetError(const char* text) override { calls.push_back(std::string("SetError ") + text); }
    // The line number comes before the text in the log, e.g. "SetStatus 1 3 of 7".
    void SetStatus(const char* text, int line) override {
        calls.push_back("SetStatus " + std::to_string(line) + " " + text);
    }
    // Progress goes to its own vector so it can be compared as doubles instead of formatted text.
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    void SetProgressIndeterminateOn() override { calls.push_back("IndeterminateOn"); }
    void SetProgressIndeterminateOff() override { calls.push_back("IndeterminateOff"); }

    std::vector<std::string> calls;
    std::vector<double> progress;
};

// A minimal interface that keeps the base behaviour of everything it can.
class WaitsOnly : public LProcessInterface {
public:
    // Never asks to stop; every other untimed member keeps the base class behaviour.
    bool IsToStop() override { return false; }
    LProcessResult ProcessWait(unsigned int ms) override {
        waited.push_back(ms);
        return 0;
    }
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int ms) override {
        waited.push_back(ms);
        return 0;
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup&, unsigned int ms) override {
        waited.push_back(ms);
        return 0;
    }
    // Times given to every timed wait, including those the base class makes on behalf of its
    // unlimited waits.
    std::vector<unsigned int> waited;
};

// A default LProcessResult equals code 2, and results compare directly with plain integers.
TEST(ProcessResult, DefaultIsFailedAndCodesCompare) {
    EXPECT_EQ(LProcessResult(), LProcessResult(2));
    EXPECT_NE(LProcessResult(), LProcessResult(0));
    EXPECT_EQ(LProcessResult(1), 1);
    EXPECT_NE(LProcessResult(0), LProcessResult(1));
}

// The three unlimited waits reach the timed overrides with 0xFFFFFFFF, the largest unsigned int,
// as their time.
TEST(ProcessInterface, WaitsWithoutLimitAreTimedWaitsWithTheLongestTime) {
    WaitsOnly process;
    LSignalObject signal;
    LSignalObjectGroup group;
    process.ProcessWaitUntilStopped();
    process.ProcessWaitSignalForever(signal);
    process.ProcessWaitSignalObjectGroupForever(group);
    EXPECT_EQ(process.waited, (std::vector<unsigned int>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST(ProcessInterface, FormattedReportsAndStatusLines) {
    Recorder process;
    process.SetErrorF("%s doesn't exist", "/tmp/none.wav");
    process.SetStatusF(1, "%d of %d", 3, 7);
    process.SetStatus1("main");
    process.SetStatus2("detail");
    EXPECT_EQ(process.calls, (std::vector<std::string>{"SetError /tmp/none.wav doesn't exist", "SetStatus 1 3 of 7",
                                                       "SetStatus 0 main", "SetStatus 1 detail"}));
}

// A 9000-character argument comes out as exactly 8191 characters after formatting.
TEST(ProcessInterface, FormattedTextIsCutAt8191Characters) {
    Recorder process;
    const std::string longText(9000, 'x');
    process.SetErrorF("%s", longText.c_str());
    ASSERT_EQ(process.calls.size(), 1u);
    EXPECT_EQ(process.calls[0], "SetError " + std::string(8191, 'x'));
}

TEST(ProcessInterfaceVoid, NeverStopsAndWaitsOnlyForItsSignalOrTime) {
    LProcessInterfaceVoid process;
    EXPECT_FALSE(process.IsToStop());
    EXPECT_EQ(process.ProcessWait(10), LProcessResult(0));
}

// For this interface a set signal answers 0 and a clear one answers 2 once the 20 ms pass, both
// alone and through a group that holds it.
TEST(ProcessInterfaceVoid, SignalWaitsAnswerSetOrTimeOut) {
    for (bool set : {true, false}) {
        SCOPED_TRACE(set);
        LProcessInterfaceVoid process;
        LSignalObject signal;
        LSignalObjectGroup group;
        group.Add(signal);
        if (set) signal.Signal();
        const LProcessResult expected(set ? 0 : 2);
        EXPECT_EQ(process.ProcessWaitSignal(signal, 20), expected);
        EXPECT_EQ(process.ProcessWaitSignalObjectGroup(group, 20), expected);
    }
}

// The parent's answers come back unchanged, progress arrives unscaled as 0.25, and only the two
// indeterminate switches are absorbed.
TEST(ProcessInterfaceNested, ForwardsEverythingButTheIndeterminateSwitches) {
    Recorder parent;
    LProcessInterfaceNested nested(parent);
    LSignalObject signal;
    LSignalObjectGroup group;
    EXPECT_TRUE(nested.IsToStop());
    EXPECT_EQ(nested.ProcessWait(5), LProcessResult(1));
    EXPECT_EQ(nested.ProcessWaitSignal(signal, 6), LProcessResult(0));
    EXPECT_EQ(nested.ProcessWaitSignalObjectGroup(group, 7), LProcessResult(0));
    nested.ProcessWaitUntilStopped();
    nested.ProcessWaitSignalForever(signal);
    nested.ProcessWaitSignalObjectGroupForever(group);
    nested.SetError("bad");
    nested.SetStatus("text", 1);
    nested.SetProgress(0.25);
    nested.SetProgressIndeterminateOn();
    nested.SetProgressIndeterminateOff();
    EXPECT_EQ(parent.calls,
              (std::vector<std::string>{"IsToStop", "ProcessWait 5", "ProcessWaitSignal 6",
                                        "ProcessWaitSignalObjectGroup 7", "ProcessWaitUntilStopped",
                                        "ProcessWaitSignalForever", "ProcessWaitSignalObjectGroupForever",
                                        "SetError bad", "SetStatus 1 text"}));
    EXPECT_EQ(parent.progress, (std::vector<double>{0.25}));
}

// Only stop checks, waits and errors reach the parent; status, progress and the indeterminate
// switches are swallowed.
TEST(ProcessInterfaceSubProcessNoProgress, PassesStopsWaitsAndErrorsOnly) {
    Recorder parent;
    LProcessInterfaceSubProcessNoProgress quiet(parent);
    EXPECT_TRUE(quiet.IsToStop());
    EXPECT_EQ(quiet.ProcessWait(5), LProcessResult(1));
    quiet.SetError("bad");
    quiet.SetStatus("text", 0);
    quiet.SetProgress(0.5);
    quiet.SetProgressIndeterminateOn();
    quiet.SetProgressIndeterminateOff();
    EXPECT_EQ(parent.calls, (std::vector<std::string>{"IsToStop", "ProcessWait 5", "SetError bad"}));
    EXPECT_TRUE(parent.progress.empty());
}

// The parent sees start + progress × size: 0.5 + 0.5 × 0.25 = 0.625, while a size of 0 pins it at
// the start, 0.2 here.
TEST(ProcessInterfaceSubProcess, MapsProgressIntoItsShareOfTheParent) {
    struct Case {
        double start;
        double size;
        double progress;
        double parentSees;
    };
    const Case cases[] = {
        {0.5, 0.25, 0.5, 0.625}, {0.5, 0.25, 0.0, 0.5}, {0.5, 0.25, 1.0, 0.75},
        {0.0, 1.0, 0.3, 0.3},    {0.2, 0.0, 0.9, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.progress << " x " << c.size);
        Recorder parent;
        LProcessInterfaceSubProcess step(parent, c.start, c.size);
        step.SetProgress(c.progress);
        ASSERT_EQ(parent.progress.size(), 1u);
        EXPECT_DOUBLE_EQ(parent.progress[0], c.parentSees);
    }
}

TEST(ProcessInterfaceSubProcess, NestedStepsMapThroughEachLevel) {
    Recorder parent;
    LProcessInterfaceSubProcess half(parent, 0.5, 0.5);        // second half
    LProcessInterfaceSubProcess quarter(half, 0.0, 0.5);       // its first half
    quarter.SetProgress(0.5);
    ASSERT_EQ(parent.progress.size(), 1u);
    EXPECT_DOUBLE_EQ(parent.progress[0], 0.625);
}

TEST(ProcessInterfaceSubProcess, StatusLinesMoveDownOneAndIndeterminateStaysHere) {
    Recorder parent;
    LProcessInterfaceSubProcess step(parent, 0.5, 0.25);
    step.SetStatus("copying", 0);
    step.SetStatus2("file.wav");
    step.SetProgressIndeterminateOn();
    step.SetProgressIndeterminateOff();
    step.SetError("failed");
    EXPECT_TRUE(step.IsToStop());
    EXPECT_EQ(parent.calls, (std::vector<std::string>{"SetStatus 1 copying", "SetStatus 2 file.wav",
                                                      "SetError failed", "IsToStop"}));
}

}  // namespace
