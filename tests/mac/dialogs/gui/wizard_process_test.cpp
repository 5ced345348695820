// Wizard process pages in real wizards, driven through the X server: the
// operation starts on the turn after the page is shown, reports on the page,
// waits inside the wizard's modal session and stops on Cancel. Every wait is
// bounded.
#include "mac/dialogs/wizard_process_base.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "gui_fixture.h"
#include "library/system/threads/tick_count.h"
#include "mac/dialogs/dialog_gen_data.h"
#include "mac/dialogs/wizard.h"
#include "mac/dialogs/wizard_process_layout.h"
#include "mac/dialogs/wizard_tab_view_impl.h"
#include "platform/runloop/timer.h"

namespace {

// A bound far above any wait that should end early.
constexpr unsigned kLongMs = 8000;

// Runs LWizardProcessBase pages inside real LWizard windows and clicks their buttons through the X
// server. PlainPage is a page with nothing of its own, used before and after the process page.
// ProcessPage records when Activate, ProcessSessionBegin and Start run, so a test can tell whether
// the operation began inside either one, and it hands the operation to a test lambda. Run opens
// the wizard modally while one timer lets a step press a button every 100 ms and another cancels a
// wizard still open after 15 s. Both timers are cancelled once Open returns.
class PlainPage : public LWizardPage {};

// The page's operation is the test's.
class ProcessPage : public LWizardProcessBase {
public:
    using LWizardProcessBase::LWizardProcessBase;
    // The base runs first, so the hook acts on a page that is already built as a process page.
    void InitDialog() override {
        LWizardProcessBase::InitDialog();
        if (onInit) onInit(*this);
    }
    // The flag is true only while the base call runs, so Start can tell whether it was reached
    // from inside Activate.
    void Activate() override {
        ++activations;
        inActivate = true;
        LWizardProcessBase::Activate();
        inActivate = false;
    }
    void ProcessSessionBegin() override {
        inBegin = true;
        LWizardProcessBase::ProcessSessionBegin();
        inBegin = false;
    }
    // The OR keeps any true once seen. The operation runs inside Start, and so inside whatever
    // loop called it.
    void Start() override {
        ++starts;
        startedInsideActivate = startedInsideActivate || inActivate;
        startedInsideBegin = startedInsideBegin || inBegin;
        if (operation) operation(*this);
    }
    std::string Text(int line) const {
        char text[260];
        GetStaticText(GetStatusId(line), text);
        return text;
    }

    std::function<void(ProcessPage&)> onInit, operation;
    int activations = 0, starts = 0;
    bool inActivate = false, startedInsideActivate = false;
    bool inBegin = false, startedInsideBegin = false;
};

// 574 x 140 in points, built with asDialog false, so the page gets no standard buttons.
const LDialogGenData kProcessLayout("", 574, 140, DlgGendlgWIZARDPROCESS, false);

class WizardProcessTest : public GuiTest {
protected:
    // Runs the wizard; every 100 ms the step may press a button (it answers
    // the id to press, 0 for none). A wizard still open after the bound is
    // cancelled as a failure.
    bool Run(LWizard& wizard, std::function<int()> step) {
        stepper_.StartRepeating(100, [this, &wizard, step] {
            // Skips ticks while the wizard is not yet shown or already gone, so Press never looks
            // up a button of a missing window.
            if (!wizard.IsWindowValid() || !wizard.IsWindowVisible()) return;
            const int id = step();
            if (id != 0) Press(wizard, id);
        });
        // A wizard still open after 15 s is closed with cancel, which ends Open and so ends the
        // test instead of hanging it.
        guard_.Start(15000, [&wizard] {
            if (!wizard.IsWindowValid()) return;
            ADD_FAILURE() << "the wizard was still open";
            wizard.CloseCancel();
        });
        // Open blocks in the wizard's modal loop, and both timers fire inside that loop.
        const bool ok = wizard.Open(nullptr, "Process");
        stepper_.Cancel();
        guard_.Cancel();
        return ok;
    }
    static int Current(LWizard& wizard) { return wizard.GetTabView()->getCurrentTab(); }
    static void Press(LWizard& wizard, int id) {
        LNativeView* button = wizard.GetControlHandle(id);
        ASSERT_NE(button, nullptr);
        const LNativeRect f = button->frame();
        // Clicks the centre of the button, in the button's own coordinates.
        Click(*button, f.size.width / 2, f.size.height / 2);
    }

private:
    zephon::runloop::Timer stepper_, guard_;
};

TEST_F(WizardProcessTest, IdsGivenAsMinusOneTakeTheLayoutsIds) {
    // -1 takes the layout's id for that slot and any other value is kept; the third case mixes
    // both.
    const struct {
        int given[4];
        int expected[4];
    } cases[] = {
        {{-1, -1, -1, -1}, {7602, 7603, 7604, 7605}},
        {{10, 11, 12, 13}, {10, 11, 12, 13}},
        {{-1, 20, -1, 21}, {7602, 20, 7604, 21}},
    };
    for (const auto& c : cases) {
        ProcessPage page(c.given[0], c.given[1], c.given[2], c.given[3]);
        for (int line = 0; line < 3; ++line) EXPECT_EQ(page.GetStatusId(line), c.expected[line]);
        EXPECT_EQ(page.GetProgressBarId(), c.expected[3]);
        EXPECT_TRUE(page.IsProcessPage());
    }
}

TEST_F(WizardProcessTest, TheLayoutHasThreeLinesAboveABarAndNoButtons) {
    LDialog dialog;
    // Built as a dialog, asDialog true, to show that the generator adds no OK or Cancel even then.
    ASSERT_TRUE(dialog.CreateFromLXA(LDialogGenData("Layout", 600, 160, DlgGendlgWIZARDPROCESS, true)));
    const struct {
        int id;
        const char* text;
        int y;  // points
    } cases[] = {{7602, "Progress1", 30}, {7603, "Progress2", 56}, {7604, "Progress3", 82}, {7605, nullptr, 108}};
    // Each line sits 26 points below the one before, from 30 down to 108. Positions allow 3 points
    // of slack, times the scale.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(dialog.GetControlPixels(c.id, x, y, width, height));
        EXPECT_NEAR(x, 34 * Scale(), 3 * Scale());
        EXPECT_NEAR(y, c.y * Scale(), 3 * Scale());
        EXPECT_NEAR(width, 540 * Scale(), 6 * Scale());
        if (c.text != nullptr) {
            char text[260];
            dialog.GetStaticText(c.id, text);
            EXPECT_STREQ(text, c.text);
        }
    }
    EXPECT_NE(dialog.GetProgressBarImpl(7605), nullptr);
    EXPECT_FALSE(dialog.IsControlValid(kCmdOk)) << "no standard buttons, even as a dialog";
    EXPECT_FALSE(dialog.IsControlValid(kCmdCancel));
    dialog.DestroyCommon();
}

TEST_F(WizardProcessTest, APageActivatedOutsideAWindowSchedulesNothing) {
    // A page in no wizard has no window, so its Activate leads to no Start, even after the loop
    // has run.
    ProcessPage page;
    page.Activate();
    Pump(100);
    EXPECT_EQ(page.starts, 0);
}

TEST_F(WizardProcessTest, AWizardWithAProcessPageRunsToItsEndDrivenByClicks) {
    PlainPage intro, done;
    ProcessPage process;
    LSignalObject finished;
    std::thread worker;
    // Starts at 2, which is neither 0 nor 1, so an unchanged value shows that the wait never
    // returned.
    LProcessResult waited = LProcessResult(2);
    bool sessionRanInOperation = false, pageShownInOperation = false;
    std::string lines[3], afterLineThree[3];
    process.operation = [&](ProcessPage& page) {
        sessionRanInOperation = page.IsModalSessionRunning();
        pageShownInOperation = page.IsWindowVisible();
        for (int line = 0; line < 3; ++line) lines[line] = page.Text(line);
        page.SetStatus("Copying", 0);
        page.SetStatus("one file", 1);
        page.SetStatus("of three", 2);
        page.SetStatus("nowhere", 3);
        page.SetStatus("nowhere", -1);
        for (int line = 0; line < 3; ++line) afterLineThree[line] = page.Text(line);
        page.SetProgress(0.5);
        // The signal comes from another thread after 200 ms, so the wait should end with 0 long
        // before kLongMs.
        worker = std::thread([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            finished.Signal();
        });
        waited = page.ProcessWaitSignal(finished, kLongMs);
        // Only a signalled wait moves the wizard on, to the Done page, where the stepper presses
        // Finish.
        if (waited == LProcessResult(0)) page.NextOrFinish();
    };
    LWizard wizard;
    wizard.AddPageNoHelp(intro, "Welcome", "", 200, 80);
    wizard.AddPageNoHelp(process, kProcessLayout, "Working", "Please wait");
    wizard.AddPageNoHelp(done, "Done", "", 200, 80);
    bool pressedNext = false, pressedFinish = false;
    // Next is pressed once on page 0 and Finish once on page 2. Page 1 moves on by itself.
    const bool ok = Run(wizard, [&] {
        if (Current(wizard) == 0 && !pressedNext) {
            pressedNext = true;
            return LWizard::kCmdNext;
        }
        if (Current(wizard) == 2 && !pressedFinish) {
            pressedFinish = true;
            return LWizard::kCmdFinish;
        }
        return 0;
    });
    // Joined after Open returns, so the thread does not outlive finished.
    if (worker.joinable()) worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(process.activations, 1);
    EXPECT_EQ(process.starts, 1);
    EXPECT_FALSE(process.startedInsideActivate) << "the operation starts on a later turn";
    EXPECT_FALSE(process.startedInsideBegin) << "not inside the wizard's change of page";
    EXPECT_TRUE(sessionRanInOperation) << "the wizard began the page's session first";
    EXPECT_TRUE(pageShownInOperation);
    for (int line = 0; line < 3; ++line) EXPECT_EQ(lines[line], "") << "the layout's texts are cleared";
    EXPECT_EQ(afterLineThree[0], "Copying");
    EXPECT_EQ(afterLineThree[1], "one file");
    EXPECT_EQ(afterLineThree[2], "of three");
    EXPECT_EQ(waited, LProcessResult(0));
    EXPECT_TRUE(pressedFinish);
    EXPECT_FALSE(process.IsModalSessionRunning()) << "leaving the page ended its session";
    EXPECT_TRUE(process.IsToStop());
}

TEST_F(WizardProcessTest, APageLeftBeforeItsOperationBeganNeverBeginsIt) {
    ProcessPage process;
    PlainPage done;
    // The page moves on while it is being built: the wizard selects it and
    // leaves it in the same turn.
    process.onInit = [](ProcessPage& page) { page.Next(); };
    LWizard wizard;
    wizard.AddPageNoHelp(process, kProcessLayout, "Working", "");
    wizard.AddPageNoHelp(done, "Done", "", 200, 80);
    bool pressed = false;
    const bool ok = Run(wizard, [&] {
        // Finish is pressed once, when the Done page is current.
        if (Current(wizard) != 1 || pressed) return 0;
        pressed = true;
        return LWizard::kCmdFinish;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(process.activations, 1);
    EXPECT_EQ(process.starts, 0);
    EXPECT_FALSE(process.IsModalSessionRunning());
}

TEST_F(WizardProcessTest, CancelDuringTheOperationsWaitEndsItWithOne) {
    ProcessPage process;
    LSignalObject never;
    LProcessResult waited = LProcessResult(2);
    bool waiting = false;
    uint32_t waitedMs = 0;
    // Nothing ever signals never, so only Cancel can end this wait before kLongMs.
    process.operation = [&](ProcessPage& page) {
        waiting = true;
        const uint32_t start = LGetTickCountMS();
        waited = page.ProcessWaitSignal(never, kLongMs);
        waitedMs = LGetTickCountMS() - start;
        waiting = false;
    };
    LWizard wizard;
    wizard.AddPageNoHelp(process, kProcessLayout, "Working", "");
    bool pressed = false;
    const bool ok = Run(wizard, [&] {
        // Cancel is pressed only while the operation is inside its wait, and only once.
        if (!waiting || pressed) return 0;
        pressed = true;
        return kCmdCancel;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(process.starts, 1);
    // 1 is the result of a wait that Cancel ended, and the time below kLongMs shows it ended
    // early.
    EXPECT_EQ(waited, LProcessResult(1));
    EXPECT_LT(waitedMs, kLongMs);
    EXPECT_FALSE(wizard.IsWindowValid());
}

}  // namespace
