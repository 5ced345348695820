// Input inside nested runs: a popup's loop and a modal run keep the input
// of other windows from their own windows, but not from the windows of the
// run itself (a dialog the popup opens, the list of a combo box in the
// modal dialog).
#include <memory>
#include <functional>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/shell/event_queue.h"
#include "mac/shell/mouse_handler.h"
#include "platform/runloop/timer.h"
#include "test_window.h"
#include "when.h"

namespace {

// Counts left presses and then runs onPress, if set, from inside the handler, so a test can react
// to the press at the moment it arrives.
struct Presses : LMouseHandler {
    void EvLButtonDown(int, int) override {
        ++downs;
        if (onPress) onPress();
    }
    int downs = 0;
    std::function<void()> onPress;
};

class CommandWindow : public RecordingWindow {
public:
    // The base class records the command first, then the hook runs with its id.
    void Command(int id, int notify) override {
        RecordingWindow::Command(id, notify);
        if (onCommand) onCommand(id);
    }
    std::function<void(int)> onCommand;
};

// The shown menu attached to the widget, null while there is none.
GtkWidget* ShownMenuOf(GtkWidget* attached) {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = toplevels; item != nullptr && found == nullptr; item = item->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
        // Only a mapped menu attached to this widget counts, so a menu that exists but is hidden
        // gives null.
        if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_mapped(child) &&
            gtk_menu_get_attach_widget(GTK_MENU(child)) == attached) {
            found = child;
        }
    }
    g_list_free(toplevels);
    return found;
}

class NestedRunsTest : public GuiTest {};

TEST_F(NestedRunsTest, ADialogOpenedFromAPopupCommandTakesAClick) {
    const int s = Scale();
    RecordingWindow other;
    // The other window sits at x 700, away from both the popup and the dialog, so a click on it is
    // outside the popup's run.
    ASSERT_TRUE(other.CreateNonResizableModelessWindow(150 * s, 100 * s, nullptr));
    other.MoveWindowPixels(700 * s, 100 * s, 150 * s, 100 * s + other.GetTitleBarHeightPixels(), false);
    other.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return other.IsShown(); }));

    CommandWindow popup;
    ASSERT_TRUE(popup.CreateBorderlessWindow(120 * s, 80 * s, true, nullptr));
    popup.MoveWindowPixels(100 * s, 100 * s, 120 * s, 80 * s, false);
    RecordingWindow dialog;
    Presses dialogPresses;
    // A press on the dialog closes it with OK, so answered becomes true only if the press reached
    // the dialog's handler.
    dialogPresses.onPress = [&] { dialog.CloseOk(); };
    bool answered = false;
    // Command 100 opens a modal dialog from inside the popup's run, which nests a second run.
    popup.onCommand = [&](int id) {
        if (id != 100) return;
        ASSERT_TRUE(dialog.CreateNonResizableModalWindow(150 * s, 100 * s, nullptr));
        dialog.MoveWindowPixels(400 * s, 100 * s, 150 * s, 100 * s + dialog.GetTitleBarHeightPixels(), false);
        dialog.onInit = [&](RecordingWindow& self) { dialogPresses.MouseHandlerInit(self); };
        When click([&] { return dialog.IsShown() && dialog.IsKey(); },
                   [&] { Click(*dialog.GetWindowHandle(), 20, 20); });
        // Cancels the dialog after 4 s so that a lost click cannot hang the test; answered then
        // stays false.
        zephon::runloop::Timer giveUp;
        giveUp.Start(4000, [&] { dialog.CloseCancel(); });
        answered = dialog.RunModal(nullptr, 0);
    };
    zephon::runloop::Timer post;
    // Posts the command 200 ms after this point, once the popup's run below is going.
    post.Start(200, [&] { popup.PostCommand(100); });
    // Once the dialog has gone, a press on another window ends the popup.
    When outside([&] { return answered; }, [&] { Click(*other.GetWindowHandle(), 20, 20); });
    zephon::runloop::Timer end;
    // An 8 s limit that ends the popup's run if the outside click never ends it.
    end.Start(8000, [&] { popup.CloseCancel(); });
    EXPECT_TRUE(popup.RunPopup(nullptr, 0));
    EXPECT_EQ(dialogPresses.downs, 1) << "the dialog of the popup's own run takes its press";
    EXPECT_TRUE(answered) << "and the press closed it with OK";
    dialogPresses.MouseHandlerDestroy();
    other.Close();
}

TEST_F(NestedRunsTest, AComboBoxListOpenedFromAModalDialogTakesAClick) {
    const int s = Scale();
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(300 * s, 200 * s, nullptr));
    dialog.MoveWindowPixels(100 * s, 100 * s, 300 * s, 200 * s + dialog.GetTitleBarHeightPixels(), false);
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const char* text : {"First", "Second", "Third"}) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    // Wraps the GTK combo box in a view 150 by 24 at 20,20, which onInit adds to the dialog.
    auto view = std::make_shared<LNativeView>(LMakeRect(20, 20, 150, 24), std::make_unique<zephon::ui::Widget>(combo));
    dialog.onInit = [&](RecordingWindow& self) { self.GetWindowHandle()->addSubview(view); };
    bool chosen = false;
    int active = -1;
    // Inside the run, a nested wait (as a process run makes one) while the
    // list is open: a press and release on its third item choose it.
    When start([&] { return dialog.IsShown() && dialog.IsKey(); }, [&] {
        gtk_combo_box_popup(GTK_COMBO_BOX(combo));
        When pick([&] { return ShownMenuOf(combo) != nullptr; }, [&] {
            // gtk_container_get_children gives a new list, which is freed once the third item has
            // been taken out of it.
            GList* items = gtk_container_get_children(GTK_CONTAINER(ShownMenuOf(combo)));
            GtkWidget* third = GTK_WIDGET(g_list_nth_data(items, 2));
            g_list_free(items);
            GtkAllocation a;
            gtk_widget_get_allocation(third, &a);
            int x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(third), &x, &y);
            // Root coordinates of the item's centre: the origin of the item's GDK window plus its
            // allocation offset, plus half its width and height.
            ClickAtRoot(x + a.x + a.width / 2.0, y + a.y + a.height / 2.0);
        });
        // A nested wait inside the modal run. It returns LProcessResult(1) when the condition is
        // met, and LProcessResult(2) after the 5000 ms time-out.
        chosen = LEventQueueRunUntilStopConditionOrTimeout(
                     [&] { return gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) == 2; }, 5000) == LProcessResult(1);
        active = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
        // The list is closed and the dialog ended whatever the outcome, so that RunModal always
        // returns.
        gtk_combo_box_popdown(GTK_COMBO_BOX(combo));
        dialog.CloseOk();
    });
    EXPECT_TRUE(dialog.RunModal(nullptr, 0));
    EXPECT_TRUE(chosen) << "the list of the modal dialog's combo box took the click";
    EXPECT_EQ(active, 2);
}

}  // namespace
