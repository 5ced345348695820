// Alerts in real windows, answered through the X server: results by button,
// the check box, the parent, the styles of the one-call functions.
#include "mac/dialogs/alert.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "gui_fixture.h"
#include "mac/dialogs/alert_with_button_text.h"
#include "mac/dialogs/alert_with_button_text_and_check_box.h"
#include "platform/runloop/timer.h"
#include "platform/ui/dialogs/alert.h"
#include "test_window.h"

namespace {

// Null while no alert is running; the polls below read null as "not shown yet" before the answer
// and as "already ended" after it.
GtkWidget* RunningAlert() { return static_cast<GtkWidget*>(zephon::ui::RunningAlertWindow()); }

// Depth-first search that returns the first check button under the widget, the widget itself
// included; the loop stops at the first hit, and only the child list is freed, not the children.
GtkWidget* FindCheckButton(GtkWidget* widget) {
    if (GTK_IS_CHECK_BUTTON(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* l = children; l != nullptr && found == nullptr; l = l->next) found = FindCheckButton(GTK_WIDGET(l->data));
    g_list_free(children);
    return found;
}

// The display calls block until the alert is answered, so each test calls WhenShown first; its
// timers then fire while the alert's own loop runs.
class AlertTest : public GuiTest {
protected:
    // Once the alert runs and is drawn: what the test looks at, then the
    // user's answer.
    void WhenShown(std::function<void(GtkWidget*)> look, std::function<void(GtkWidget*)> answer) {
        // Kept as members so the timer callbacks can still reach them after WhenShown returns;
        // each call replaces the previous case's pair.
        look_ = std::move(look);
        answer_ = std::move(answer);
        // Must be started before the display call, because that call does not return until an
        // answer arrives.
        Poll();
    }
    // Positions count from 0 and response ids from 1, so ClickButton(dialog, 2) clicks the widget
    // for response 3.
    static void ClickButton(GtkWidget* alert, int position) {
        ClickWidgetCentre(gtk_dialog_get_widget_for_response(GTK_DIALOG(alert), position + 1));
    }
    // Types the key into whatever has focus rather than into a given widget, so the alert must
    // already be on screen.
    static void PressEscape() { Type(GDK_KEY_Escape); }

private:
    // Retries every 50 ms until an alert exists and is mapped, runs the look at once, and answers
    // 200 ms later.
    void Poll() {
        timer_.Start(50, [this] {
            GtkWidget* alert = RunningAlert();
            // Before mapping there is nothing on screen to read or click, so the poll keeps
            // waiting.
            if (alert == nullptr || !gtk_widget_get_mapped(alert)) {
                Poll();
                return;
            }
            if (look_) look_(alert);
            timer_.Start(200, [this] {
                GtkWidget* running = RunningAlert();
                // The alert already ended during the pause, for example through the look's own
                // click, so there is nothing left to answer.
                if (running == nullptr) return;
                answer_(running);
                // A bound on the wait: an answer that did not arrive ends the
                // run as a failure of the test, not a hang.
                guard_.Start(5000, [running] {
                    // The guard compares against the very alert that was answered, so it only ends
                    // a run that ignored the answer.
                    if (RunningAlert() == running) {
                        ADD_FAILURE() << "the alert did not take the answer";
                        gtk_dialog_response(GTK_DIALOG(running), GTK_RESPONSE_DELETE_EVENT);
                    }
                });
            });
        });
    }
    // timer_ carries both the poll and the answer delay, each Start replacing the last; guard_ is
    // separate so that arming it does not cancel those.
    zephon::runloop::Timer timer_, guard_;
    std::function<void(GtkWidget*)> look_, answer_;
};

TEST_F(AlertTest, ButtonsAnswerByTheirPlaceAndEveryOtherEndIsTheSecond) {
    const struct {
        const char* name;
        const char *second, *third;
        int press;  // position clicked; -1 Escape
        int buttons, result;
    } cases[] = {
        {"one button", "", "", 0, 1, 1},
        {"first of three", "No", "Other", 0, 3, 1},
        {"second of three", "No", "Other", 1, 3, 2},
        {"third of three", "No", "Other", 2, 3, 3},
        {"a third text standing second", "", "Other", 1, 2, 2},
        {"Escape", "No", "Other", -1, 3, 2},
    };
    // Each case builds a fresh LAlert, so texts from an earlier case never carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LAlert alert(nullptr, "The text", "The caption");
        alert.SetYes("Yes");
        alert.SetNo(c.second);
        alert.SetOther(c.third);
        int buttons = 0;
        WhenShown(
            [&](GtkWidget* dialog) {
                // Counts response ids 1 to 3 that have a widget; an empty text adds no button,
                // which is why "one button" expects 1.
                for (int i = 1; i <= 3; ++i) buttons += gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), i) != nullptr;
            },
            [&](GtkWidget* dialog) {
                if (c.press < 0) {
                    PressEscape();
                } else {
                    ClickButton(dialog, c.press);
                }
            });
        // The result is the clicked position plus one; Escape answers 2 whichever buttons exist.
        EXPECT_EQ(alert._Run(), c.result);
        EXPECT_EQ(buttons, c.buttons);
    }
}

// Cancel is passed last but stands at response 2, so press 1 answers 2, while "Don't save", at
// response 3, answers 3.
TEST_F(AlertTest, YesNoCancelPutsCancelSecondAndAnswersItWith2) {
    const struct {
        int press, result;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        std::string second;
        WhenShown(
            [&](GtkWidget* dialog) {
                // The label of the response-2 widget, read while the alert is on screen.
                second = gtk_button_get_label(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), 2)));
            },
            [&](GtkWidget* dialog) { ClickButton(dialog, c.press); });
        EXPECT_EQ(LAlertWithButtonText::DisplayYesNoCancel(nullptr, "Save?", "Closing", "Save", "Don't save", "Cancel"),
                  c.result);
        EXPECT_EQ(second, "Cancel");
    }
    // Here the first button is the cancel, so clicking position 0 returns false and clicking
    // position 1 returns true.
    WhenShown(nullptr, [](GtkWidget* dialog) { ClickButton(dialog, 0); });
    EXPECT_FALSE(LAlertWithButtonText::DisplayOkCancelDefaultCancel(nullptr, "t", "c", "Delete", "Keep"))
        << "the first button is cancel";
    WhenShown(nullptr, [](GtkWidget* dialog) { ClickButton(dialog, 1); });
    EXPECT_TRUE(LAlertWithButtonText::DisplayOkCancelDefaultCancel(nullptr, "t", "c", "Delete", "Keep"));
    WhenShown(nullptr, [](GtkWidget* dialog) { ClickButton(dialog, 0); });
    EXPECT_TRUE(LAlertWithButtonText::DisplayYesNo(nullptr, "t", "c", "Yes", "No"));
    // Escape on an OK/Cancel alert counts as the cancel and returns false.
    WhenShown(nullptr, [](GtkWidget*) { PressEscape(); });
    EXPECT_FALSE(LAlertWithButtonText::DisplayOkCancel(nullptr, "t", "c", "OK", "Cancel"));
}

TEST_F(AlertTest, TheCheckBoxStateGoesInAndComesBackHoweverTheAlertEnds) {
    const struct {
        bool in, click, escape, out;
    } cases[] = {{true, false, false, true}, {true, true, false, false}, {false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.in) + std::to_string(c.click) + std::to_string(c.escape));
        bool state = c.in;
        // Starts as the opposite of the expected value, so the check at the end fails if the look
        // never ran.
        bool shown = !c.in;
        WhenShown(
            [&](GtkWidget* dialog) {
                GtkWidget* check = FindCheckButton(dialog);
                ASSERT_NE(check, nullptr);
                shown = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
                if (c.click) ClickWidgetCentre(check);
            },
            [&](GtkWidget* dialog) {
                if (c.escape) {
                    PressEscape();
                } else {
                    ClickButton(dialog, 0);
                }
            });
        // state goes in as the box's initial value and comes back through the reference.
        LAlertWithButtonTextAndCheckBox::DisplayOkInfo(nullptr, "Text", "Caption", "Don't show again", state, "OK");
        EXPECT_EQ(shown, c.in);
        EXPECT_EQ(state, c.out);
    }
}

TEST_F(AlertTest, EachOneCallFunctionShowsItsStyle) {
    // Outlives the loop because the check-box cases capture it by reference.
    bool state = false;
    const struct {
        const char* name;
        std::function<void()> display;
        GtkMessageType type;
    } cases[] = {
        {"error", [] { LAlert::DisplayOkError(nullptr, "t", "c"); }, GTK_MESSAGE_ERROR},
        {"warning", [] { LAlert::DisplayOkWarning(nullptr, "t", "c"); }, GTK_MESSAGE_WARNING},
        {"info", [] { LAlert::DisplayOkInfo(nullptr, "t", "c"); }, GTK_MESSAGE_INFO},
        {"error with text", [] { LAlertWithButtonText::DisplayOkError(nullptr, "t", "c", "Fine"); }, GTK_MESSAGE_ERROR},
        {"warning with text", [] { LAlertWithButtonText::DisplayOkWarning(nullptr, "t", "c", "Fine"); },
         GTK_MESSAGE_WARNING},
        {"info with text", [] { LAlertWithButtonText::DisplayOkInfo(nullptr, "t", "c", "Fine"); }, GTK_MESSAGE_INFO},
        {"info with a check box",
         [&] { LAlertWithButtonTextAndCheckBox::DisplayOkInfo(nullptr, "t", "c", "box", state, "OK"); },
         GTK_MESSAGE_INFO},
        {"warning with a check box",
         [&] { LAlertWithButtonTextAndCheckBox::DisplayOkWarning(nullptr, "t", "c", "box", state, "OK"); },
         GTK_MESSAGE_WARNING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GTK_MESSAGE_OTHER matches none of the expected types, so a look that never ran fails the
        // comparison.
        GtkMessageType type = GTK_MESSAGE_OTHER;
        WhenShown([&](GtkWidget* dialog) { g_object_get(dialog, "message-type", &type, nullptr); },
                  [](GtkWidget* dialog) { ClickButton(dialog, 0); });
        c.display();
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(AlertTest, AHiddenParentIsShownAndTheAlertStandsOverIt) {
    RecordingWindow parent;
    // The parent is created but not shown; the alert's look checks that showing it happened before
    // the alert appeared.
    ASSERT_TRUE(parent.CreateNonResizableModelessWindow(300, 200, nullptr));
    EXPECT_FALSE(parent.IsWindowVisible());
    bool parentShown = false;
    GtkWindow* transientFor = nullptr;
    std::string message;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    WhenShown(
        [&](GtkWidget* dialog) {
            parentShown = parent.IsWindowVisible();
            transientFor = gtk_window_get_transient_for(GTK_WINDOW(dialog));
            // g_object_get hands back a copy of the text, freed right after being read.
            gchar* text = nullptr;
            g_object_get(dialog, "text", &text, "message-type", &type, nullptr);
            message = text != nullptr ? text : "";
            g_free(text);
        },
        // The parent shown just now may stand over the alert on a display
        // without a window manager: answered as its OK button does.
        [](GtkWidget* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), 1); });
    parent.PopupBoxError("Something went wrong");
    EXPECT_TRUE(parentShown);
    // The alert's transient parent must be the parent's own native window.
    EXPECT_EQ(static_cast<void*>(transientFor), parent.GetPlatformWindow()->platform().native());
    // The primary text is "Zephon", not the string passed to PopupBoxError.
    EXPECT_EQ(message, "Zephon");
    EXPECT_EQ(type, GTK_MESSAGE_ERROR);
    parent.Close();
}

}  // namespace
