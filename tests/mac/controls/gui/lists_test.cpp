// Pull-down lists, combo boxes, tab controls and progress bars of a real
// window, found by id and kind and driven as a user would.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "prompt_ink.h"
#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "mac/controls/lists/cocoa_combo_box_manager.h"
#include "mac/controls/lists/cocoa_progress_bar_impl.h"
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"
#include "mac/controls/lists/cocoa_tab_view_impl.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "mac/paint/gui_image.h"
#include "mac/paint/gui_resources.h"
#include "red_resource.h"
#include "mac/shell/field_editor.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/progress_bar.h"
#include "platform/ui/controls/pull_down_list.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace {

// Tests the window's pull-down list, combo box, tab control and progress bar calls against real
// GTK widgets, addressing each control by one of these ids, with kMissing naming no control at
// all. Each test opens a RecordingWindow through ListsTest::Open, which clears the recorded
// commands so later checks see only what the test itself caused. Menus and modal dialogs run
// nested loops, so tests that open them queue steps in a Script whose timer keeps firing inside
// those loops, and find the GTK menu items to click with MenuItemLabelled, NthMenuItem and
// ClickWidget. BarPixels renders a progress bar off screen so that two frames can be compared byte
// for byte.
constexpr int kList = 10, kCombo = 11, kTabs = 12, kBar = 13, kMissing = 999;

// The fixture's input helpers, for code outside a test body.
class GuiTestAccess : public GuiTest {
public:
    using GuiTest::ClickAtRoot;
};

// Fixture shared by every test here: Open brings a window to a known state, and Has and Text turn
// command lists and C-string getters into values that gtest can compare.
class ListsTest : public GuiTest {
protected:
    // Shown, with the set-up command ('wrdy') already handled.
    void Open(RecordingWindow& w) {
        // Every test window sits at the same place and size, 400 by 300, so control coordinates
        // given to Click stay inside it.
        ShowAt(w, 120, 120, 400, 300);
        // The result of this wait is not checked, so a test goes on even when the set-up command
        // is late; the clear below still runs.
        WaitFor([&] { return Has(w.commands, 0x77726479); }, 2000);
        // Cleared so that later exact comparisons, such as {700, -2, 701, kList}, do not begin
        // with the set-up command.
        w.commands.clear();
    }
    // A linear search: true when the id was recorded at least once, in any position.
    static bool Has(const std::vector<int>& commands, int id) {
        return std::find(commands.begin(), commands.end(), id) != commands.end();
    }
    // The getter's return value is ignored and the buffer is returned. Because it starts as
    // "stale", a getter that writes nothing yields "stale" and fails a check for "", which tells
    // that case apart from a getter that writes an empty string.
    static std::string Text(const std::function<char*(char*)>& get) {
        char buffer[260] = "stale";
        get(buffer);
        return buffer;
    }
};

// Covers index numbering, separators that take no index, a null end marker in a fill list and
// selection changes that send no command.
TEST_F(ListsTest, APullDownListNumbersItsItemsAndKeepsAnEmptyListAlone) {
    RecordingWindow w;
    Open(w);
    ASSERT_NE(w.AddPullDownList(kList, 16, 16, 200, 21), nullptr);
    LCocoaPullDownListImpl* list = w.GetPullDownListImpl(kList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->tag(), kList);
    // The command sent on a choice is the list's own id, which is what the TitleWindow test later
    // expects as the last command.
    EXPECT_EQ(list->selectionChangeCommand(), kList) << "choosing sends the list's own id";
    EXPECT_NE(list->menuDelegate(), nullptr);

    EXPECT_EQ(w.PDLGetCurSel(kList), -1) << "nothing chosen yet";
    // Index 0 does not exist in an empty list, so the selection stays at -1 instead of pointing
    // past the end.
    w.PDLSetCurSel(kList, 0);
    EXPECT_EQ(w.PDLGetCurSel(kList), -1) << "an empty list is left alone";
    // The empty result here shows that the getter did write to the buffer: a getter that wrote
    // nothing would return "stale".
    EXPECT_EQ(Text([&](char* b) { return w.PDLGetText(kList, b); }), "");

    EXPECT_EQ(w.PDLAddString(kList, "First"), 0);
    EXPECT_EQ(w.PDLAddString(kList, "Second"), 1);
    list->addItemSeparator();
    // PDLFill stops at the first null, so "never" is not added: the list becomes First, Second,
    // Third, and the separator between them takes no index.
    const char* more[] = {"Third", nullptr, "never"};
    w.PDLFill(kList, more);
    EXPECT_EQ(list->getItemCount(), 3) << "the separator takes no index";
    EXPECT_EQ(list->getItemTitleAtIndex(2), "Third");
    // One past the last item gives an empty title rather than failing.
    EXPECT_EQ(list->getItemTitleAtIndex(3), "");
    EXPECT_EQ(w.PDLGetCurSel(kList), -1) << "adding keeps the selection";

    w.PDLSetCurSel(kList, 2);
    EXPECT_EQ(w.PDLGetCurSel(kList), 2);
    EXPECT_EQ(Text([&](char* b) { return w.PDLGetText(kList, b); }), "Third");
    w.PDLSetCurSel(kList, -1);
    EXPECT_EQ(w.PDLGetCurSel(kList), -1);
    EXPECT_EQ(Text([&](char* b) { return w.PDLGetText(kList, b); }), "");
    // Neither PDLSetCurSel call recorded a command; only a choice made by the user in the menu
    // does.
    EXPECT_TRUE(w.commands.empty()) << "choosing by call sends nothing: " << w.commands.size();
    w.Close();
}

// A 100-point-wide button cannot show the long title, so the selected title is cut and ends in
// "...", while the native button keeps the full text.
TEST_F(ListsTest, ASelectedTitleWiderThanTheButtonComesBackShortened) {
    RecordingWindow w;
    Open(w);
    w.AddPullDownList(kList, 16, 16, 100, 24);
    LCocoaPullDownListImpl* list = w.GetPullDownListImpl(kList);
    EXPECT_EQ(list->getSelectedItemTitle(), "") << "nothing selected";
    list->addItem("Short");
    list->addItem("A title far wider than seventy points");
    list->selectAtIndex(0);
    EXPECT_EQ(list->getSelectedItemTitle(), "Short");
    list->selectAtIndex(1);
    const std::string cut = list->getSelectedItemTitle();
    // More than three characters means there is text in front of the ellipsis, so the prefix check
    // below has something to compare.
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // rfind with start position 0 matches only at the beginning, so this checks that the text
    // before "..." is a prefix of the full title.
    EXPECT_EQ(std::string("A title far wider than seventy points").rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    EXPECT_EQ(list->platformList().Title(), "A title far wider than seventy points") << "the face shows the whole title";
    w.Close();
}

// 150 copies of a two-byte character make 300 bytes, which is more than the 260-byte buffers. 259
// bytes would cut the 130th character in half, so the expected text is 258 bytes, that is 129
// whole characters, and a terminator follows.
TEST_F(ListsTest, LongTitlesAndLabelsAreCutToTheCallersBuffer) {
    RecordingWindow w;
    Open(w);
    w.AddPullDownList(kList, 16, 16, 200, 24);
    w.AddTabControl(kTabs, 16, 60, 300, 100);
    std::string title;
    for (int i = 0; i < 150; ++i) title += "\xC3\xA9";  // é, two bytes each
    w.PDLAddString(kList, title.c_str());
    w.PDLSetCurSel(kList, 0);
    w.TABInsertTab(kTabs, title.c_str(), 0);
    // The guard comes directly after the 260 chars, so any write past the buffer changes the guard
    // first.
    struct Guarded {
        char text[260];
        char guard[8] = "guard";
    };
    Guarded list, tab;
    w.PDLGetText(kList, list.text);
    w.TABGetText(kTabs, 0, tab.text);
    // The same two checks cover the list's title getter and the tab label getter.
    for (const Guarded* g : {&list, &tab}) {
        EXPECT_STREQ(g->guard, "guard") << "nothing written past the buffer";
        EXPECT_EQ(std::string(g->text), title.substr(0, 258)) << "whole characters only";
    }
    w.Close();
}

// Runs once with the dark theme and once without. Heights are given for the list (25), and none
// for the combo box, whose expected 21 is its own height.
TEST_F(ListsTest, WithTheDarkThemeListsAndComboBoxesAreAsHighAsAskedAndTakeTheTheme) {
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        RecordingWindow w;
        Open(w);
        // The window is dark by default, so the light run turns the theme off before any control
        // is added; controls made after this take the light look.
        if (!dark) w.DisableDarkTheme();
        ASSERT_EQ(w.IsDarkThemeEnabled(), dark);
        w.AddPullDownList(kList, 16, 16, 200, 25);
        w.AddComboBox(kCombo, 16, 60, 200);
        w.AddProgressBar(kBar, 16, 100, 300);
        // Without the dark theme 3 points below for the bezel.
        const int bezel = dark ? 0 : 3;
        // With the light theme the list asked for 25 comes out 28 and the combo box 24, per the
        // bezel offset above.
        EXPECT_EQ(w.GetPullDownListImpl(kList)->frame().size.height, 25 + bezel);
        EXPECT_EQ(w.GetComboBoxImpl(kCombo)->frame().size.height, 21 + bezel);
        EXPECT_EQ(w.GetPullDownListImpl(kList)->isDarkThemeEnabled(), dark);
        EXPECT_EQ(w.GetComboBoxImpl(kCombo)->isDarkThemeEnabled(), dark);
        // The progress bar is 16 high in both themes and keeps the 300 width it was asked for.
        EXPECT_EQ(w.GetProgressBarImpl(kBar)->frame().size.height, 16);
        EXPECT_EQ(w.GetProgressBarImpl(kBar)->frame().size.width, 300);
        w.Close();
    }
}

// Steps run one after the other from a timer, so also inside the nested
// loops of menus and modal runs: each waits (at most 3 s) until it is ready,
// then acts. A step that waits too long ends the script with onTimeout.
class Script {
public:
    // Returns the script itself, so steps can be chained in one statement, as in the modal dialog
    // tests.
    Script& Then(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    // The timer lambda captures this, so the Script must outlive its timer; each test keeps it on
    // the stack until its wait for Done or TimedOut ends. A tick comes every 20, and 150 waiting
    // ticks make the 3 s limit.
    void Start() { timer_.StartRepeating(20, [this] { Turn(); }); }
    // A script with no steps counts as done at once.
    bool Done() const { return next_ == steps_.size(); }
    bool TimedOut() const { return timedOut_; }
    std::function<void()> onTimeout;

private:
    // Runs at most one step per tick: a ready step acts and the next step is only checked on the
    // following tick, which gives GTK a turn in between.
    void Turn() {
        // Once done or timed out the timer stops, so later ticks never touch steps_ past its end.
        if (Done() || timedOut_) return timer_.Cancel();
        if (!steps_[next_].first()) {
            // The wait counter belongs to the current step: 150 ticks of 20 each, so the step
            // fails after about 3 s.
            if (++waited_ < 150) return;
            timedOut_ = true;
            timer_.Cancel();
            // Tests use onTimeout to close the menu or dialog, so the nested loop returns and
            // their own wait can end instead of hanging.
            if (onTimeout) onTimeout();
            return;
        }
        // Reset before acting, so each step gets its own full wait budget.
        waited_ = 0;
        steps_[next_++].second();
    }
    // Pairs of ready test and action, run strictly in order from next_.
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps_;
    size_t next_ = 0;
    int waited_ = 0;
    bool timedOut_ = false;
    zephon::runloop::Timer timer_;
};

// The menu item with the label in an open menu (a GtkMenu).
GtkWidget* MenuItemLabelled(void* menu, const std::string& label) {
    // A null menu means it is not open yet, which lets ready tests poll with this function.
    if (menu == nullptr) return nullptr;
    GtkWidget* found = nullptr;
    // gtk_container_get_children returns a new list, freed below once the search stops; the
    // widgets themselves are not freed.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(c->data));
        // Only items whose child is a label are matched, and only by exact text; separators and
        // items whose child is a box with a picture are skipped.
        if (child != nullptr && GTK_IS_LABEL(child) && label == gtk_label_get_text(GTK_LABEL(child))) {
            found = GTK_WIDGET(c->data);
        }
    }
    g_list_free(children);
    return found;
}

// The nth item of an open menu (separators count).
GtkWidget* NthMenuItem(void* menu, int n) {
    // Counts every child, separators included, so index 3 of One, Two, separator, Three is Three.
    if (menu == nullptr) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    // g_list_nth_data gives null for an index past the end, so callers can poll with this until
    // enough items exist.
    auto* item = static_cast<GtkWidget*>(g_list_nth_data(children, unsigned(n)));
    g_list_free(children);
    return item;
}

// Clicks the middle of a widget of GTK's own windows (a menu item).
void ClickWidget(GtkWidget* widget) {
    // The click goes to the centre of the widget's allocation. It is turned into the toplevel's
    // coordinates, then the toplevel window's screen origin is added; for example a 120×24 item
    // has centre 60,12, and with the top at origin 300,200 and the item at 8,40 in it, the click
    // lands at 368,252.
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(widget, top, a.width / 2, a.height / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    GuiTestAccess::ClickAtRoot(ox + x, oy + y);
}

// A window that notes the list's title as each command arrives.
class TitleWindow : public RecordingWindow {
public:
    // The title is read before the command goes on to RecordingWindow, so each note shows the
    // title as it was when that command arrived.
    void Command(int id, int notify) override {
        // Zeroed, so a getter that writes nothing records an empty title.
        char title[260] = {};
        PDLGetText(kList, title);
        titles.push_back(title);
        RecordingWindow::Command(id, notify);
    }
    std::vector<std::string> titles;
};

// Two rounds on one list: first Green replaces the checked Red, then Green is chosen while already
// checked. Each round checks the command order, the title at command time and that exactly one
// item carries the check mark.
TEST_F(ListsTest, ChoosingAnItemSendsOneCommandAfterTheTitleChangedAndMovesTheCheckMark) {
    TitleWindow w;
    Open(w);
    w.AddPullDownList(kList, 16, 16, 200, 24);
    const char* items[] = {"Red", "Green", "Blue", nullptr};
    w.PDLFill(kList, items);
    w.PDLSetCurSel(kList, 0);
    LCocoaPullDownListImpl* list = w.GetPullDownListImpl(kList);
    // 700 arrives when the menu opens and 701 when it closes, which lets the order of commands
    // show where the choice falls.
    list->setCommandId(700, &keyCmdPDLDropDown);
    list->setCommandId(701, &keyCmdPDLDropDownClosed);
    Pump(100);
    // A new item, then the item already chosen: the menu shows the check
    // mark where it was before each choice.
    struct Round {
        // The expected check marks on Red and Green in the open menu, before the click.
        bool redBefore, greenBefore;
    };
    const char* choice = "Green";
    for (const Round& round : {Round{true, false}, Round{false, true}}) {
        SCOPED_TRACE(round.redBefore ? "a new item" : "the chosen item again");
        w.commands.clear();
        w.titles.clear();
        // Set to the opposite of round two's expectations, so a step that never ran cannot pass
        // that round.
        bool redChecked = true, greenChecked = false, open = false;
        Script script;
        // Closing the menu ends its nested loop, so the wait below returns when a step stalls.
        script.onTimeout = [&] { list->platformList().CloseMenu(); };
        // Runs inside the menu's loop once the Green item exists, reading the open state and both
        // check marks before anything is clicked.
        script.Then([&] { return MenuItemLabelled(list->platformList().menu(), choice) != nullptr; }, [&] {
            open = list->menuDelegate()->isMenuOpen();
            GtkWidget* menu = GTK_WIDGET(list->platformList().menu());
            redChecked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(MenuItemLabelled(menu, "Red")));
            greenChecked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(MenuItemLabelled(menu, "Green")));
            // -2 is no command id; pushing it into the command list marks where the open menu was
            // seen, between 700 and 701.
            w.commands.push_back(-2);  // the menu is open here
        });
        // Always ready, so this click comes one tick after the state above was read.
        script.Then([&] { return true; }, [&] { ClickWidget(MenuItemLabelled(list->platformList().menu(), choice)); });
        script.Start();
        // 100,12 is the middle of the 200×24 list, which opens its menu and starts the nested loop
        // in which the script runs.
        Click(*list, 100, 12);
        ASSERT_TRUE(WaitFor([&] { return (script.Done() || script.TimedOut()) && !list->isMenuOpen(); }));
        ASSERT_FALSE(script.TimedOut());
        EXPECT_TRUE(open) << "the delegate knows the menu is open";
        EXPECT_FALSE(list->menuDelegate()->isMenuOpen());
        EXPECT_EQ(redChecked, round.redBefore) << "the check mark shows the chosen item";
        EXPECT_EQ(greenChecked, round.greenBefore);
        // 700 (opened), the -2 marker, 701 (closed), then one kList: the choice is sent once and
        // only after the menu closed.
        EXPECT_EQ(w.commands, (std::vector<int>{700, -2, 701, kList})) << "opened, closed, then one choice";
        // The three notes match 700, 701 and kList; the -2 marker was pushed directly and never
        // passed through Command.
        ASSERT_EQ(w.titles.size(), 3u);
        EXPECT_EQ(w.titles.back(), "Green") << "the title changed before the command";
        EXPECT_EQ(w.PDLGetCurSel(kList), 1);
        EXPECT_EQ(list->platformList().Title(), "Green");
        int checks = 0;
        // Exactly one checked item means the old mark was removed when the new one was set.
        for (const LPullDownListMenuItem& item : list->menu().items()) checks += item.checked ? 1 : 0;
        EXPECT_EQ(checks, 1);
        EXPECT_TRUE(list->menu().selectedMenuItem()->checked) << "the check mark moved to Green";
    }
    w.Close();
}

// Builds image resource 8 as a 16×16 picture in a temporary folder, points the resources at it and
// checks the picture's size and scale in the open menu.
TEST_F(ListsTest, AnItemsPictureShowsInItsMenuItemAtItsSizeInPoints) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zephon-pull-down-pictures";
    ASSERT_TRUE(WriteRedImageResource(folder, 8, 16, 16));
    LGuiSetResourcesFolder(folder.c_str());
    RecordingWindow w;
    Open(w);
    w.AddPullDownList(kList, 16, 16, 200, 24);
    LCocoaPullDownListImpl* list = w.GetPullDownListImpl(kList);
    list->addItem("Plain");
    {
        // The caller's image may be gone before the menu opens.
        const LGuiJPG picture(8);
        // The picture is destroyed when this block ends, well before the menu opens, so the menu
        // must show the image from its own data. The item gets index 1 and keeps 5 as its data.
        EXPECT_EQ(list->addItemWithImage("Pictured", &picture, 5), 1);
    }
    // A null image still adds a plain item, at index 2.
    EXPECT_EQ(list->addItemWithImage("Nothing", nullptr, 6), 2);
    int width = 0, height = 0;
    double scaleX = 0;
    bool plainHasPicture = true;
    Script script;
    script.onTimeout = [&] { list->platformList().CloseMenu(); };
    // Ready as soon as the menu exists; this step reads its items and then closes it, which ends
    // the nested loop.
    script.Then([&] { return list->platformList().menu() != nullptr; }, [&] {
        // Items 0 and 1 of the open menu (the title item is not shown).
        GtkWidget* plain = NthMenuItem(list->platformList().menu(), 0);
        // A plain item's child is a bare label; anything else would mean a picture was added to
        // it.
        plainHasPicture = !GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(plain)));
        // A pictured item's child is a box whose first part is the image.
        GtkWidget* row = gtk_bin_get_child(GTK_BIN(NthMenuItem(list->platformList().menu(), 1)));
        if (GTK_IS_BOX(row)) {
            GList* parts = gtk_container_get_children(GTK_CONTAINER(row));
            if (parts != nullptr && GTK_IS_IMAGE(parts->data)) {
                cairo_surface_t* surface = nullptr;
                // g_object_get hands back a reference to the surface, released below with
                // cairo_surface_destroy.
                g_object_get(parts->data, "surface", &surface, nullptr);
                if (surface != nullptr) {
                    width = cairo_image_surface_get_width(surface);
                    height = cairo_image_surface_get_height(surface);
                    double sy = 0;
                    // A device scale of 1 with a 16-pixel surface means 16 points on screen.
                    cairo_surface_get_device_scale(surface, &scaleX, &sy);
                    cairo_surface_destroy(surface);
                }
            }
            g_list_free(parts);
        }
        list->platformList().CloseMenu();
    });
    // Lets the list finish its first layout before the click.
    Pump(100);
    script.Start();
    Click(*list, 100, 12);
    ASSERT_TRUE(WaitFor([&] { return (script.Done() || script.TimedOut()) && !list->isMenuOpen(); }));
    EXPECT_FALSE(script.TimedOut());
    EXPECT_FALSE(plainHasPicture) << "an item without a picture keeps its plain title";
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_DOUBLE_EQ(scaleX, 1.0) << "16 points wide";
    // The data passed with the picture stays with item 1.
    EXPECT_EQ(list->getItemDataAtIndex(1), 5u);
    w.Close();
    // Restores the resources folder and removes the files so later tests do not see this picture.
    LGuiSetResourcesFolder(nullptr);
    std::filesystem::remove_all(folder);
}

// Light theme, so the prompt's light grey can be told apart from the background; the prompt's ink
// is measured along the middle row of the field.
TEST_F(ListsTest, AnEmptyComboShowsItsPromptSevenPointsFromTheLeft) {
    RecordingWindow w;
    w.DisableDarkTheme();
    Open(w);
    w.AddComboBox(kCombo, 16, 16, 200);
    LCocoaComboBoxImpl* combo = w.GetComboBoxImpl(kCombo);
    combo->setPrompt("MMMMMM");
    Pump(200);
    const double middle = combo->bounds().size.height / 2;
    auto greyInk = [&](double from, double to) {
        const Picture picture;
        // A new Picture is taken on each call, so the measurement after setText sees the field as
        // it is then.
        return PromptInk([&](double x, double y) { return picture.AtView(*combo, x, y); }, from, to, middle);
    };
    // Nothing grey is drawn from x 2 to 6.5, so the prompt starts at 7.
    EXPECT_EQ(greyInk(2, 6.5), 0);
    EXPECT_GT(greyInk(7, 60), 10) << "the prompt in light grey";
    combo->setText("x");
    Pump(200);
    // With text in the field the prompt is gone; the range starts at 20, after the single typed x.
    EXPECT_EQ(greyInk(20, 60), 0) << "gone with a text";
    w.Close();
}

// The pull-down list lives in a modal dialog whose RunModal loop blocks, so all the work is done
// by a Script started before that loop.
TEST_F(ListsTest, APullDownListInAModalDialogTakesClicks) {
    RecordingWindow w;
    Open(w);
    // Sizes and positions are passed in pixels, so points are multiplied by the screen scale.
    const int s = Scale();
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(300 * s, 200 * s, nullptr));
    // The title bar height is added so the content area keeps its 200-point height.
    dialog.MoveWindowPixels(600 * s, 120 * s, 300 * s, 200 * s + dialog.GetTitleBarHeightPixels(), false);
    // The list is built when the dialog sets itself up, so it exists only once the dialog is
    // shown; hence the first step waits for IsShown.
    dialog.onInit = [](RecordingWindow& self) {
        self.AddPullDownList(kList, 16, 16, 200, 24);
        const char* items[] = {"One", "Two", nullptr};
        self.PDLFill(kList, items);
    };
    Script script;
    // Closes the menu first, then the dialog, so both nested loops return and RunModal can end.
    script.onTimeout = [&] {
        if (LCocoaPullDownListImpl* list = dialog.GetPullDownListImpl(kList)) list->platformList().CloseMenu();
        dialog.CloseOk();
    };
    // Pump lets the dialog finish its layout before the click at the middle of the list opens the
    // menu.
    script.Then([&] { return dialog.IsShown(); }, [&] { Pump(200); Click(*dialog.GetPullDownListImpl(kList), 100, 12); })
        .Then([&] { return MenuItemLabelled(dialog.GetPullDownListImpl(kList)->platformList().menu(), "Two") != nullptr; },
              [&] { ClickWidget(MenuItemLabelled(dialog.GetPullDownListImpl(kList)->platformList().menu(), "Two")); })
        .Then([&] { return dialog.PDLGetCurSel(kList) == 1 && !dialog.GetPullDownListImpl(kList)->isMenuOpen(); },
              [&] { dialog.CloseOk(); });
    script.Start();
    // CloseOk from the last step ends the modal run with true.
    EXPECT_TRUE(dialog.RunModal(nullptr, 0));
    EXPECT_FALSE(script.TimedOut());
    // Exactly one selection command from the dialog's list, for the click on Two.
    EXPECT_EQ(std::count(dialog.commands.begin(), dialog.commands.end(), kList), 1);
    w.Close();
}

// Covers how a combo box numbers its rows and items, refuses duplicate texts, finds texts exactly
// and sets its text without sending commands.
TEST_F(ListsTest, AComboBoxKeepsOneOfEachTextAndSetsItsTextWithoutCommands) {
    RecordingWindow w;
    Open(w);
    ASSERT_NE(w.AddComboBox(kCombo, 16, 16, 200), nullptr);
    LCocoaComboBoxImpl* box = w.GetComboBoxImpl(kCombo);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->manager(), nullptr);
    EXPECT_EQ(w.CBGetCurSel(kCombo), -1);
    const char* items[] = {"Alpha", "Beta", nullptr};
    w.CBFill(kCombo, items);
    box->manager()->addSeparator();
    // Alpha, Beta and a separator take rows 0 to 2, so the new Gamma goes in row 3; the return
    // value is the row, not the item index.
    EXPECT_EQ(w.CBAddString(box, "Gamma"), 3) << "the row, after the separator's";
    // A text already in the list is not added again; its existing row comes back.
    EXPECT_EQ(w.CBAddString(box, "Beta"), 1) << "the existing row";
    // Three items, as the separator is not counted.
    EXPECT_EQ(w.CBGetCount(box), 3) << "nothing added";
    // Item indices skip the separator, so Gamma is item 2 though it is in row 3.
    EXPECT_EQ(Text([&](char* b) { return w.CBGetItemText(box, 2, b); }), "Gamma");
    EXPECT_EQ(Text([&](char* b) { return w.CBGetItemText(box, 3, b); }), "");
    // Both one past the end and -1 give an empty text.
    EXPECT_EQ(Text([&](char* b) { return w.CBGetItemText(box, -1, b); }), "");

    EXPECT_EQ(w.CBFindString(kCombo, "Beta"), 1);
    EXPECT_EQ(w.CBFindString(kCombo, "beta"), -1) << "case counts";
    // Only whole texts match, so a prefix is not found.
    EXPECT_EQ(w.CBFindString(kCombo, "Bet"), -1);

    w.CBSetCurSel(kCombo, 2);
    EXPECT_EQ(w.CBGetCurSel(kCombo), 2);
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "Gamma");

    // The text already in the field: nothing happens, not even a selection.
    box->platformComboBox().SetActive(-1);
    ASSERT_EQ(w.CBGetCurSel(kCombo), -1);
    // The same text again does nothing, so the selection stays at -1 even though Gamma is in the
    // list.
    w.CBSetText(kCombo, "Gamma");
    EXPECT_EQ(w.CBGetCurSel(kCombo), -1);

    w.CBSetText(kCombo, "Free text");
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "Free text");
    EXPECT_EQ(w.CBGetCurSel(kCombo), -1);
    // Setting a text that is in the list selects its item: Alpha is item 0.
    w.CBSetText(kCombo, "Alpha");
    EXPECT_EQ(w.CBGetCurSel(kCombo), 0) << "a text of the list selects its item";
    // None of the setters above sent a command.
    EXPECT_TRUE(w.commands.empty());

    // The window's text access reaches the combo box's field like any other.
    w.SetText(kCombo, "By id");
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "By id");
    char shortBuffer[4];
    // A 4-byte buffer holds three characters and the terminator, so "By id" comes back as "By ".
    w.GetText(kCombo, shortBuffer, sizeof shortBuffer);
    EXPECT_STREQ(shortBuffer, "By ");
    w.Close();
}

// Shows a bubble tip at the combo box, then types one key into its entry: typing must hide the
// bubble and send the text-changed command, set here to 500.
TEST_F(ListsTest, TypingIntoAComboBoxHidesTheBubbleAndSendsItsChangeCommand) {
    RecordingWindow w;
    Open(w);
    w.AddComboBox(kCombo, 16, 16, 200);
    w.AddPullDownList(kList, 16, 80, 200, 24);
    LCocoaComboBoxImpl* box = w.GetComboBoxImpl(kCombo);
    box->setCommandId(500, &keyCmdTextChanged);
    w.BubbleTipRunError(kCombo, "Needed", nullptr);
    // The panel exists now, so the later check of the weak control pointer is meaningful.
    auto* bubble = w.GetBubbleTip().panel.get();
    ASSERT_NE(bubble, nullptr);
    Pump(100);
    // The key must go to the entry, so it gets the focus, with pumps on both sides to let GTK
    // handle it.
    gtk_widget_grab_focus(GTK_WIDGET(box->platformComboBox().entry()));
    Pump(100);
    Type(XK_a);
    ASSERT_TRUE(WaitFor([&] { return Has(w.commands, 500); }));
    // An expired weak pointer means the bubble no longer refers to any control.
    EXPECT_TRUE(w.GetBubbleTip().control.expired()) << "the bubble was hidden";
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "a");
    w.Close();
}

// Types "Bo", which begins no list item, then leaves the field with Tab: nothing is completed
// while typing, and when editing ends the typed text joins the list and 501 is sent.
TEST_F(ListsTest, AComboBoxCompletesNothingAndKeepsWhatWasTypedWhenEditingEnds) {
    RecordingWindow w;
    Open(w);
    w.AddComboBox(kCombo, 16, 16, 200);
    w.AddPullDownList(kList, 16, 80, 200, 24);
    const char* items[] = {"Alpha", "Beta", nullptr};
    w.CBFill(kCombo, items);
    LCocoaComboBoxImpl* box = w.GetComboBoxImpl(kCombo);
    box->setCommandId(501, &keyCmdTextFocusLost);
    Pump(100);
    gtk_widget_grab_focus(GTK_WIDGET(box->platformComboBox().entry()));
    Pump(100);
    // Shift is held for the capital B.
    Type(XK_B, {XK_Shift_L});
    Type(XK_o);
    ASSERT_TRUE(WaitFor([&] { return Text([&](char* b) { return w.CBGetText(kCombo, b); }) == "Bo"; }))
        << Text([&](char* b) { return w.CBGetText(kCombo, b); });
    Pump(100);
    // The extra pump gives any completion time to appear; the text must still be exactly what was
    // typed.
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "Bo") << "nothing completed";
    // Tab takes the focus out of the entry, which ends editing.
    Type(XK_Tab);
    // Alpha, Beta and now Bo make three items.
    ASSERT_TRUE(WaitFor([&] { return w.CBGetCount(box) == 3; }));
    EXPECT_EQ(Text([&](char* b) { return w.CBGetItemText(box, 2, b); }), "Bo") << "the typed text joins the list";
    EXPECT_TRUE(Has(w.commands, 501)) << "editing ended";
    w.Close();
}

// Selects text by inclusive indices while another control keeps the focus, then pastes over the
// selection.
TEST_F(ListsTest, SelectingTextOfAComboBoxLeavesTheFocusWhereItWas) {
    RecordingWindow w;
    Open(w);
    w.AddComboBox(kCombo, 16, 16, 200);
    w.AddPullDownList(kList, 16, 80, 200, 24);
    LCocoaComboBoxImpl* box = w.GetComboBoxImpl(kCombo);
    w.CBSetText(kCombo, "abcdef");
    // Indices 2 to 4 include both ends, so c, d and e are selected.
    box->selectTextFromIndex(2, 4);
    int start = 0, end = 0;
    ASSERT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(box->platformComboBox().entry()), &start, &end));
    EXPECT_EQ(start, 2);
    // GTK's end bound is exclusive, so the inclusive range 2–4 reads back as 2 to 5.
    EXPECT_EQ(end, 5) << "three characters, both ends included";
    EXPECT_FALSE(box->isBeingEdited()) << "the focus stays where it was";
    box->pasteTextOverSelection("XY");
    // cde is replaced: "ab" + "XY" + "f" gives "abXYf".
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "abXYf");
    EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(box->platformComboBox().entry()), &start, &end));
    EXPECT_EQ(start, 2);
    // The selection now covers the pasted XY, indices 2 to 3 with GTK's exclusive end at 4.
    EXPECT_EQ(end, 4) << "the pasted text is selected";
    w.Close();
}

// A numeric combo box uses the number formatter and refuses a typed letter, keeping the digits and
// showing a bubble tip with the reason at the combo box.
TEST_F(ListsTest, ALetterInANumericComboBoxShowsTheUnacceptableCharacterTip) {
    RecordingWindow w;
    Open(w);
    w.AddComboBox(kCombo, 16, 16, 200);
    LCocoaComboBoxImpl* box = w.GetComboBoxImpl(kCombo);
    box->setIsNumeric(true);
    // The combo box is used through its text-field side, whose formatter and editable state are
    // the ones under test.
    LTextFieldAdditions* field = box;
    ASSERT_NE(field->formatter(), nullptr);
    EXPECT_TRUE(field->formatter()->isNumberFormatter()) << "the shared formatter slot holds the number formatter";
    // A partial text with a letter in it is refused.
    EXPECT_FALSE(field->formatter()->isPartialStringValid("1x"));
    field->setEditable(false);
    EXPECT_FALSE(box->platformComboBox().IsEditable()) << "the field's state reaches the entry";
    field->setEditable(true);
    EXPECT_TRUE(box->platformComboBox().IsEditable());
    Pump(100);
    gtk_widget_grab_focus(GTK_WIDGET(box->platformComboBox().entry()));
    Pump(100);
    // 1 and 2 are kept, and the a is refused and brings up the tip.
    for (unsigned key : {unsigned(XK_1), unsigned(XK_2), unsigned(XK_a)}) Type(key);
    // Waits for a panel that is attached to a live control.
    ASSERT_TRUE(WaitFor([&] { return w.GetBubbleTip().panel != nullptr && !w.GetBubbleTip().control.expired(); }));
    Pump(100);
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "12") << "the letter was refused";
    // The tip's control is the combo box itself, compared as the same object.
    EXPECT_EQ(w.GetBubbleTip().control.lock().get(), static_cast<LNativeView*>(box)) << "the tip is at the combo box";
    auto* panel = dynamic_cast<LCocoaTooltipImpl*>(w.GetBubbleTip().panel.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->text(), "You can only type a number here.");
    w.Close();
}

// Opens a combo box's list in a modal dialog by clicking its arrow end and clicks the item after a
// separator, which must select it without sending the text-changed command.
TEST_F(ListsTest, AComboBoxListOpensFromItsArrowPartInAModalDialogAndTakesAClick) {
    RecordingWindow w;
    Open(w);
    const int s = Scale();
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(300 * s, 200 * s, nullptr));
    dialog.MoveWindowPixels(600 * s, 120 * s, 300 * s, 200 * s + dialog.GetTitleBarHeightPixels(), false);
    dialog.onInit = [](RecordingWindow& self) {
        self.AddComboBox(kCombo, 16, 16, 200);
        const char* items[] = {"One", "Two", nullptr};
        self.CBFill(kCombo, items);
        self.GetComboBoxImpl(kCombo)->manager()->addSeparator();
        // With One, Two and a separator before it, Three sits in row 3 and is item 2.
        self.CBAddString(self.GetComboBoxImpl(kCombo), "Three");
        self.GetComboBoxImpl(kCombo)->setCommandId(502, &keyCmdTextChanged);
    };
    // Looked up each time, as the combo box only exists after the dialog's set-up has run.
    auto box = [&] { return dialog.GetComboBoxImpl(kCombo); };
    // The combo box's list: a menu attached to it, shown.
    auto shownMenu = [&]() -> void* {
        // The combo box's list is a menu in a toplevel window of its own, found by its attach
        // widget, which must be this combo box.
        GtkWidget* combo = GTK_WIDGET(box()->platformComboBox().native());
        void* menu = nullptr;
        GList* tops = gtk_window_list_toplevels();
        for (GList* l = tops; l != nullptr && menu == nullptr; l = l->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
            // Only shown toplevels count, so a menu that is built but hidden is not taken as open.
            if (gtk_widget_get_visible(GTK_WIDGET(l->data)) && child != nullptr && GTK_IS_MENU(child) &&
                gtk_menu_get_attach_widget(GTK_MENU(child)) == combo) {
                menu = child;
            }
        }
        // The list from gtk_window_list_toplevels is freed here; the windows in it are not.
        g_list_free(tops);
        return menu;
    };
    std::string text;
    bool stillOpen = true;
    Script script;
    // Pops the list down before closing the dialog, so both nested loops return.
    script.onTimeout = [&] {
        box()->platformComboBox().Popdown();
        dialog.CloseOk();
    };
    // 195,10 is near the right end of the 200-wide box, where the arrow part is, and opens the
    // list.
    script.Then([&] { return dialog.IsShown(); }, [&] { Pump(200); Click(*box(), 195, 10); })
        .Then([&] { return NthMenuItem(shownMenu(), 3) != nullptr && box()->manager()->isPopupMenuOpen(); },
              [&] { Pump(200); ClickWidget(NthMenuItem(shownMenu(), 3)); })
        .Then([&] { return dialog.CBGetCurSel(kCombo) == 2 && !box()->platformComboBox().IsPoppedUp(); },
              [&] {
                  // Read inside the modal run, while the dialog and its combo box still exist.
                  text = Text([&](char* b) { return dialog.CBGetText(kCombo, b); });
                  stillOpen = box()->manager()->isPopupMenuOpen();
                  dialog.CloseOk();
              });
    script.Start();
    EXPECT_TRUE(dialog.RunModal(nullptr, 0));
    EXPECT_FALSE(script.TimedOut()) << "the list opened and took the click";
    EXPECT_EQ(text, "Three") << "item 2, though row 3 of the list";
    EXPECT_FALSE(stillOpen);
    // Choosing from the list counts as no typing, so 502 must not be recorded.
    EXPECT_FALSE(Has(dialog.commands, 502)) << "a choice from the list is no typing";
    w.Close();
}

// An editor that only records what it is told.
class RecordingEditor : public LNativeFieldEditor {
public:
    // Records only the paste flag; nothing is read from any pasteboard.
    void setReadFromPasteboardDisabled(bool disabled) override { pasteDisabled = disabled; }
    bool readFromPasteboardDisabled() const override { return pasteDisabled; }
    // Counts how often editing began in a view; ending is ignored.
    void beginEditing(LNativeView&) override { ++begins; }
    void endEditing(LNativeView&) override {}
    bool pasteDisabled = false;
    int begins = 0;
};
// Owns every editor the maker built, so the test can reach the first one after the combo box has
// asked for it.
std::vector<std::shared_ptr<RecordingEditor>> gEditors;
// Matches the field editor maker's signature; each call adds a new editor and returns it, sharing
// ownership with gEditors.
std::shared_ptr<LNativeFieldEditor> MakeRecordingEditor(LNativeView&, LMacWindow*) {
    gEditors.push_back(std::make_shared<RecordingEditor>());
    return gEditors.back();
}

// Installs a recording maker, focuses the combo box's entry and checks that the box keeps the
// editor made for it and began editing once.
TEST_F(ListsTest, AComboBoxKeepsTheFieldEditorItsWindowMadeForIt) {
    // Cleared so editors left from an earlier run do not satisfy the wait.
    gEditors.clear();
    LSetFieldEditorMaker(MakeRecordingEditor);
    RecordingWindow w;
    Open(w);
    w.AddComboBox(kCombo, 16, 16, 200);
    w.AddPullDownList(kList, 16, 80, 200, 24);
    LCocoaComboBoxImpl* box = w.GetComboBoxImpl(kCombo);
    Pump(100);
    gtk_widget_grab_focus(GTK_WIDGET(box->platformComboBox().entry()));
    ASSERT_TRUE(WaitFor([&] { return !gEditors.empty(); }));
    EXPECT_EQ(box->fieldEditor(), gEditors.front().get());
    EXPECT_EQ(gEditors.front()->begins, 1);
    // The maker is set back before the window closes.
    LSetFieldEditorMaker(nullptr);
    w.Close();
}

// Covers label access, clamping of the selection, the commands sent before and after a selection
// change, inserting and removing tabs and an empty control.
TEST_F(ListsTest, ATabControlClampsItsSelectionAndSendsItsCommandsAroundIt) {
    RecordingWindow w;
    Open(w);
    ASSERT_NE(w.AddTabControl(kTabs, 16, 16, 360, 200), nullptr);
    LCocoaTabViewImpl* tabs = w.GetTabViewImpl(kTabs);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tag(), kTabs);
    // -1 in both slots means no command is sent until one is set.
    EXPECT_EQ(tabs->selectedCmd(), -1);
    EXPECT_EQ(tabs->selectingCmd(), -1);
    const char* labels[] = {"General", "Audio", "Advanced", nullptr};
    w.TABInit(kTabs, labels);
    EXPECT_EQ(w.TABGetCount(kTabs), 3);
    EXPECT_EQ(Text([&](char* b) { return w.TABGetText(kTabs, 1, b); }), "Audio");
    // An index past the last tab gives an empty label.
    EXPECT_EQ(Text([&](char* b) { return w.TABGetText(kTabs, 7, b); }), "");
    w.TABSetCurSel(kTabs, 10);
    // 10 is past the three tabs, so the selection goes to the last one, index 2.
    EXPECT_EQ(w.TABGetCurSel(kTabs), 2) << "past the last tab: the last";
    EXPECT_TRUE(w.commands.empty()) << "no commands set, none sent";

    // HandleTABSelChange sets the command sent after the change (600); setSelectingCmd sets the
    // one sent before it (601).
    w.HandleTABSelChange(kTabs, 600);
    tabs->setSelectingCmd(601);
    w.TABSetCurSel(kTabs, 0);
    EXPECT_EQ(w.commands, (std::vector<int>{601, 600})) << "before, then after";
    w.commands.clear();
    // With -5 after and -1 before, nothing is sent for the change below.
    w.HandleTABSelChange(kTabs, -5);
    tabs->setSelectingCmd(-1);
    w.TABSetCurSel(kTabs, 1);
    EXPECT_TRUE(w.commands.empty()) << "negative commands are not sent";

    // Index 3 is the end of General, Audio and Advanced, so Fourth is appended.
    w.TABInsertTab(kTabs, "Fourth", 3);
    w.TABInsertTab(kTabs, "First", 0);
    EXPECT_EQ(Text([&](char* b) { return w.TABGetText(kTabs, 0, b); }), "First");
    w.TABRemoveTab(kTabs, 0);
    EXPECT_EQ(Text([&](char* b) { return w.TABGetText(kTabs, 0, b); }), "General");
    // First was removed again, leaving General, Audio, Advanced and Fourth.
    ASSERT_EQ(w.TABGetCount(kTabs), 4);
    // Index 4 is the end again, so Fifth goes last.
    w.TABInsertTab(kTabs, "Fifth", 4);
    ASSERT_EQ(w.TABGetCount(kTabs), 5);
    w.TABClear(kTabs);
    EXPECT_EQ(w.TABGetCount(kTabs), 0);
    w.TABSetCurSel(kTabs, 0);
    // Selecting in a control without tabs adds none.
    EXPECT_EQ(w.TABGetCount(kTabs), 0) << "a control without tabs is left alone";
    w.Close();
}

// Clicks the label of tab 1 with real input, which must send 601 before the change and 600 after
// it, the same order as selection by call.
TEST_F(ListsTest, ClickingATabSendsTheCommandsBeforeAndAfter) {
    RecordingWindow w;
    Open(w);
    w.AddTabControl(kTabs, 16, 16, 360, 200);
    const char* labels[] = {"One", "Two", nullptr};
    w.TABInit(kTabs, labels);
    w.HandleTABSelChange(kTabs, 600);
    w.GetTabViewImpl(kTabs)->setSelectingCmd(601);
    // Lets the notebook lay out its tab labels so their allocations are real.
    Pump(200);
    // The label's centre is turned into the notebook's coordinates, which are the control's own
    // coordinates that Click expects.
    GtkWidget* notebook = GTK_WIDGET(w.GetTabViewImpl(kTabs)->widget().native());
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(notebook),
                                                  gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), 1));
    GtkAllocation a;
    gtk_widget_get_allocation(label, &a);
    int x = 0, y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(label, notebook, a.width / 2, a.height / 2, &x, &y));
    Click(*w.GetTabViewImpl(kTabs), x, y);
    ASSERT_TRUE(WaitFor([&] { return w.TABGetCurSel(kTabs) == 1; }));
    EXPECT_EQ(w.commands, (std::vector<int>{601, 600}));
    w.Close();
}

// Pages are views given to addTab: each page is shown only while its tab is selected, and leaves
// with its tab together with the state attached to it.
TEST_F(ListsTest, APageIsShownOnlyWhileItsTabIsSelectedAndLeavesWithItsTab) {
    RecordingWindow w;
    Open(w);
    w.AddTabControl(kTabs, 16, 16, 360, 200);
    LCocoaTabViewImpl* tabs = w.GetTabViewImpl(kTabs);
    auto first = std::make_shared<LNativeView>(LMakeRect(0, 0, 100, 100));
    auto second = std::make_shared<LNativeView>(LMakeRect(0, 0, 100, 100));
    // The second page starts in the window, so addTab must take it from there.
    w.GetWindowHandle()->addSubview(second);
    tabs->addTab("First", first);
    tabs->addTab("Second", second);
    EXPECT_EQ(second->superview(), tabs) << "taken from its superview";
    EXPECT_EQ(tabs->tabItemViews(), (std::vector<LNativeView*>{first.get(), second.get()}));
    // The page's tab state is stored as associated data on the view under kTabViewItemKey.
    auto* item = dynamic_cast<LTabViewItemState*>(LAssociatedData::GetDataDirect(second.get(), &kTabViewItemKey));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(second->isHidden()) << "hidden until its tab is selected";
    // State 1 while its tab is not selected; it turns to 0 once selected.
    EXPECT_EQ(item->tabState(), 1);
    tabs->selectTab(1);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    EXPECT_EQ(item->tabState(), 0);
    Pump(200);
    // Measured after pumping, once the notebook has laid out its tabs.
    EXPECT_GT(tabs->getTabHeight(), 0) << "the tabs take room from the frame";
    tabs->setTabLabel(1, "Renamed");
    EXPECT_EQ(tabs->getTabLabel(1), "Renamed");
    tabs->removeTab(1);
    EXPECT_EQ(second->superview(), nullptr);
    // After removal the page has no superview and no associated tab state.
    EXPECT_EQ(LAssociatedData::GetDataDirect(second.get(), &kTabViewItemKey), nullptr) << "the item is released";
    EXPECT_EQ(tabs->count(), 1);
    // The remaining page is shown again once the selected tab is gone.
    EXPECT_FALSE(first->isHidden());
    w.Close();
}

// The bar's pixels, drawn off screen.
std::vector<unsigned char> BarPixels(GtkWidget* widget) {
    // The surface has the widget's allocated size, so it holds the whole bar.
    const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // gtk_widget_draw paints the bar into the surface without the screen.
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    // Flushed so that all drawing is in memory before the data is read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Copies stride times height bytes, which covers every row with its padding, before the
    // surface is destroyed.
    std::vector<unsigned char> pixels(data, data + size_t(cairo_image_surface_get_stride(surface)) * size_t(height));
    cairo_surface_destroy(surface);
    return pixels;
}

// Compares rendered frames: an indeterminate bar must change between frames and a determinate one
// must stay the same.
TEST_F(ListsTest, AnIndeterminateBarMoves) {
    RecordingWindow w;
    Open(w);
    w.AddProgressBar(kBar, 16, 16, 300);
    w.PBSetProgressIndeterminateOn(kBar);
    GtkWidget* bar = GTK_WIDGET(w.GetProgressBarImpl(kBar)->widget().native());
    // Two pulse intervals let the first pulses happen before the first frame is taken.
    Pump(2 * zephon::ui::ProgressBar::kPulseIntervalMs);
    const std::vector<unsigned char> before = BarPixels(bar);
    // The frame must differ from the earlier one within 2000.
    EXPECT_TRUE(WaitFor([&] { return BarPixels(bar) != before; }, 2000)) << "the block moves";
    w.PBSetProgressIndeterminateOff(kBar);
    // Two intervals let any pulse still pending finish before the frame taken as stopped.
    Pump(2 * zephon::ui::ProgressBar::kPulseIntervalMs);
    const std::vector<unsigned char> stopped = BarPixels(bar);
    // Three more intervals would hold at least two pulses, had the pulsing gone on.
    Pump(3 * zephon::ui::ProgressBar::kPulseIntervalMs);
    EXPECT_EQ(BarPixels(bar), stopped) << "and stands still when determinate";
    w.Close();
}

// Covers fraction filling, starting and stopping the pulse timer and the frame of a bar added
// without geometry.
TEST_F(ListsTest, AProgressBarFillsByFractionAndPulsesWhileIndeterminate) {
    RecordingWindow w;
    Open(w);
    ASSERT_NE(w.AddProgressBar(kBar, 16, 16, 300), nullptr);
    LCocoaProgressBarImpl* bar = w.GetProgressBarImpl(kBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tag(), kBar);
    EXPECT_FALSE(bar->isIndeterminate()) << "determinate at creation";
    EXPECT_EQ(bar->doubleValue(), 0);
    w.PBSetProgress(kBar, 0.5);
    // The value runs from 0 to 100, so a fraction of 0.5 reads back as 50.
    EXPECT_EQ(bar->doubleValue(), 50);
    GtkProgressBar* native = GTK_PROGRESS_BAR(bar->widget().native());
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(native), 0.5) << "half full";

    w.PBSetProgressIndeterminateOn(kBar);
    EXPECT_TRUE(bar->isIndeterminate());
    EXPECT_TRUE(bar->isAnimating()) << "a timer pulses it";
    Pump(3 * zephon::ui::ProgressBar::kPulseIntervalMs);
    w.PBSetProgressIndeterminateOff(kBar);
    EXPECT_FALSE(bar->isAnimating());
    // After the pulses, turning indeterminate off puts the 0.5 fraction back on the native bar.
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(native), 0.5) << "the value shows again";

    double grey = 0;
    // The layer grey is only checked when the window is dark and key, as it depends on both.
    if (w.IsDarkThemeEnabled() && w.IsKey()) {
        ASSERT_TRUE(bar->updateLayer(grey));
        EXPECT_DOUBLE_EQ(grey, 170.0 / 255) << "light grey in the key dark window";
    }
    // A bar added without position or size is placed at 0,-300 with a frame of 500 by 30, outside
    // the window's visible area.
    w.AddProgressBar(kBar + 1);
    const LNativeRect parked = w.GetProgressBarImpl(kBar + 1)->frame();
    EXPECT_EQ(parked.origin.x, 0);
    EXPECT_EQ(parked.origin.y, -300);
    EXPECT_EQ(parked.size.width, 500);
    EXPECT_EQ(parked.size.height, 30);
    w.Close();
}

// Every getter of these kinds on an id that names no control, and on the id
// of a control of another kind, gives its neutral value; setters change
// nothing.
TEST_F(ListsTest, GettersGiveTheirNeutralValuesForAMissingIdOrAnotherKind) {
    // Each control has a selection or value set first, so any setter that reaches the wrong
    // control would show up in the checks at the end.
    RecordingWindow w;
    Open(w);
    w.AddPullDownList(kList, 16, 16, 200, 24);
    w.AddComboBox(kCombo, 16, 50, 200);
    w.AddTabControl(kTabs, 16, 90, 300, 100);
    w.AddProgressBar(kBar, 16, 200, 300);
    w.PDLAddString(kList, "Item");
    w.PDLSetCurSel(kList, 0);
    w.CBAddString(w.GetComboBoxImpl(kCombo), "Item");
    w.CBSetCurSel(kCombo, 0);
    const char* labels[] = {"A", "B", nullptr};
    w.TABInit(kTabs, labels);
    w.TABSetCurSel(kTabs, 1);

    // One getter, an id of a control of another kind and the getter's neutral value, all compared
    // as strings.
    struct Row {
        const char* name;
        int other;  // a control of another kind
        std::function<std::string(int)> get;
        std::string neutral;
    };
    // Bools from the Impl getters become "1" or "0" through their int value.
    auto number = [](int n) { return std::to_string(n); };
    const std::vector<Row> rows = {
        {"PDLGetCurSel", kCombo, [&](int id) { return number(w.PDLGetCurSel(id)); }, "-1"},
        {"PDLAddString", kCombo, [&](int id) { return number(w.PDLAddString(id, "x")); }, "-1"},
        {"PDLGetText", kCombo, [&](int id) { return Text([&](char* b) { return w.PDLGetText(id, b); }); }, ""},
        {"GetPullDownListImpl", kBar, [&](int id) { return number(w.GetPullDownListImpl(id) != nullptr); }, "0"},
        {"CBGetText", kList, [&](int id) { return Text([&](char* b) { return w.CBGetText(id, b); }); }, ""},
        {"CBFindString", kList, [&](int id) { return number(w.CBFindString(id, "Item")); }, "-1"},
        {"CBGetCurSel", kList, [&](int id) { return number(w.CBGetCurSel(id)); }, "-1"},
        {"CBAddString", kList, [&](int id) { return number(w.CBAddString(w.GetComboBoxImpl(id), "x")); }, "-1"},
        {"CBGetCount", kList, [&](int id) { return number(w.CBGetCount(w.GetComboBoxImpl(id))); }, "0"},
        {"CBGetItemText", kList,
         [&](int id) { return Text([&](char* b) { return w.CBGetItemText(w.GetComboBoxImpl(id), 0, b); }); }, ""},
        {"GetComboBoxImpl", kList, [&](int id) { return number(w.GetComboBoxImpl(id) != nullptr); }, "0"},
        {"TABGetCount", kBar, [&](int id) { return number(w.TABGetCount(id)); }, "0"},
        {"TABGetCurSel", kBar, [&](int id) { return number(w.TABGetCurSel(id)); }, "0"},
        {"TABGetText", kBar, [&](int id) { return Text([&](char* b) { return w.TABGetText(id, 0, b); }); }, ""},
        {"GetTabViewImpl", kBar, [&](int id) { return number(w.GetTabViewImpl(id) != nullptr); }, "0"},
        {"GetProgressBarImpl", kTabs, [&](int id) { return number(w.GetProgressBarImpl(id) != nullptr); }, "0"},
    };
    // Each getter is tried twice: on an id that names nothing and on a control of another kind.
    for (const Row& row : rows) {
        EXPECT_EQ(row.get(kMissing), row.neutral) << row.name << " of a missing id";
        EXPECT_EQ(row.get(row.other), row.neutral) << row.name << " of another kind";
    }
    // Setters of one kind on the others: nothing changes anywhere.
    for (int id : {kMissing, kList, kCombo, kTabs, kBar}) {
        if (id != kList) w.PDLSetCurSel(id, -1);
        // The comma operator runs both setters in one statement.
        if (id != kCombo) w.CBSetText(id, "changed"), w.CBSetCurSel(id, -1);
        if (id != kTabs) w.TABSetCurSel(id, 0), w.TABClear(id), w.HandleTABSelChange(id, 5);
        if (id != kBar) w.PBSetProgress(id, 1), w.PBSetProgressIndeterminateOn(id);
    }
    // The values set before the loop are all still there.
    EXPECT_EQ(w.PDLGetCurSel(kList), 0);
    EXPECT_EQ(Text([&](char* b) { return w.CBGetText(kCombo, b); }), "Item");
    EXPECT_EQ(w.TABGetCurSel(kTabs), 1);
    EXPECT_EQ(w.TABGetCount(kTabs), 2);
    // HandleTABSelChange(id, 5) on other ids did not set the tab control's after command.
    EXPECT_EQ(w.GetTabViewImpl(kTabs)->selectedCmd(), -1);
    EXPECT_EQ(w.GetProgressBarImpl(kBar)->doubleValue(), 0);
    EXPECT_FALSE(w.GetProgressBarImpl(kBar)->isIndeterminate());
    w.Close();
}

}  // namespace
