// Wizards in real windows, driven through the X server: which buttons each
// page shows, how Next and Back move over valid and invalid pages, and how
// the run ends.
#include "mac/dialogs/wizard.h"

#include <functional>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/dialog_gen_data.h"
#include "mac/dialogs/wizard_page.h"
#include "mac/dialogs/wizard_tab_view_impl.h"
#include "platform/runloop/timer.h"

namespace {

using Log = std::vector<std::string>;

// Runs LWizard with logging pages in real windows and clicks its buttons through the X server.
// Page appends its build, activate and deactivate entries, with its name, to a shared Log. Its
// valid, okAnswer and nextWhileBuilding fields let a test make it invalid, refuse OK or ask for
// Next while it is built. TestWizard counts the four navigation commands. WizardTest::Run runs the
// test's steps on a 200 ms timer, one per tick and only once that count has caught up with the
// presses made, so each step sees the result of the one before. The tests then compare the log and
// the shown buttons with the expected sequence.
class Page : public LWizardPage {
public:
    Page(const char* name, Log& log) : name_(name), log_(log) {}
    void InitDialog() override {
        log_.push_back("build " + name_);
        if (nextWhileBuilding) Next();
    }
    void Activate() override {
        log_.push_back("activate " + name_);
        if (onActivate) onActivate(*this);
    }
    void Deactivate() override { log_.push_back("deactivate " + name_); }
    bool IsPageValid() const override { return valid; }
    // Answering false keeps the wizard on this page when Next is pressed.
    bool CmOk() override { return okAnswer; }

    bool valid = true;
    bool okAnswer = true;
    bool nextWhileBuilding = false;
    std::function<void(Page&)> onActivate;

private:
    std::string name_;
    Log& log_;
};

// What the user sees of the button row.
struct Buttons {
    bool back, next, finish;
    // The defaulted comparison lets EXPECT_EQ compare whole button rows, and the printer below
    // names each flag when they differ.
    bool operator==(const Buttons&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Buttons& b) {
    return out << "back " << b.back << ", next " << b.next << ", finish " << b.finish;
}

// Counts the commands that reach it, so that a step can wait for the one
// before to have been handled.
class TestWizard : public LWizard {
public:
    void Command(int id, int notify) override {
        // Only the four navigation commands count, matching the presses Run waits for. Other
        // commands pass through without being counted.
        if (id == kCmdNext || id == kCmdBack || id == kCmdFinish || id == kCmdCancel) ++commands;
        LWizard::Command(id, notify);
    }
    int commands = 0;
};

class WizardTest : public GuiTest {
protected:
    // Runs the steps one after the other while the wizard runs, each once
    // the buttons pressed before have reached the wizard. A wizard still
    // open when the steps are done, or after the bound, is cancelled as a
    // failure.
    bool Run(TestWizard& wizard, std::vector<std::function<void()>> steps) {
        // Reset before the timers start, since Step reads this state from the first tick on.
        steps_ = std::move(steps);
        next_ = 0;
        pressed_ = 0;
        wizard_ = &wizard;
        stepper_.StartRepeating(200, [this] { Step(); });
        guard_.Start(15000, [this] {
            if (!wizard_->IsWindowValid()) return;
            ADD_FAILURE() << "the wizard was still open";
            wizard_->CloseCancel();
        });
        const bool ok = wizard.Open(nullptr, "Setup");
        stepper_.Cancel();
        guard_.Cancel();
        // After Open returns, every step must have run and every press must have reached Command.
        EXPECT_EQ(next_, steps_.size()) << "every step ran";
        EXPECT_EQ(wizard.commands, pressed_) << "every press arrived";
        return ok;
    }

    static Buttons Shown(LWizard& wizard) {
        return {wizard.IsControlVisible(LWizard::kCmdBack), wizard.IsControlVisible(LWizard::kCmdNext),
                wizard.IsControlVisible(LWizard::kCmdFinish)};
    }
    static int Current(LWizard& wizard) { return wizard.GetTabView()->getCurrentTab(); }
    void Press(LWizard& wizard, int id) {
        LNativeView* button = wizard.GetControlHandle(id);
        ASSERT_NE(button, nullptr);
        const LNativeRect f = button->frame();
        // Counted before the click, so Step waits until Command has seen this press.
        ++pressed_;
        Click(*button, f.size.width / 2, f.size.height / 2);
    }

private:
    void Step() {
        // Skips a tick while the window is not shown or a press is still on its way to Command.
        if (!wizard_->IsWindowValid() || !wizard_->IsWindowVisible() || wizard_->commands < pressed_) return;
        // Every step has run yet the wizard is still open, meaning the last step did not end it,
        // so it is cancelled as a failure.
        if (next_ >= steps_.size()) {
            stepper_.Cancel();
            ADD_FAILURE() << "the steps did not end the wizard";
            wizard_->CloseCancel();
            return;
        }
        // next_ advances before the step runs, so a step that ends the wizard is still counted.
        steps_[next_++]();
    }

    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
    int pressed_ = 0;
    TestWizard* wizard_ = nullptr;
    zephon::runloop::Timer stepper_, guard_;
};

TEST_F(WizardTest, AWizardOfOnePageShowsFinishOnlyAndFinishEndsWithOk) {
    Log log;
    Page only("only", log);
    TestWizard wizard;
    // The last argument true asks for the Help button, which the step checks for.
    wizard.AddPage(only, "Welcome", "One step", 200, 100, true);
    const bool ok = Run(wizard, {
        [&] {
            EXPECT_EQ(Shown(wizard), (Buttons{false, false, true}));
            EXPECT_TRUE(wizard.IsControlVisible(kCmdHelp)) << "the page asked for help";
            EXPECT_TRUE(wizard.IsControlVisible(kCmdCancel));
            Press(wizard, LWizard::kCmdFinish);
        },
    });
    EXPECT_TRUE(ok);
    // Finish deactivates the page before the wizard closes.
    EXPECT_EQ(log, (Log{"build only", "activate only", "deactivate only"}));
    EXPECT_FALSE(wizard.IsWindowValid());
    EXPECT_EQ(only.GetWindowHandle(), nullptr) << "the run's end destroyed the page's window";
}

TEST_F(WizardTest, TwoPagesGiveNextThenBackAndFinish) {
    Log log;
    Page first("first", log), second("second", log);
    TestWizard wizard;
    wizard.AddPageNoHelp(first, "First", "", 200, 100);
    wizard.AddPageNoHelp(second, "Second", "", 250, 80);
    const bool ok = Run(wizard, {
        [&] {
            EXPECT_EQ(Current(wizard), 0);
            EXPECT_EQ(Shown(wizard), (Buttons{false, true, false}));
            EXPECT_FALSE(wizard.IsControlVisible(kCmdHelp));
            Press(wizard, LWizard::kCmdNext);
        },
        [&] {
            EXPECT_EQ(Current(wizard), 1);
            EXPECT_EQ(Shown(wizard), (Buttons{true, false, true}));
            Press(wizard, LWizard::kCmdBack);
        },
        [&] {
            EXPECT_EQ(Current(wizard), 0);
            EXPECT_EQ(Shown(wizard), (Buttons{false, true, false}));
            Press(wizard, kCmdCancel);
        },
    });
    EXPECT_FALSE(ok) << "cancelled";
    EXPECT_EQ(log, (Log{"build first", "activate first", "deactivate first", "build second", "activate second",
                        "deactivate second", "activate first"}))
        << "each page is built once";
    // Width and height are each the largest taken separately, in dialog units: 250 from the second
    // page and 100 from the first.
    EXPECT_EQ(wizard.GetLargestPageWidth(), wizard.MapDialogUnitsToPixelsX(250));
    EXPECT_EQ(wizard.GetLargestPageHeight(), wizard.MapDialogUnitsToPixelsY(100));
}

TEST_F(WizardTest, NextSkipsInvalidPagesAndEndsWithOkAfterTheLastValidOne) {
    Log log;
    Page a("a", log), b("b", log), c("c", log), d("d", log);
    b.valid = false;
    d.valid = false;
    TestWizard wizard;
    // b and d are invalid, so Next from a goes to c, and Next from c has no valid page after it
    // and finishes.
    for (Page* page : {&a, &b, &c, &d}) wizard.AddPageNoHelp(*page, "Page", "", 200, 100);
    const bool ok = Run(wizard, {
        [&] {
            a.okAnswer = false;
            Press(wizard, LWizard::kCmdNext);
        },
        [&] {
            EXPECT_EQ(Current(wizard), 0) << "a page that refuses OK stays";
            a.okAnswer = true;
            Press(wizard, LWizard::kCmdNext);
        },
        [&] {
            EXPECT_EQ(Current(wizard), 2) << "the invalid page is skipped";
            EXPECT_EQ(Shown(wizard), (Buttons{true, true, false})) << "a page between keeps Back and Next";
            Press(wizard, LWizard::kCmdNext);
        },
    });
    EXPECT_TRUE(ok) << "Next on the last valid page ends the wizard with OK";
    // Invalid pages are never built, and the refused OK on a leaves no deactivate entry.
    EXPECT_EQ(log, (Log{"build a", "activate a", "deactivate a", "build c", "activate c", "deactivate c"}));
}

TEST_F(WizardTest, BackWithNoValidPageBeforeLeavesTheCurrentPageShown) {
    Log log;
    Page first("first", log), second("second", log);
    TestWizard wizard;
    wizard.AddPageNoHelp(first, "First", "", 200, 100);
    wizard.AddPageNoHelp(second, "Second", "", 200, 100);
    const bool ok = Run(wizard, {
        [&] { Press(wizard, LWizard::kCmdNext); },
        [&] {
            // Made invalid only after the move, so Back from the second page finds no valid page
            // before it.
            first.valid = false;
            Press(wizard, LWizard::kCmdBack);
        },
        [&] {
            EXPECT_EQ(Current(wizard), 1);
            EXPECT_TRUE(second.IsWindowVisible());
            Press(wizard, LWizard::kCmdFinish);
        },
    });
    EXPECT_TRUE(ok);
    // The refused Back deactivates the second page yet leaves it current, so Finish logs a second
    // deactivate.
    EXPECT_EQ(log, (Log{"build first", "activate first", "deactivate first", "build second", "activate second",
                        "deactivate second", "deactivate second"}))
        << "the page stays, deactivated, and Finish deactivates it again";
}

TEST_F(WizardTest, ANextAskedWhileThePageIsBuiltRunsOnceItIsSelected) {
    Log log;
    Page first("first", log), second("second", log);
    // first calls Next inside InitDialog. The request waits until the page is selected, so the
    // first step already finds page 1 current.
    first.nextWhileBuilding = true;
    TestWizard wizard;
    wizard.AddPageNoHelp(first, "First", "", 200, 100);
    wizard.AddPageNoHelp(second, "Second", "", 200, 100);
    const bool ok = Run(wizard, {
        [&] {
            EXPECT_EQ(Current(wizard), 1);
            EXPECT_FALSE(first.IsNextPending());
            Press(wizard, kCmdCancel);
        },
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(log, (Log{"build first", "activate first", "deactivate first", "build second", "activate second"}));
}

TEST_F(WizardTest, AFinishPageWhoseBackIsDisabledShowsNoBack) {
    Log log;
    Page first("first", log), last("last", log);
    // Disabling Back when this last page is activated leaves only Finish shown.
    last.onActivate = [](Page& page) { page.EnableGoBack(false); };
    TestWizard wizard;
    wizard.AddPageNoHelp(first, "First", "", 200, 100);
    wizard.AddPageNoHelp(last, "Last", "", 200, 100);
    const bool ok = Run(wizard, {
        [&] { Press(wizard, LWizard::kCmdNext); },
        [&] {
            EXPECT_EQ(Shown(wizard), (Buttons{false, false, true}));
            Press(wizard, LWizard::kCmdFinish);
        },
    });
    EXPECT_TRUE(ok);
}

TEST_F(WizardTest, APageShowsAndEnablesTheWizardsButtons) {
    // Shown and enabled, for Back, Next and Finish.
    struct State {
        bool backShown, backEnabled, nextShown, nextEnabled, finishShown, finishEnabled;
        bool operator==(const State&) const = default;
    };
    auto state = [](LWizard& w) {
        return State{w.IsControlVisible(LWizard::kCmdBack), w.IsControlEnabled(LWizard::kCmdBack),
                     w.IsControlVisible(LWizard::kCmdNext), w.IsControlEnabled(LWizard::kCmdNext),
                     w.IsControlVisible(LWizard::kCmdFinish), w.IsControlEnabled(LWizard::kCmdFinish)};
    };
    // Each expected row reads backShown, backEnabled, nextShown, nextEnabled, finishShown,
    // finishEnabled. For example, EnableFinishOnly hides Back and Next and shows Finish, and every
    // enabled flag stays true.
    const struct {
        const char* name;
        std::function<void(LWizardPage&)> apply;
        State expected;
    } cases[] = {
        {"nothing asked", [](LWizardPage&) {}, {true, true, true, true, false, true}},
        {"all disabled", [](LWizardPage& p) { p.DisableAllButtons(); }, {true, false, true, false, false, false}},
        {"Finish only", [](LWizardPage& p) { p.EnableFinishOnly(); }, {false, true, false, true, true, true}},
        {"no change of page", [](LWizardPage& p) { p.EnableChangePage(false); }, {true, true, true, false, false, true}},
        {"no going back", [](LWizardPage& p) { p.EnableGoBack(false); }, {true, false, true, true, false, true}},
        {"no Next", [](LWizardPage& p) { p.ShowNextButton(false); }, {true, true, false, true, false, true}},
    };
    Log log;
    // loose never joins a wizard, so the calls below run with no wizard to act on.
    Page loose("loose", log);
    loose.DisableAllButtons();  // no wizard: nothing
    loose.Next();
    Page first("first", log), middle("middle", log), last("last", log);
    TestWizard wizard;
    for (Page* page : {&first, &middle, &last}) wizard.AddPageNoHelp(*page, "Page", "", 200, 100);
    // The first step moves to the middle page, so each case acts on a page with a page both before
    // and after it.
    std::vector<std::function<void()>> steps = {[&] { Press(wizard, LWizard::kCmdNext); }};
    for (const auto& c : cases) {
        // c is captured by reference into cases, which lives until Run has returned.
        steps.push_back([&] {
            SCOPED_TRACE(c.name);
            // Each case starts from Back and Next shown and enabled, Finish
            // hidden and enabled.
            for (int id : {LWizard::kCmdBack, LWizard::kCmdNext}) {
                wizard.ShowControl(id, true);
                wizard.EnableControl(id, true);
            }
            wizard.FinishButtonShow(false);
            wizard.FinishButtonEnable(true);
            // Applied to middle, the current page, so its requests reach the wizard's buttons.
            c.apply(middle);
            EXPECT_EQ(state(wizard), c.expected);
        });
    }
    steps.push_back([&] {
        middle.SetFinishText("Done");
        middle.SetCancelText("Stop");
        char text[260];
        EXPECT_STREQ(wizard.GetButtonText(LWizard::kCmdFinish, text), "Done");
        EXPECT_STREQ(wizard.GetButtonText(kCmdCancel, text), "Stop");
        // Hiding Cancel is checked at once. NextOrFinish then moves on, because middle is not the
        // last page.
        middle.ShowAndEnableCancelButton(false);
        EXPECT_FALSE(wizard.IsControlVisible(kCmdCancel));
        middle.NextOrFinish();
    });
    steps.push_back([&] {
        EXPECT_EQ(Current(wizard), 2) << "the middle page has Next";
        last.NextOrFinish();
    });
    EXPECT_TRUE(Run(wizard, std::move(steps))) << "the last page has Finish";
}

// A page's layout as a dialog's code generates it.
constexpr int kTemplateText = 7;
// A generator in the form LDialogGenData calls. It adds the text control, and adds OK and Cancel
// only when asked to build a dialog.
void DlgGendlgTESTPAGE(LDialog& dialog, int x, int y, bool asDialog) {
    LDialogGenData::InitTheme(dialog);
    dialog.AddStatic(kTemplateText, "From the template", LStaticFlags(), x + 10, y + 10, 200, 20);
    if (asDialog) dialog.AddOkCancel();
}

TEST_F(WizardTest, APageFromATemplateIsBuiltByItsGeneratorWithoutButtons) {
    Log log;
    Page plain("plain", log), generated("generated", log);
    TestWizard wizard;
    wizard.AddPageNoHelp(plain, "Plain", "", 100, 50);
    wizard.AddPage(generated, LDialogGenData("", 320, 140, DlgGendlgTESTPAGE, false), "Generated", "", true);
    EXPECT_EQ(wizard.GetLargestPageWidth(), wizard.GetPixelsFromLogicalPoints(320)) << "points, not dialog units";
    EXPECT_EQ(wizard.GetLargestPageHeight(), wizard.GetPixelsFromLogicalPoints(140));
    EXPECT_EQ(generated.GetWindowHandle(), nullptr) << "built only when first shown";
    const bool ok = Run(wizard, {
        [&] { Press(wizard, LWizard::kCmdNext); },
        [&] {
            EXPECT_TRUE(generated.IsLxaGenerated());
            EXPECT_TRUE(generated.IsControlValid(kTemplateText));
            EXPECT_FALSE(generated.IsControlValid(kCmdOk)) << "a page has no standard buttons";
            EXPECT_TRUE(wizard.IsControlVisible(kCmdHelp));
            Press(wizard, LWizard::kCmdFinish);
        },
    });
    EXPECT_TRUE(ok);
}

}  // namespace
