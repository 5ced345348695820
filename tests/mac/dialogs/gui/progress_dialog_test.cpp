// Progress runs in real windows: jobs that wait on signals set by worker
// threads, Cancel clicked through the X server, the dialog's lines and bar,
// its parent, the modal session shared by interfaces of one window, and the
// menu bar around the session. Every wait is bounded.
#include "mac/dialogs/progress_dialog.h"

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <thread>

#include "gui_fixture.h"
#include "library/system/threads/tick_count.h"
#include "mac/dialogs/process_dialog.h"
#include "mac/dialogs/process_dialog_run_interface.h"
#include "mac/shell/application.h"
#include "mac/shell/native_application.h"
#include "platform/runloop/main_queue.h"
#include "platform/runloop/timer.h"
#include "platform/ui/dialogs/alert.h"
#include "test_window.h"

namespace {

// A bound far above any wait that should end early.
constexpr unsigned kLongMs = 8000;

// The job's data: what the job does, and what the test looks at afterwards.
struct Job {
    // The job's work, handed the running dialog; the tests expect ProcessRunAsDialog to return
    // whatever this returns, so 0, 1 or 2 here becomes the run's result.
    std::function<LProcessResult(LProgressDialog&)> body;
    // Incremented once per call of Process; a test where no dialog may appear checks that it stays
    // 0.
    int runs = 0;
};

// Counts the run, then gives the body the interface as an LProgressDialog; if the cast fails, the
// expectation fails and 2 is returned without running the body.
LProcessResult Process(LProcessInterface& process, Job& job) {
    ++job.runs;
    auto* dialog = dynamic_cast<LProgressDialog*>(&process);
    EXPECT_NE(dialog, nullptr);
    return dialog != nullptr ? job.body(*dialog) : LProcessResult(2);
}

// True only when a platform window exists and its GTK widget is mapped; the null check comes
// first, so a window not yet made reads as not shown.
bool IsShown(const LMacWindow& window) {
    return window.GetPlatformWindow() != nullptr &&
           gtk_widget_get_mapped(GTK_WIDGET(window.GetPlatformWindow()->platform().native()));
}

// Reads GTK's modal flag on the native window, which the modal session sets and clears; a window
// without a platform window counts as not modal.
bool IsGtkModal(const LMacWindow& window) {
    return window.GetPlatformWindow() != nullptr &&
           gtk_window_get_modal(GTK_WINDOW(window.GetPlatformWindow()->platform().native()));
}

// Counts what the modal session asks of the menu bar.
class CountingMenu : public LNativeMainMenu {
public:
    // Takes no key equivalent, so the counting menu only observes the session.
    bool performKeyEquivalent(const LNativeEvent&) override { return false; }
    void DisableMenus() override { ++disables; }
    void EnableMenus() override { ++enables; }
    // Disables not yet matched by enables: 1 while one session runs, 2 with two sessions on one
    // window, 0 once every disable has been undone.
    int Nesting() const { return disables - enables; }
    int disables = 0, enables = 0;
};

class ProgressDialogTest : public GuiTest {
protected:
    // Tests install a CountingMenu that lives on their stack, so the application's main menu is
    // cleared here before that object is gone.
    void TearDown() override {
        LNativeApplication::Shared().setMainMenu(nullptr);
        GuiTest::TearDown();
    }
    // Clicks the dialog's Cancel button through the X server.
    static void ClickCancel(LMacWindow& dialog) {
        // ASSERT_NE returns from this void helper at once when the dialog has no Cancel control.
        LNativeView* button = dialog.GetControlHandle(kCmdCancel);
        ASSERT_NE(button, nullptr);
        const LNativeRect f = button->frame();
        // Clicks the centre in the button's own coordinates; for example, a 80x24 frame is clicked
        // at (40, 12).
        Click(*button, f.size.width / 2, f.size.height / 2);
    }
    // Waits in the dialog until it is on screen (the window manager maps it).
    static void WaitShown(LProgressDialog& dialog) {
        // Processes the dialog's events 20 ms at a time until it is mapped or kLongMs has passed,
        // then processes 100 ms more before any input is sent.
        const uint32_t start = LGetTickCountMS();
        while (!IsShown(dialog) && LGetTickCountMS() - start < kLongMs) dialog.ProcessWait(20);
        ASSERT_TRUE(IsShown(dialog));
        dialog.ProcessWait(100);
    }
};

TEST_F(ProgressDialogTest, AJobWaitingOnASignalThatAWorkerSetsReturnsZero) {
    LSignalObject signal;
    std::thread worker;
    Job job;
    LProcessResult waited = LProcessResult(2);
    job.body = [&](LProgressDialog& dialog) {
        EXPECT_TRUE(dialog.IsModalSessionRunning());
        // The signal is set from another thread after 150 ms, so the dialog's wait must be woken
        // from outside the main thread.
        worker = std::thread([&signal] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            signal.Signal();
        });
        // A wait that sees its signal before the bound returns 0; the value is kept for the check
        // made after the dialog is gone.
        waited = dialog.ProcessWaitSignal(signal, kLongMs);
        return waited;
    };
    const uint32_t start = LGetTickCountMS();
    EXPECT_EQ(ProcessRunAsDialog(nullptr, "Waiting", job), LProcessResult(0));
    // Ending well under kLongMs shows the signal, not the time-out, ended the wait.
    EXPECT_LT(LGetTickCountMS() - start, kLongMs) << "the descriptor woke the wait";
    // The worker holds the signal by reference, so it is joined here while the signal still
    // exists.
    worker.join();
    EXPECT_EQ(job.runs, 1);
    EXPECT_EQ(waited, LProcessResult(0));
}

TEST_F(ProgressDialogTest, TheGroupWaitWakesOnAnyMemberAndTimesOutOtherwise) {
    LSignalObject first, second;
    LSignalObjectGroup group;
    group.Add(first);
    group.Add(second);
    LSignalObjectGroup empty;
    std::thread worker;
    Job job;
    job.body = [&](LProgressDialog& dialog) {
        // Neither member is set, so the 50 ms wait ends with 2, the time-out result.
        EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(group, 50), LProcessResult(2));
        // A group with no members gives the same time-out result, 2.
        EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(empty, 50), LProcessResult(2));
        // A member waited on alone, with nothing set, also ends with 2.
        EXPECT_EQ(dialog.ProcessWaitSignal(first, 50), LProcessResult(2));
        worker = std::thread([&second] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            second.Signal();
        });
        // Only the second member is set, after 100 ms; that alone wakes the group wait with 0.
        return dialog.ProcessWaitSignalObjectGroup(group, kLongMs);
    };
    EXPECT_EQ(ProcessRunAsDialog(nullptr, "Group", job), LProcessResult(0));
    worker.join();
}

TEST_F(ProgressDialogTest, CancelIsDisabledAtOnceAndTheJobThatSeesItReturnsOne) {
    // The Cancel button, and Escape, which stands for it in a modal window.
    for (bool escape : {false, true}) {
        // Each pass runs its own dialog, and the trace names which input was used.
        SCOPED_TRACE(escape ? "escape" : "click");
        Job job;
        bool validAfterCancel = false;
        bool cancelEnabledAfterCancel = true;
        uint32_t waitedMs = 0;
        job.body = [&](LProgressDialog& dialog) {
            // Input is sent only once the dialog is mapped, or the key or click could reach no
            // window.
            WaitShown(dialog);
            EXPECT_TRUE(dialog.IsControlEnabled(kCmdCancel));
            if (escape)
                Type(GDK_KEY_Escape);
            else
                ClickCancel(dialog);
            const uint32_t start = LGetTickCountMS();
            // The Cancel input is handled inside this wait, which then ends with 1 well before its
            // bound.
            const LProcessResult result = dialog.ProcessWait(kLongMs);
            waitedMs = LGetTickCountMS() - start;
            EXPECT_EQ(result, LProcessResult(1));
            EXPECT_TRUE(dialog.IsToStop());
            // Cancel only asks: the dialog stays until the job returns.
            validAfterCancel = dialog.IsWindowValid() && IsShown(dialog);
            // Read inside the job, while the dialog still exists; the test expects Cancel to be
            // disabled once it has been used.
            cancelEnabledAfterCancel = dialog.IsControlEnabled(kCmdCancel);
            // A stop already asked ends every wait before anything else,
            // even with its signal set.
            LSignalObject set;
            set.Signal();
            EXPECT_EQ(dialog.ProcessWaitSignal(set, kLongMs), LProcessResult(1));
            // Returning the stop result makes ProcessRunAsDialog yield 1.
            return result;
        };
        EXPECT_EQ(ProcessRunAsDialog(nullptr, "Cancel me", job), LProcessResult(1));
        EXPECT_LT(waitedMs, kLongMs);
        EXPECT_TRUE(validAfterCancel);
        EXPECT_FALSE(cancelEnabledAfterCancel);
    }
}

TEST_F(ProgressDialogTest, ACancelDuringAnyWaitEndsItWithOne) {
    LSignalObject never;
    LSignalObjectGroup group;
    group.Add(never);
    // Each case names one kind of wait; the same Cancel must end each with 1.
    const struct {
        const char* name;
        std::function<LProcessResult(LProgressDialog&)> wait;
    } cases[] = {
        {"signal", [&](LProgressDialog& d) { return d.ProcessWaitSignal(never, kLongMs); }},
        {"group", [&](LProgressDialog& d) { return d.ProcessWaitSignalObjectGroup(group, kLongMs); }},
        {"signal forever", [&](LProgressDialog& d) { return d.ProcessWaitSignalForever(never); }},
        {"group forever", [&](LProgressDialog& d) { return d.ProcessWaitSignalObjectGroupForever(group); }},
        {"until stopped", [&](LProgressDialog& d) { return d.ProcessWaitUntilStopped(); }},
    };
    // Each case gets a new dialog and job, so a stop from one case cannot carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Job job;
        // The guard is a runloop timer, so it fires from inside whichever wait is running.
        zephon::runloop::Timer guard;
        job.body = [&](LProgressDialog& dialog) {
            WaitShown(dialog);
            // The bound of the waits without a time-out: a stop as Cancel's.
            guard.Start(kLongMs, [&dialog] {
                // Closing the dialog ends even the waits with no time-out, so a failing case
                // cannot hang the run.
                ADD_FAILURE() << "Cancel did not end the wait";
                dialog.Close();
            });
            // The click is sent before the wait begins; every case must still return 1.
            ClickCancel(dialog);
            return c.wait(dialog);
        };
        // Every case ends the run with 1, the result of the stop.
        EXPECT_EQ(ProcessRunAsDialog(nullptr, "Cancel the wait", job), LProcessResult(1));
    }
}

TEST_F(ProgressDialogTest, AZeroWaitReturnsZeroAfterOneTurnAndASetSignalWithoutSleeping) {
    Job job;
    job.body = [&](LProgressDialog& dialog) {
        // Work handed to the main thread runs in the session's one turn.
        bool ran = false;
        // The closure is queued for the main thread; ProcessWait(0) runs one turn of the loop, and
        // the test expects the closure to have run during that turn.
        zephon::runloop::PostToMainThread([&ran] { ran = true; });
        EXPECT_EQ(dialog.ProcessWait(0), LProcessResult(0));
        EXPECT_TRUE(ran);
        LSignalObject set;
        set.Signal();
        const uint32_t start = LGetTickCountMS();
        // A signal that is already set ends the wait with 0 at once; the group wait below does the
        // same, and both together must take under 1000 ms.
        EXPECT_EQ(dialog.ProcessWaitSignal(set, kLongMs), LProcessResult(0));
        LSignalObjectGroup group;
        group.Add(set);
        EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(group, kLongMs), LProcessResult(0));
        EXPECT_LT(LGetTickCountMS() - start, 1000u) << "a set signal must not sleep";
        // A plain wait lasts its time.
        const uint32_t waitStart = LGetTickCountMS();
        EXPECT_EQ(dialog.ProcessWait(60), LProcessResult(0));
        // With no stop and nothing to wait on, ProcessWait(60) returns 0 and lasts at least the 60
        // ms asked.
        EXPECT_GE(LGetTickCountMS() - waitStart, 60u);
        return LProcessResult(0);
    };
    EXPECT_EQ(ProcessRunAsDialog(nullptr, "Turns", job), LProcessResult(0));
}

TEST_F(ProgressDialogTest, AParentThatForbidsModalDialogsGetsNoDialogAndResultTwo) {
    RecordingWindow parent;
    ShowAt(parent, 40, 40, 400, 300);
    // With modal dialogs forbidden on the parent, the run must refuse to start.
    parent.ModalDialogsPrevent();
    const size_t windows = LNativeApplication::Shared().windows().size();
    Job job;
    job.body = [](LProgressDialog&) { return LProcessResult(0); };
    // The result is 2, the job never runs, and the window count is unchanged.
    EXPECT_EQ(ProcessRunAsDialog(parent.GetWindowHandle(), "Forbidden", job), LProcessResult(2));
    EXPECT_EQ(job.runs, 0);
    EXPECT_EQ(LNativeApplication::Shared().windows().size(), windows) << "nothing is shown";
    // Restores the parent's setting before closing it.
    parent.ModalDialogsAllow();
    parent.Close();
}

TEST_F(ProgressDialogTest, TheDialogStandsOverItsParentAsAChildWhileTheJobRuns) {
    RecordingWindow parent;
    ShowAt(parent, 40, 40, 600, 400);
    ASSERT_TRUE(parent.IsInitDialogCalled());
    Job job;
    job.body = [&](LProgressDialog& dialog) {
        WaitShown(dialog);
        // The given parent is kept both as the dialog's parent and as the platform window's
        // parent.
        EXPECT_EQ(dialog.GetParentWindow(), &parent);
        EXPECT_EQ(dialog.GetPlatformWindow()->parentWindow(), parent.GetPlatformWindow());
        EXPECT_TRUE(IsGtkModal(dialog));
        EXPECT_EQ(LApplication::GetFrontMostModalWindow(), dialog.GetWindowHandle());
        const LNativeRect p = parent.GetPlatformWindow()->frame();
        const LNativeRect d = dialog.GetPlatformWindow()->frame();
        // The dialog is centred horizontally over its parent within 1 px; for example, a parent at
        // x 40 and 600 wide centres on 340, so a 300-wide dialog sits at x 190.
        EXPECT_NEAR(d.origin.x + d.size.width / 2, p.origin.x + p.size.width / 2, 1.0);
        return LProcessResult(0);
    };
    EXPECT_EQ(ProcessRunAsDialog(parent.GetWindowHandle(), "Child", job), LProcessResult(0));
    // Once the run returns, the parent has no child windows left and no modal window remains in
    // front.
    EXPECT_TRUE(parent.GetPlatformWindow()->childWindows().empty());
    EXPECT_EQ(LApplication::GetFrontMostModalWindow(), nullptr);
    parent.Close();
}

TEST_F(ProgressDialogTest, WithoutAParentTheFrontMostModalWindowIsTheParent) {
    Job outer, inner;
    LProgressDialog* outerDialog = nullptr;
    inner.body = [&](LProgressDialog& dialog) {
        // The inner run is given no parent, so it takes the outer dialog, the front-most modal
        // window at that moment.
        EXPECT_EQ(dialog.GetParentWindow(), outerDialog);
        EXPECT_EQ(LApplication::GetFrontMostModalWindow(), dialog.GetWindowHandle());
        return LProcessResult(0);
    };
    outer.body = [&](LProgressDialog& dialog) {
        outerDialog = &dialog;
        // The outer job returns the inner run's result, so 0 from the inner run becomes the outer
        // result.
        return ProcessRunAsDialog(nullptr, "Inner", inner);
    };
    EXPECT_EQ(ProcessRunAsDialog(nullptr, "Outer", outer), LProcessResult(0));
    EXPECT_EQ(inner.runs, 1);
}

TEST_F(ProgressDialogTest, TheDialogHasItsLinesBarIconAndCancelAtTheirSize) {
    Job job;
    job.body = [&](LProgressDialog& dialog) {
        int width = 0, height = 0;
        dialog.GetClientSize(width, height);
        // The client width is exactly 55 character units; the height below may differ by up to
        // Scale() - 1 pixels, which is 0 at scale 1 and 1 at scale 2.
        EXPECT_EQ(width, dialog.MapCharacterUnitsToPixelsX(55.0f));
        // The window system sizes in points: a half point rounds.
        EXPECT_NEAR(height, dialog.MapCharacterUnitsToPixelsY(7.5f), Scale() - 1);
        EXPECT_EQ(dialog.GetCaptionText(), "Lines");
        for (int id : {110, 101, 102, 104, kCmdCancel}) EXPECT_TRUE(dialog.IsControlValid(id)) << id;
        EXPECT_FALSE(dialog.IsControlValid(106));
        int x0, y0, w0, h0, x1, y1, w1, h1, xb, yb, wb, hb;
        EXPECT_TRUE(dialog.GetControlPixels(101, x0, y0, w0, h0));
        EXPECT_TRUE(dialog.GetControlPixels(102, x1, y1, w1, h1));
        EXPECT_TRUE(dialog.GetControlPixels(104, xb, yb, wb, hb));
        EXPECT_EQ(x0, x1);
        // The second line sits directly under the first, one text height lower and at the same x.
        EXPECT_EQ(y1, y0 + dialog.GetTextHeightPixels());
        // The bar lies below the second line and ends inside the client width.
        EXPECT_GT(yb, y1);
        EXPECT_LE(xb + wb, width);

        const struct {
            int line;
            int id;  // 0: no line changes
        } cases[] = {{0, 101}, {1, 102}, {2, 0}, {-1, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            // Both lines are cleared before each case, so text left from an earlier case cannot
            // satisfy a check.
            dialog.SetStatus("", 0);
            dialog.SetStatus("", 1);
            dialog.SetStatus("status text", c.line);
            char first[260], second[260];
            dialog.GetStaticText(101, first);
            dialog.GetStaticText(102, second);
            EXPECT_STREQ(first, c.id == 101 ? "status text" : "");
            EXPECT_STREQ(second, c.id == 102 ? "status text" : "");
            if (c.id != 0) {
                // A line that was written is also enabled.
                EXPECT_TRUE(dialog.IsControlEnabled(c.id));
            }
        }
        // The bar calls only run inside a live dialog; nothing about the bar is checked.
        dialog.SetProgress(0.5);
        dialog.SetProgressIndeterminateOn();
        dialog.SetProgressIndeterminateOff();
        return LProcessResult(0);
    };
    EXPECT_EQ(ProcessRunAsDialog(nullptr, "Lines", job), LProcessResult(0));
}

// The open step with the third line, which no dialog of the system uses.
class ThreeLineDialog : public LProgressDialog {
public:
    ThreeLineDialog() : LProgressDialog("Three") {}
    bool OpenThree() {
        // Opens with true and no parent; the test then expects the third line, 106, to exist.
        if (!_Open(nullptr, true)) return false;
        OpenModalWindow();
        return true;
    }
    // MainFunction only returns true; the test drives the dialog itself.
    bool MainFunction() override { return true; }
};

TEST_F(ProgressDialogTest, AThirdLineMakesTheDialogTallerBelowTheBar) {
    ThreeLineDialog dialog;
    ASSERT_TRUE(dialog.OpenThree());
    int width = 0, height = 0;
    dialog.GetClientSize(width, height);
    // The height is the two-line height plus one spacer and one more text line, within the same
    // rounding as before.
    EXPECT_NEAR(height,
                dialog.MapCharacterUnitsToPixelsY(7.5f) + dialog.GetSpacerHeightPixels() + dialog.GetTextHeightPixels(),
                Scale() - 1);
    int xb, yb, wb, hb, x2, y2, w2, h2;
    ASSERT_TRUE(dialog.GetControlPixels(104, xb, yb, wb, hb));
    ASSERT_TRUE(dialog.GetControlPixels(106, x2, y2, w2, h2));
    // The third line starts at or below the bottom edge of the bar.
    EXPECT_GE(y2, yb + hb);
    // DirectClose clears the window handle, and a closed dialog reports a stop.
    dialog.DirectClose(nullptr);
    EXPECT_EQ(dialog.GetWindowHandle(), nullptr);
    EXPECT_TRUE(dialog.IsToStop()) << "a closed dialog reports stop";
}

TEST_F(ProgressDialogTest, TheRunInterfaceClosesAtOnceOnCancelAndTheWorkSeesTheStop) {
    CountingMenu menu;
    LNativeApplication::Shared().setMainMenu(&menu);
    {
        LProcessDialogRunInterface run("Own work", nullptr);
        ASSERT_TRUE(run.IsWindowValid());
        // Making the run interface already begins its session, so the menu bar is disabled once.
        EXPECT_EQ(menu.Nesting(), 1);
        EXPECT_FALSE(run.IsToStop());
        run.SetStatus("working", 0);
        // WaitShown takes an LProgressDialog, so the same bounded loop is written out here for the
        // run interface.
        const uint32_t start = LGetTickCountMS();
        while (!IsShown(run) && LGetTickCountMS() - start < kLongMs) run.ProcessWait(20);
        run.ProcessWait(100);
        ClickCancel(run);
        EXPECT_EQ(run.ProcessWait(kLongMs), LProcessResult(1));
        // Unlike LProgressDialog, this interface's window is gone as soon as the wait returns with
        // 1, and the menu bar is enabled again.
        EXPECT_EQ(run.GetWindowHandle(), nullptr) << "Cancel closes the window at once";
        EXPECT_EQ(menu.Nesting(), 0);
        EXPECT_TRUE(run.IsToStop());
    }
    // After destruction, only one disable was ever made and it was undone once: disables 1,
    // enables 1.
    EXPECT_EQ(menu.Nesting(), 0);
    EXPECT_EQ(menu.disables, 1);
}

TEST_F(ProgressDialogTest, SetErrorShowsAContinueAlertCaptionedWithTheDialog) {
    Job job;
    std::string button;
    zephon::runloop::Timer poll, guard;
    // Polls every 50 ms until an alert is mapped, then records the label of the button for
    // response 1 and answers with response 1.
    std::function<void()> answer = [&] {
        auto* alert = static_cast<GtkWidget*>(zephon::ui::RunningAlertWindow());
        if (alert == nullptr || !gtk_widget_get_mapped(alert)) {
            // Re-arms the same timer from inside its own callback until the alert appears.
            poll.Start(50, answer);
            return;
        }
        GtkWidget* first = gtk_dialog_get_widget_for_response(GTK_DIALOG(alert), 1);
        if (first != nullptr && GTK_IS_BUTTON(first)) button = gtk_button_get_label(GTK_BUTTON(first));
        gtk_dialog_response(GTK_DIALOG(alert), 1);
    };
    job.body = [&](LProgressDialog& dialog) {
        poll.Start(50, answer);
        // If an alert is still running after kLongMs, the failure is recorded and the alert is
        // dismissed, so the test cannot hang.
        guard.Start(kLongMs, [] {
            if (auto* alert = static_cast<GtkWidget*>(zephon::ui::RunningAlertWindow())) {
                ADD_FAILURE() << "the alert was not answered";
                gtk_dialog_response(GTK_DIALOG(alert), GTK_RESPONSE_DELETE_EVENT);
            }
        });
        // The timers started above answer the alert while SetError is running.
        dialog.SetError("It went wrong");
        return LProcessResult(2);
    };
    EXPECT_EQ(ProcessRunAsDialog(nullptr, "Errors", job), LProcessResult(2));
    // The button with response 1 is labelled Continue.
    EXPECT_EQ(button, "Continue");
}

// A bare window for the interface's own tests.
class SessionTest : public ProgressDialogTest {};

TEST_F(SessionTest, InterfacesOfOneWindowShareItsSessionUntilTheLastStops) {
    RecordingWindow window;
    ShowAt(window, 60, 60, 300, 200);
    CountingMenu menu;
    LNativeApplication::Shared().setMainMenu(&menu);
    // Two interfaces on one window share a single modal session.
    LMacProcessInterfaceModal first(&window), second(&window);
    first.ModalSessionBegin();
    EXPECT_FALSE(first.IsToStop());
    EXPECT_TRUE(IsGtkModal(window));
    EXPECT_EQ(LApplication::GetFrontMostModalWindow(), window.GetWindowHandle());
    second.ModalSessionBegin();
    EXPECT_TRUE(second.IsModalSessionRunning());
    // Each begin disables the menu bar once, so the nesting reaches 2.
    EXPECT_EQ(menu.Nesting(), 2);
    first.ModalSessionStop();
    // Stopping the first marks only the first as stopped; the window stays modal for the second.
    EXPECT_TRUE(first.IsToStop());
    EXPECT_FALSE(second.IsToStop()) << "the other interface's session runs on";
    EXPECT_TRUE(IsGtkModal(window));
    // The second interface's session still runs turns and returns 0.
    EXPECT_EQ(second.ProcessWait(0), LProcessResult(0));
    second.ModalSessionStop();
    // Only the last stop clears modality, the front-most modal window and the menu nesting.
    EXPECT_FALSE(IsGtkModal(window));
    EXPECT_EQ(LApplication::GetFrontMostModalWindow(), nullptr);
    EXPECT_EQ(menu.Nesting(), 0);
    // Begun again after the end: a session of its own.
    second.ModalSessionBegin();
    EXPECT_TRUE(IsGtkModal(window));
    second.ModalSessionStop();
    EXPECT_FALSE(IsGtkModal(window));
    window.Close();
}

TEST_F(SessionTest, EveryDisablingOfTheMenuBarIsUndoneExactlyOnce) {
    RecordingWindow window;
    ShowAt(window, 60, 60, 300, 200);
    CountingMenu menu;
    LNativeApplication::Shared().setMainMenu(&menu);
    LMacProcessInterfaceModal modal(&window);
    // A stop with no session running leaves the menu bar alone.
    modal.ModalSessionStop();
    EXPECT_EQ(menu.enables, 0) << "a stop without a session has nothing to undo";
    modal.ModalSessionBegin();
    // A second begin on the same interface disables nothing more, and a second stop enables
    // nothing more.
    modal.ModalSessionBegin();
    EXPECT_EQ(menu.Nesting(), 1);
    modal.ModalSessionStop();
    modal.ModalSessionStop();
    EXPECT_EQ(menu.Nesting(), 0);
    {
        // This interface is destroyed with its session still running.
        LMacProcessInterfaceModal dropped(&window);
        dropped.ModalSessionBegin();
        EXPECT_EQ(menu.Nesting(), 1);
    }
    EXPECT_EQ(menu.Nesting(), 0) << "the destructor stops a running session";
    EXPECT_FALSE(IsGtkModal(window));
    window.Close();
}

TEST_F(SessionTest, WithoutAWindowInAToplevelTheWorkStopsAtItsFirstCheck) {
    LMacProcessInterfaceModal none(nullptr);
    none.ModalSessionBegin();
    // With no window, beginning the session marks the stop at once.
    EXPECT_TRUE(none.IsToStop());
    // So a long wait returns 1 instead of waiting out its bound.
    EXPECT_EQ(none.ProcessWait(kLongMs), LProcessResult(1));
    RecordingWindow never;  // no platform window made
    LMacProcessInterfaceModal unmade(&never);
    unmade.ModalSessionBegin();
    // A window whose platform window was never made is treated like no window.
    EXPECT_TRUE(unmade.IsToStop());
}

TEST_F(SessionTest, AWindowThatGoesAwayDuringTheSessionStopsTheWork) {
    RecordingWindow window;
    ShowAt(window, 60, 60, 300, 200);
    LMacProcessInterfaceModal modal(&window);
    modal.ModalSessionBegin();
    EXPECT_FALSE(modal.IsToStop());
    // The posted Cancel is handled inside the wait, which closes the window and ends the wait with
    // 1.
    window.PostCommand(kCmdCancel);
    EXPECT_EQ(modal.ProcessWait(kLongMs), LProcessResult(1));
    EXPECT_FALSE(window.IsWindowValid());
    // The session is still stopped after its window has gone.
    modal.ModalSessionStop();
}

}  // namespace
