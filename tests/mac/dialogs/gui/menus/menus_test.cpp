// Menus in real windows, driven through the X server: the menu bar's key
// equivalents in the one route of shortcuts, its disabling around nested
// alerts, popup menus kept inside the screen, and dialog menus.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "gui_fixture.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/dialogs/alert.h"
#include "mac/dialogs/menus/dialog_menu.h"
#include "mac/dialogs/menus/main_menu.h"
#include "mac/dialogs/menus/menu_item.h"
#include "mac/dialogs/menus/popup_menu.h"
#include "mac/dialogs/process_interface_modal.h"
#include "mac/gui/paint_control.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_view.h"
#include "mac/shell/screen_space.h"
#include "platform/runloop/timer.h"
#include "platform/ui/dialogs/alert.h"
#include "test_window.h"

namespace {

// Tests menus in real windows with real key and mouse events: the main menu bar that LMainMenu
// builds for a RecordingWindow, its key equivalents when the window maps the same key, and its
// disabling during alerts and modal process sessions. It also covers where popup menus open and
// where their commands go, and LDialogMenu's answers and layout. SetUp creates the window,
// installs a bar with Quit and Redo and their keys, and waits until the window is shown and key;
// TearDown resets the main menu and closes the window. ShowAndAnswer and RunAnswered poll with
// timers until the popup or dialog is mapped, then run the test's answer inside the blocking show
// or run, under a 10 second guard. Commands that reach the window collect in w.commands, which
// Count tallies.
constexpr int kQuit = 0x71756974;  // 'quit'
// LKey::kCommand is the modifier pressed here with Control_L, and the bar labels the key Ctrl+Q.
const LKey kCtrlQ(LKey::kCommand | 'Q', false);
// A shortcut of the menu alone: no window maps it.
constexpr int kRedo = 9402;
const LKey kCtrlShiftZ(LKey::kCommand | LKey::kShift | 'Z', false);

// The GtkWidget behind a menu handle, used for mapping and geometry checks.
GtkWidget* Widget(zephon::ui::Menu* menu) { return static_cast<GtkWidget*>(zephon::ui::Menus().MenuWidget(menu)); }

// A window with a main menu "Zephon" > "Quit Zephon" on Ctrl+Q (which the
// window's key handler has too) and "Redo" on Ctrl+Shift+Z.
class MenusGuiTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A skipped test builds nothing, and TearDown then finds no window handle.
        if (IsSkipped()) return;
        const int s = Scale();
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(300 * s, 200 * s, nullptr));
        w.InitKeyHandler(w);
        // Clears any bar left by an earlier test before a new bar is set for w.
        LMainMenu::Reset();
        zephon::ui::Menu* bar = zephon::ui::Menus().NewMenu("MainMenu", true);
        LMainMenu::SetMainMenu(bar, &w);
        zephon::ui::Menus().ReleaseMenu(bar);
        // In this table each menu is a row of -1 and a title, then its items, then a row of -1 and
        // nullptr, as the two groups show.
        static const LMenuItem kRows[] = {
            {-1, "Zephon", -1}, {kQuit, "Quit Zephon", -1}, {-1, nullptr, -1},
            {-1, "File", -1},   {kRedo, "&Redo", -1},       {-1, nullptr, -1},
        };
        // Ctrl+Q and Ctrl+Shift+Z are given to the menu here, not to the window's own key table.
        static const LKeyToCommandMap kKeys[] = {{kCtrlQ, kQuit}, {kCtrlShiftZ, kRedo}};
        LMainMenu::SetMenuFromMainWindow(w, kRows, std::size(kRows), kKeys, std::size(kKeys));
        w.ShowWindow(true);
        // Typed keys go to the key window, so the test waits until w is shown and key.
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
        Pump(100);
    }
    void TearDown() override {
        LMainMenu::Reset();
        // The window exists only when SetUp got far enough to create it.
        if (w.GetWindowHandle() != nullptr) {
            w.DestroyKeyHandler();
            w.Close();
        }
        GuiTest::TearDown();
    }
    int Count(int command) const { return int(std::count(w.commands.begin(), w.commands.end(), command)); }
    // The sensitivity of the bar's first top-level item stands for the whole bar.
    static bool BarEnabled() {
        GtkWidget* top = static_cast<GtkWidget*>(
            static_cast<void*>(zephon::ui::Menus().ItemAt(LMainMenu::GetMainMenu(), 0)));
        return gtk_widget_get_sensitive(top);
    }

    // Runs show(), which returns once the popup menu has closed; when the
    // menu is drawn, answer() gets its left edge and width (root points)
    // and closes it.
    static void ShowAndAnswer(GtkWidget* menu, const std::function<void()>& show,
                              const std::function<void(int left, int width)>& answer) {
        zephon::runloop::Timer poll, guard;
        // Re-arms itself every 50 ms until the menu is mapped and its toplevel has a GdkWindow,
        // then reads that window's root origin and width and calls answer 200 ms later.
        std::function<void()> waitShown = [&] {
            GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(menu));
            if (!gtk_widget_get_mapped(menu) || window == nullptr) {
                poll.Start(50, waitShown);
                return;
            }
            int left = 0, top = 0;
            gdk_window_get_origin(window, &left, &top);
            const int width = gdk_window_get_width(window);
            poll.Start(200, [&answer, left, width] { answer(left, width); });
        };
        poll.Start(50, waitShown);
        // Pops the menu down after 10 seconds, so show() returns even when answer never closes it.
        guard.Start(10000, [&] {
            ADD_FAILURE() << "the popup did not close";
            gtk_menu_popdown(GTK_MENU(menu));
        });
        // show() blocks while the menu is open, which keeps the locals the timers refer to alive
        // until it returns.
        show();
    }

    RecordingWindow w;
    // A one-entry key table a test can hand to w.table; as a member it lives as long as the
    // window.
    LKeyToCommandMap windowKeys[1];
};

TEST_F(MenusGuiTest, TheBarIsInTheWindowAndShowsTheShortcut) {
    GtkWidget* bar = Widget(LMainMenu::GetMainMenu());
    EXPECT_TRUE(gtk_widget_get_mapped(bar));
    // The bar's toplevel is the window's own GtkWindow, so the bar sits inside the window.
    EXPECT_EQ(gtk_widget_get_toplevel(bar), GTK_WIDGET(w.GetPlatformWindow()->platform().native()));
    NSMenuItem* quit = LCocoaMenuImpl::findFirstItem(LMainMenu::GetMainMenu(), kQuit);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(zephon::ui::Menus().ItemKeyLabel(quit), "Ctrl+Q");
}

// Both the bar and w.table map Ctrl+Q; the 200 ms pump after the first kQuit gives a second
// delivery time to appear.
TEST_F(MenusGuiTest, CtrlQOfBothTheMenuAndTheWindowRunsQuitOnce) {
    windowKeys[0] = LKeyToCommandMap{kCtrlQ, kQuit};
    w.table = windowKeys;
    w.tableSize = 1;
    Type(GDK_KEY_q, {GDK_KEY_Control_L});
    ASSERT_TRUE(WaitFor([&] { return Count(kQuit) > 0; }));
    Pump(200);
    EXPECT_EQ(Count(kQuit), 1);
}

TEST_F(MenusGuiTest, AShortcutOfTheMenuAloneRunsOnceAndNotWhileTheBarIsDisabled) {
    Type(GDK_KEY_Z, {GDK_KEY_Control_L, GDK_KEY_Shift_L});
    ASSERT_TRUE(WaitFor([&] { return Count(kRedo) > 0; }));
    Pump(200);
    EXPECT_EQ(Count(kRedo), 1);
    // With the bar disabled, the same keys bring no Redo.
    LMainMenu::DisableMenus();
    Type(GDK_KEY_Z, {GDK_KEY_Control_L, GDK_KEY_Shift_L});
    Pump(300);
    EXPECT_EQ(Count(kRedo), 1);
    LMainMenu::EnableMenus();
}

// The outer alert's run blocks, and inside it waitOuter records the bar and runs the inner alert,
// whose run blocks in turn. Inside that run, waitInner records the bar and presses Escape. Once
// the inner run returns, the bar is checked again before Escape closes the outer alert.
TEST_F(MenusGuiTest, NestedAlertsKeepTheBarDisabledUntilTheLastCloses) {
    ASSERT_TRUE(BarEnabled());
    bool outerDisabled = false, innerDisabled = false, disabledAfterInner = false;
    GtkWidget* outer = nullptr;
    zephon::runloop::Timer poll, innerPoll, guard;
    auto running = [] { return static_cast<GtkWidget*>(zephon::ui::RunningAlertWindow()); };
    // Inside the outer alert's run: a second alert, then Escape on each.
    std::function<void()> waitOuter = [&] {
        GtkWidget* alert = running();
        if (alert == nullptr || !gtk_widget_get_mapped(alert)) {
            poll.Start(50, waitOuter);
            return;
        }
        outer = alert;
        outerDisabled = !BarEnabled();
        std::function<void()> waitInner = [&] {
            GtkWidget* inner = running();
            // Until the inner alert is mapped, the running alert may still be the outer one, so
            // those cases keep polling.
            if (inner == nullptr || inner == outer || !gtk_widget_get_mapped(inner)) {
                innerPoll.Start(50, waitInner);
                return;
            }
            innerDisabled = !BarEnabled();
            Type(GDK_KEY_Escape);
        };
        innerPoll.Start(50, waitInner);
        LAlert(w.GetWindowHandle(), "Inner", "Zephon")._Run();
        disabledAfterInner = !BarEnabled();
        Type(GDK_KEY_Escape);
    };
    poll.Start(50, waitOuter);
    // A bound on the wait: alerts that did not close end as failures.
    guard.Start(15000, [&] {
        // Answers whichever alert is still running with the delete-event response.
        if (GtkWidget* alert = running()) gtk_dialog_response(GTK_DIALOG(alert), GTK_RESPONSE_DELETE_EVENT);
        ADD_FAILURE() << "an alert did not close";
    });
    LAlert(w.GetWindowHandle(), "Outer", "Zephon")._Run();
    guard.Cancel();
    EXPECT_TRUE(outerDisabled);
    EXPECT_TRUE(innerDisabled);
    EXPECT_TRUE(disabledAfterInner) << "the outer alert still runs";
    EXPECT_TRUE(BarEnabled());
    EXPECT_TRUE(LMainMenu::IsMainMenuEnabled());
}

TEST_F(MenusGuiTest, AModalProcessSessionDisablesTheBarWhileItRuns) {
    {
        // The process object's scope ends before the last checks, so the bar is checked during the
        // session and after it.
        LMacProcessInterfaceModal process(&w);
        process.ModalSessionBegin();
        ASSERT_TRUE(process.IsModalSessionRunning());
        EXPECT_FALSE(BarEnabled());
        process.ModalSessionStop();
    }
    EXPECT_TRUE(BarEnabled());
    EXPECT_TRUE(LMainMenu::IsMainMenuEnabled());
}

// Asked 3 points from the screen's left edge, the popup opens 10 points in from that edge;
// clicking the second child chooses Second, which reaches the window once.
TEST_F(MenusGuiTest, APopupAskedNearTheLeftEdgeOpensTenPointsInAndSendsTheChoice) {
    LPopupMenu popup;
    popup.menu.AppendMenuItem(5001, "First");
    popup.menu.AppendMenuItem(5002, "Second");
    GtkWidget* menu = Widget(popup.menu.GetMenu());
    int shownX = -1;
    // Mid-height of the primary screen, 3 points from its left edge.
    const zephon::ui::Rect primary = LNativeScreens::PrimaryRootGeometry();
    ShowAndAnswer(
        menu, [&] { popup.ShowPopupMenu(w, nullptr, LNativePoint{3, primary.height / 2}, true); },
        [&](int left, int) {
            shownX = left;
            GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
            // Child 1 is Second, the second item appended.
            ClickWidgetCentre(GTK_WIDGET(g_list_nth_data(items, 1)));
            g_list_free(items);
        });
    EXPECT_EQ(shownX, int(primary.x) + 10);
    // No popup window is recorded once the menu has closed.
    EXPECT_EQ(LCocoaMenuImpl::currentPopupMenuWindow(), nullptr);
    Pump(100);
    EXPECT_EQ(Count(5002), 1);
    EXPECT_EQ(Count(5001), 0);
}

// The popup is asked to end at a client point of 250 by 100 points, given in pixels scaled by
// Scale(); its right edge in root points must lie within one of the window's root origin plus 250.
TEST_F(MenusGuiTest, AMenuRightAlignedAtAClientPointEndsThere) {
    LPopupMenu popup;
    popup.menu.AppendMenuItem(5001, "A rather long first choice");
    int right = -1;
    const int s = Scale();
    ShowAndAnswer(
        Widget(popup.menu.GetMenu()), [&] { w.DisplayPopupMenuAtPointRightAlign(popup, LPoint(250 * s, 100 * s)); },
        [&](int left, int width) {
            right = left + width;
            // Escape closes the menu without a choice, so no command reaches the window.
            Type(GDK_KEY_Escape);
        });
    zephon::ui::Point origin;
    ASSERT_TRUE(w.GetWindowHandle()->rootOrigin(origin));
    EXPECT_NEAR(right, origin.x + 250, 1);
    Pump(100);
    EXPECT_TRUE(w.commands.empty()) << "Escape chose nothing";
}

// While a popup menu is open its items' key equivalents choose them, once
// even when the window maps the key too; a disabled item's key does nothing
// and the menu stays open.
TEST_F(MenusGuiTest, AKeyEquivalentOfAnOpenPopupChoosesItsItemOnce) {
    constexpr int kDuplicate = 5003;
    const LKey ctrlD(LKey::kCommand | 'D', false);
    static LKeyToCommandMap keys[1];
    keys[0] = LKeyToCommandMap{ctrlD, kDuplicate};
    // The popup's table and w.table both map Ctrl+D to kDuplicate.
    windowKeys[0] = keys[0];
    w.table = windowKeys;
    w.tableSize = 1;
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        w.commands.clear();
        LPopupMenu popup(keys, 1);
        popup.menu.AppendMenuItem(5001, "First");
        popup.menu.AppendMenuItem(kDuplicate, "Duplicate");
        // The first pass enables Duplicate and the second disables it. When it is enabled, Ctrl+D
        // chooses it once and closes the menu; when it is disabled, the menu stays open and no
        // command arrives from either table.
        popup.menu.EnableMenuItem(kDuplicate, enabled);
        GtkWidget* menu = Widget(popup.menu.GetMenu());
        bool openAfterKey = false;
        ShowAndAnswer(
            menu, [&] { w.DisplayPopupMenuAtPointLeftAlign(popup, LPoint(40 * Scale(), 40 * Scale())); },
            [&](int, int) {
                Type(GDK_KEY_d, {GDK_KEY_Control_L});
                Pump(300);
                openAfterKey = gtk_widget_get_mapped(menu);
                // A menu still open after the key is closed with Escape, so show() returns.
                if (openAfterKey) Type(GDK_KEY_Escape);
            });
        Pump(100);
        EXPECT_EQ(openAfterKey, !enabled);
        EXPECT_EQ(Count(kDuplicate), enabled ? 1 : 0);
        EXPECT_EQ(Count(5001), 0);
    }
}

// A custom-drawn control that keeps the commands it is given.
struct CommandControl : LPaintControl {
    void Paint(LPaintContext&) override {}
    // Records each command routed to the control.
    void PaintControlCommand(int command, int) override { commands.push_back(command); }
    std::vector<int> commands;
};

TEST_F(MenusGuiTest, APopupShownForACustomDrawnControlSendsTheChoiceToTheControl) {
    constexpr int kPainted = 77;
    ASSERT_NE(w.AddPaintControl(kPainted, 10 * Scale(), 10 * Scale(), 100 * Scale(), 60 * Scale(), LPaintControlFlags()),
              nullptr);
    CommandControl control;
    // Binds the control to the paint control created in w under kPainted.
    control.Init(w, kPainted);
    ASSERT_TRUE(control.IsValid());
    LPopupMenu popup;
    popup.menu.AppendMenuItem(5001, "First");
    popup.menu.AppendMenuItem(5002, "Second");
    GtkWidget* menu = Widget(popup.menu.GetMenu());
    const zephon::ui::Rect primary = LNativeScreens::PrimaryRootGeometry();
    ShowAndAnswer(
        menu,
        [&] {
            // Passing the control's view sends the choice to the control instead of the window.
            popup.ShowPopupMenu(w, w.GetControlHandle(kPainted), LNativePoint{200, primary.height / 2}, true);
        },
        [&](int, int) {
            GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
            ClickWidgetCentre(GTK_WIDGET(g_list_nth_data(items, 1)));
            g_list_free(items);
        });
    Pump(100);
    EXPECT_EQ(control.commands, std::vector<int>{5002});
    EXPECT_EQ(Count(5002), 0) << "the window is not told";
    // The popup's record of the control view is cleared once the menu closes.
    EXPECT_EQ(LCocoaMenuImpl::currentPopupMenuPaintControlView(), nullptr);
}

// A rating prompt with two choices, answered by a click or a key.
class DialogMenuTest : public MenusGuiTest {
protected:
    // Each row is an ID, a link text and its note, and the list ends with an ID 0 row; clicking
    // links 200 and 201 returns 5001 and 5002, as the next test shows.
    static constexpr LDialogMenuItem kChoices[] = {
        {5001, "It's OK", "This is an acceptable program"},
        {5002, "It Needs Work", "It is usable but could be improved"},
        {0, nullptr, nullptr},
    };
    // Runs the dialog; once it is drawn, look at it, then answer.
    int RunAnswered(LDialogMenu& dialog, std::function<void(LDialogMenu&)> answer, bool screenshot = false) {
        // Works like ShowAndAnswer for a dialog: it polls every 50 ms until the window is mapped,
        // waits 300 ms, optionally saves a screenshot, then answers. The guard cancels a dialog
        // still open after 10 seconds, and Run's result is returned.
        zephon::runloop::Timer poll, guard;
        std::function<void()> waitShown = [&] {
            LNativeWindow* window = dialog.GetPlatformWindow();
            if (window == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(window->platform().native()))) {
                poll.Start(50, waitShown);
                return;
            }
            poll.Start(300, [&] {
                if (screenshot) SaveScreenshot("DialogMenu");
                answer(dialog);
            });
        };
        poll.Start(50, waitShown);
        guard.Start(10000, [&] {
            ADD_FAILURE() << "the dialog menu did not close";
            dialog.CloseCancel();
        });
        return dialog.Run();
    }

public:
    // Clicks the control's centre, and fails when the dialog has no control of that ID.
    void ClickControl(LDialogMenu& dialog, int id) {
        LNativeView* view = dialog.GetControlHandle(id);
        ASSERT_NE(view, nullptr) << id;
        Click(*view, view->frame().size.width / 2, view->frame().size.height / 2);
    }
};

// Each run yields the chosen row's ID, or -1 for Close or Escape, and the main menu is enabled
// again after every run.
TEST_F(DialogMenuTest, ReturnsTheChosenIdOrMinusOne) {
    struct Case {
        const char* name;
        std::function<void(DialogMenuTest&, LDialogMenu&)> answer;
        int result;
    } cases[] = {
        {"first link", [](DialogMenuTest& t, LDialogMenu& d) { t.ClickControl(d, 200); }, 5001},
        {"second link", [](DialogMenuTest& t, LDialogMenu& d) { t.ClickControl(d, 201); }, 5002},
        {"Close", [](DialogMenuTest& t, LDialogMenu& d) { t.ClickControl(d, kCmdCancel); }, -1},
        {"Escape", [](DialogMenuTest&, LDialogMenu&) { Type(GDK_KEY_Escape); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LDialogMenu dialog(w.GetWindowHandle(), "Rate Zephon", "Enjoying Zephon?", "", kChoices, 5001, true);
        EXPECT_EQ(RunAnswered(dialog, [&](LDialogMenu& d) { c.answer(*this, d); }), c.result);
        EXPECT_TRUE(LMainMenu::IsMainMenuEnabled());
    }
}

TEST_F(DialogMenuTest, NoCancelIgnoresEscapeAndHasNoCloseButton) {
    LDialogMenu dialog(w.GetWindowHandle(), "Rate Zephon", "Enjoying Zephon?", "Tell us.", kChoices, 5002, false);
    // After NoCancel the dialog has no Close button and ignores Escape; the bar stays disabled
    // while it runs, and the answer comes from the second link.
    dialog.NoCancel();
    bool stillOpen = false, hasClose = true, barDisabled = false;
    const int result = RunAnswered(dialog, [&](LDialogMenu& d) {
        hasClose = d.GetControlHandle(kCmdCancel) != nullptr;
        barDisabled = !BarEnabled();
        Type(GDK_KEY_Escape);
        Pump(300);
        // Still valid 300 ms after Escape, which shows that Escape did not end the run.
        stillOpen = d.IsWindowValid();
        ClickControl(d, 201);
    }, true);
    EXPECT_FALSE(hasClose);
    EXPECT_TRUE(barDisabled) << "a modal run disables the bar";
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 5002);
}

// A later layout places the rows of its table: the second text gets the
// height it needs at the new width, and the links follow it.
TEST_F(DialogMenuTest, ALayoutGivesTheSecondTextItsHeightAtTheWidth) {
    static constexpr char kSecond[] =
        "Your rating helps other people find Zephon. It takes a moment, and you can change it "
        "whenever you like from the Help menu.";
    LDialogMenu dialog(w.GetWindowHandle(), "Rate Zephon", "Enjoying Zephon?", kSecond, kChoices, 5001, true);
    struct Placed {
        int width = 0;
        LNativeRect message, second, first, next, close;
        int secondNeeds = 0;
    };
    std::vector<Placed> placed;
    // Filled inside the answer while the dialog is shown, and checked after Run returns.
    int margin = 0, marginHeight = 0, spacer = 0, tallest = 0, scale = 1;
    std::vector<int> measured;
    RunAnswered(dialog, [&](LDialogMenu& d) {
        margin = d.GetMarginWidthPixels();
        marginHeight = d.GetMarginHeightPixels();
        spacer = d.GetSpacerHeightPixels();
        // Six character units of height is the largest link height the checks allow beyond a
        // link's own measured height.
        tallest = d.MapCharacterUnitsToPixelsY(6.0f);
        scale = int(d.GetBackingScaleFactor());
        for (int id : {200, 201}) {
            int width = 0, height = 0;
            d.MeasureCommandLinkButtonSizePixels(id, width, height);
            measured.push_back(height);
        }
        auto pixels = [&](int id) {
            LNativeRect f = d.GetControlHandle(id)->frame();
            // Frames are in points, and multiplying by the backing scale gives pixels comparable
            // with the pixel metrics: x = 8 points at scale 2 becomes 16.
            return LNativeRect{{f.origin.x * scale, f.origin.y * scale}, {f.size.width * scale, f.size.height * scale}};
        };
        // Lays out at 90 and then 40 character units wide, 60 tall, recording the frames and the
        // height the second text needs at each width less both margins.
        for (int width : {90 * d.MapCharacterUnitsToPixelsX(1.0f), 40 * d.MapCharacterUnitsToPixelsX(1.0f)}) {
            const int height = 60 * d.MapCharacterUnitsToPixelsY(1.0f);
            d.LayoutControls(0, 0, width, height);
            Placed p;
            p.width = width;
            p.message = pixels(101);
            p.second = pixels(102);
            p.first = pixels(200);
            p.next = pixels(201);
            p.close = pixels(kCmdCancel);
            p.secondNeeds = d.MeasureTextHeight(102, kSecond, width - 2 * margin);
            placed.push_back(p);
        }
        // Closing ends the run after both layouts were made in the shown dialog.
        ClickControl(d, kCmdCancel);
    });
    ASSERT_EQ(placed.size(), 2u);
    ASSERT_EQ(measured.size(), 2u);
    const double near = scale;  // frames are kept in whole points
    // near is one point in pixels, so at scale 2 each placement may be off by 2.
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.width);
        const double inner = p.width - 2 * margin;
        for (const LNativeRect* r : {&p.message, &p.second, &p.first, &p.next}) {
            EXPECT_NEAR(r->origin.x, margin, near);
            EXPECT_NEAR(r->size.width, inner, near);
        }
        EXPECT_NEAR(p.message.origin.y, marginHeight, near);
        // The second text sits two spacers below the message at its measured height; the first
        // link is three spacers below it, and the next link one spacer below the first.
        EXPECT_NEAR(p.second.origin.y, p.message.origin.y + p.message.size.height + 2 * spacer, near);
        EXPECT_NEAR(p.second.size.height, p.secondNeeds, near);
        EXPECT_NEAR(p.first.origin.y, p.second.origin.y + p.second.size.height + 3 * spacer, near);
        EXPECT_NEAR(p.next.origin.y, p.first.origin.y + p.first.size.height + spacer, near);
        const LNativeRect* links[] = {&p.first, &p.next};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_GE(links[i]->size.height, measured[i] - near);
            EXPECT_LE(links[i]->size.height, std::max(measured[i], tallest) + near);
        }
        EXPECT_LE(p.next.origin.y + p.next.size.height, p.close.origin.y) << "the links stay above the Close row";
    }
    EXPECT_GT(placed[1].secondNeeds, placed[0].secondNeeds) << "the narrower layout wraps the text onto more lines";
}

TEST_F(DialogMenuTest, NoChoicesShowNoLinks) {
    // The only row has ID 0, the ID that ends kChoices, and no link 200 is shown for it; Close
    // then returns -1.
    static constexpr LDialogMenuItem kNone[] = {{0, "Never", nullptr}};
    LDialogMenu dialog(w.GetWindowHandle(), "Empty", "Nothing to choose", "", kNone, 0, true);
    bool hasLink = true;
    EXPECT_EQ(RunAnswered(dialog, [&](LDialogMenu& d) {
                  hasLink = d.GetControlHandle(200) != nullptr;
                  ClickControl(d, kCmdCancel);
              }),
              -1);
    EXPECT_FALSE(hasLink);
}

}  // namespace
