// The list view in a real window, driven through the X server: a header
// click sorts and shows its direction, saved widths come back, and a list
// of 10,000 rows scrolls.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"
#include "platform/runloop/timer.h"
#include "platform/ui/controls/pull_down_list.h"
#include "library/system/settings/user_settings.h"
#include "mac/lists/list/cocoa_list_view_impl.h"
#include "mac/lists/list/cocoa_list_view_manager.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "test_window.h"
#include "tests/library/system/settings_home.h"

namespace {

// Identifier given both to the scroll view and to the list, and the one the drop-down handler
// receives as its first argument ("opening 31 ...").
constexpr int kList = 31;
// Settings section that the saved-widths case writes to, hands to the manager and reads back.
constexpr const char* kSection = "Lists/Gui";
using Part = zephon::ui::TreeView::CellPart;

// The entry with a null name closes the table; the columns come out with the ids "Name_0" and
// "Size_1", as columnOrder later shows.
const LVColDynamicGlobal kColumns[] = {
    {"Name", 10, 0, true},
    {"Size", 6, 1, false},
    {nullptr, 0, 0, false},
};

// Each case calls Open first, then drives the list through real pointer events or through the
// manager directly.
class ListViewTest : public GuiTest {
protected:
    // Order matters: the list gets its scroll view before the host adopts it, and the manager is
    // built last because it takes the list and column table. Clearing the recorded commands at the
    // end leaves only commands caused by the case itself, which the drop-down case relies on when
    // it expects none.
    void Open(LListFlags flags, const char* section = nullptr) {
        ShowAt(w, 120, 120, 420, 320);
        // Waits up to 2000 for the window to record this command value before any view is built.
        WaitFor([&] { return std::find(w.commands.begin(), w.commands.end(), 0x77726479) != w.commands.end(); }, 2000);
        host = std::make_shared<LCustomCocoaScrollView>(LMakeRect(10, 10, 380, 280), kList);
        host->setHasVerticalScroller(true);
        list = std::make_shared<LCocoaListViewImpl>(LMakeRect(0, 0, 380, 280), &w);
        list->setID(kList);
        list->setDefaultSettingsAndFlags(flags);
        list->setScrollView(host.get());
        host->setSubView(list);
        w.GetWindowHandle()->addSubview(host);
        // With a section, widths saved under it are applied here; the saved-widths case sees its
        // stored 120 right after Open.
        manager = std::make_shared<LCocoaListViewManager>(list.get(), kColumns, section, &w);
        list->setManager(manager);
        Pump(100);
        w.commands.clear();
    }

    // The host leaves the window before the list and host pointers are released, and only then
    // does the base class tear down.
    void TearDown() override {
        if (host) host->removeFromSuperview();
        list.reset();
        host.reset();
        GuiTest::TearDown();
    }

    // Reads column 0 of every row in display order, so after a sort it returns the sorted order.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        char buffer[260];
        for (int row = 0; row < int(manager->rowCount()); ++row) names.push_back(manager->getItemText(buffer, row, 0));
        return names;
    }

    // Declared first, so it is constructed before the window and holds every setting a case
    // writes.
    TemporarySettingsHome home;
    RecordingWindow w;
    std::shared_ptr<LCustomCocoaScrollView> host;
    std::shared_ptr<LCocoaListViewImpl> list;
    std::shared_ptr<LCocoaListViewManager> manager;
};

// The expected ascending order "Item 1", "item 2", "Item 10" shows that sorting ignores case and
// ranks the digits by value rather than by character.
TEST_F(ListViewTest, HeaderClickSortsAndShowsTheDirection) {
    LListFlags flags;
    flags.sortableHeader = 1;
    Open(flags);
    for (const char* name : {"Item 10", "item 2", "Item 1"}) {
        const char* texts[] = {name, "x"};
        manager->addRow(texts, 2, "", false, false);
    }
    Pump(100);
    ASSERT_TRUE(list->isHeaderVisible());
    const double headerHeight = list->headerRect().height;
    ASSERT_GT(headerHeight, 0);
    // Half the width of the Name column puts the click inside that column's header.
    const double x = list->columnWidth("Name_0") / 2;
    Click(*list, x, headerHeight / 2);
    // The click is handled asynchronously, so the checks wait for the sort descriptors to appear.
    ASSERT_TRUE(WaitFor([&] { return !list->sortDescriptors().empty(); }, 2000));
    Pump(50);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Item 1", "item 2", "Item 10"}));
    EXPECT_TRUE(manager->isSortAscending());
    // Checks GTK's own header indicator as well as the manager's state.
    auto* column = gtk_tree_view_get_column(GTK_TREE_VIEW(list->platformTree().native()), 0);
    EXPECT_TRUE(gtk_tree_view_column_get_sort_indicator(column));
    EXPECT_EQ(gtk_tree_view_column_get_sort_order(column), GTK_SORT_ASCENDING);
    // A second click on the same header flips to descending and reverses the row order.
    Click(*list, x, headerHeight / 2);
    ASSERT_TRUE(WaitFor([&] { return !manager->isSortAscending(); }, 2000));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Item 10", "item 2", "Item 1"}));
    EXPECT_EQ(gtk_tree_view_column_get_sort_order(column), GTK_SORT_DESCENDING);
}

TEST_F(ListViewTest, SavedWidthsComeBackInARealWindow) {
    // The keys count from one: column 1 reads "ColumnWidth2", and column 0 is saved as
    // "ColumnWidth1" below.
    LUserSettingSetDouble(kSection, "ColumnWidth2", 120);
    Open(LListFlags{}, kSection);
    EXPECT_EQ(manager->getColumnWidth(1), 120);
    EXPECT_GT(manager->getColumnWidth(0), 0);
    manager->setColumnWidth(150, 0);
    manager->showHideColumn(1, true);
    EXPECT_TRUE(manager->isColumnHidden(1));
    manager->saveColumnWidths(kSection);
    char value[260];
    // Widths are stored as text with sixteen decimals.
    EXPECT_STREQ(LUserSettingGetString(kSection, "ColumnWidth1", "", value), "150.0000000000000000");
    const int order[] = {1, 0};
    // After Size moves in front of Name, column index 0 still gets back its saved 150, so a saved
    // width follows its column rather than its position.
    manager->rearrangeColumns(2, order);
    EXPECT_EQ(list->columnOrder(), (std::vector<std::string>{"Size_1", "Name_0"}));
    manager->setColumnWidth(90, 0);
    manager->loadColumnWidths(kSection);
    EXPECT_EQ(manager->getColumnWidth(0), 150);
}

TEST_F(ListViewTest, TenThousandRowsScrollAndSort) {
    LListFlags flags;
    flags.sortableHeader = 1;
    Open(flags);
    // Rows go in from "Row 9999" down to "Row 0", so the sort below must reverse them.
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "Row " + std::to_string(9999 - i);
        const char* texts[] = {name.c_str(), "x"};
        manager->addRow(texts, 2, "", false, false);
    }
    Pump(200);
    EXPECT_EQ(manager->rowCount(), 10000u);
    manager->sortRowsUsingColumn(0, true);
    char buffer[260];
    EXPECT_STREQ(manager->getItemText(buffer, 0, 0), "Row 0");
    EXPECT_STREQ(manager->getItemText(buffer, 9999, 0), "Row 9999");
    list->scrollToRow(9999);
    Pump(200);
    LRectangle last = list->getRowBounds(9999);
    EXPECT_GT(last.GetHeight(), 0);
    // Index 10000 is one past the last row and -1 is before the first; both give an empty
    // rectangle.
    EXPECT_EQ(list->getRowBounds(10000).GetHeight(), 0);
    EXPECT_EQ(list->getRowBounds(-1).GetWidth(), 0);
    LRectangle cell = list->getCellBounds(9999, 1);
    // Column 1 begins exactly where column 0 ends, so its left edge equals the first column's
    // width.
    EXPECT_EQ(cell.GetLeft(), manager->getColumnWidth(0));
}

TEST_F(ListViewTest, CheckClickReportsAndProgrammaticCheckSurvivesScrolling) {
    // Command the window receives for a check toggled by a click.
    constexpr int kCheck = 904;
    Open(LListFlags{});
    manager->setCheckStateChangeCommand(kCheck);
    manager->setHasCheckboxColumn(true);
    for (int i = 0; i < 10000; ++i) manager->addRow(("Row " + std::to_string(i)).c_str(), "", false, false);
    Pump(200);
    // The checkbox column is looked up by its id because its view index is not fixed.
    const int box = list->columnIndex(LCocoaListViewManager::kCheckboxColumnID);
    double x = 0, y = 0;
    ASSERT_TRUE(list->platformTree().PartCenter(manager->treeNodeOfRow(1), box, Part::kCheck, x, y));
    Click(*list, x, y);
    // Exactly one command must arrive for the single click.
    ASSERT_TRUE(WaitFor([&] { return std::count(w.commands.begin(), w.commands.end(), kCheck) == 1; }, 2000));
    EXPECT_TRUE(manager->rowAtIndex(1)->checkboxState());
    EXPECT_TRUE(manager->isRowChecked(1));

    // Row 2 is checked in code. Scrolling to the far end and back and then reloading forces its
    // row to be drawn again, and the state must survive that.
    manager->changeCheckState(2, true);
    list->scrollToRow(9999);
    Pump(150);
    list->scrollToRow(0);
    manager->reloadAndRestoreSelections();
    Pump(150);
    EXPECT_TRUE(manager->isRowChecked(2));
    EXPECT_TRUE(manager->isRowChecked(1));
    EXPECT_FALSE(manager->isRowChecked(3));
    ASSERT_TRUE(list->platformTree().PartCenter(manager->treeNodeOfRow(2), box, Part::kCheck, x, y));
    // Clicking the already checked row 2 clears it and sends the second command.
    Click(*list, x, y);
    ASSERT_TRUE(WaitFor([&] { return std::count(w.commands.begin(), w.commands.end(), kCheck) == 2; }, 2000));
    EXPECT_FALSE(manager->rowAtIndex(2)->checkboxState());
}

// Records the drag callbacks in order. Consecutive moves collapse into one "move", so the expected
// list does not depend on how many motion events arrive.
struct DragCalls : LListViewDragHandler {
    std::vector<std::string> calls;
    void EvDragDrop(int, int row) override { calls.push_back("drop " + std::to_string(row)); }
    void EvDragStart(int) override { calls.push_back("start"); }
    void EvDragEnd(int, int, int) override { calls.push_back("end"); }
    void EvDragMove(int, int, int) override {
        if (calls.empty() || calls.back() != "move") calls.push_back("move");
    }
};

TEST_F(ListViewTest, RowDragReportsStartMovesDropAndEnd) {
    Open(LListFlags{});
    for (const char* name : {"a", "b", "c"}) manager->addRow(name, "", false, false);
    DragCalls handler;
    manager->setLvDragHandler(&handler);
    Pump(150);
    // y is the drop target. Half the header height expects row 0, and 250, below the three rows,
    // expects row 3, one past the last.
    struct Case {
        double y;  // in the list's points
        int row;
    };
    const double header = list->headerRect().height;
    for (const Case& k : {Case{header / 2, 0}, Case{250, 3}}) {
        handler.calls.clear();
        double x = 0, y = 0;
        // Each drag starts from the centre of row 1's text.
        ASSERT_TRUE(list->platformTree().PartCenter(manager->treeNodeOfRow(1), list->columnIndex("Name_0"),
                                                    Part::kText, x, y));
        MovePointerTo(*list, x, y);
        Pump(50);
        Button(1, true);
        Pump(50);
        // Ten steps move x by 2 each and y linearly toward the target; step 5 is halfway. The
        // pumps let GTK see each motion and pass the drag threshold.
        for (int step = 1; step <= 10; ++step) {
            MovePointerTo(*list, x + step * 2, y + (k.y - y) * step / 10);
            Pump(40);
        }
        Pump(100);
        Button(1, false);
        ASSERT_TRUE(WaitFor([&] { return !handler.calls.empty() && handler.calls.back() == "end"; }, 3000))
            << testing::PrintToString(handler.calls);
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"start", "move", "drop " + std::to_string(k.row), "end"}));
        // The shared session is cleared once the drag ends.
        EXPECT_EQ(LListViewDragHandler::dragSession, nullptr);
        Pump(100);
    }
}

// The view as it draws itself, in its own pixels (scale 1 here).
// Offers A and B whenever a cell's menu opens.
struct DropDownCalls : LListViewDropDownHandler {
    // Must be set before a menu opens, because the opening callback adds items through it.
    LCocoaListViewManager* manager = nullptr;
    std::vector<std::string> calls;
    void EvDropDownOpening(int id, int column, int row) override {
        calls.push_back("opening " + std::to_string(id) + " " + std::to_string(column) + " " + std::to_string(row));
        // Items appended to whichever pull-down the manager reports as open.
        manager->openedPDL()->addItem("A");
        manager->openedPDL()->addItem("B");
    }
    void EvDropDownSelected(int id, int row, int column, int index, const char* title) override {
        calls.push_back("selected " + std::to_string(id) + " " + std::to_string(row) + " " + std::to_string(column) +
                        " " + std::to_string(index) + " " + title);
    }
};

// The menu item with the label in an open GtkMenu.
GtkWidget* ItemLabelled(void* menu, const std::string& label) {
    // Returns the first menu item whose child label matches the text exactly, or null for a null
    // menu or no match; the child list is freed in every case.
    GtkWidget* found = nullptr;
    GList* children = menu != nullptr ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
    for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(c->data));
        if (child != nullptr && GTK_IS_LABEL(child) && label == gtk_label_get_text(GTK_LABEL(child)))
            found = GTK_WIDGET(c->data);
    }
    g_list_free(children);
    return found;
}

TEST_F(ListViewTest, DropDownCellOffersTheHandlersChoicesAndReportsOne) {
    Open(LListFlags{});
    const char* rowTexts[] = {"Take 1", "B"};
    manager->addRow(rowTexts, 2, "", false, false);
    manager->addRow(rowTexts, 2, "", false, false);
    // The first entry makes data column 1 a drop-down; the other case confirms this through
    // dataColumnForPullDown.
    const LVDropDownCol columns[] = {{1, 0}, {-1, 0}};
    manager->setDropDownColumns(columns);
    DropDownCalls handler;
    handler.manager = manager.get();
    manager->setDropDownColumnsHandler(&handler);
    manager->reloadAndRestoreSelections();
    Pump(150);
    // View index of the second displayed column, which holds the drop-down.
    const int column = list->columnIndex(list->columnOrder()[1]);
    double x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(list->platformTree().CellRect(manager->treeNodeOfRow(0), column, x, y, width, height));

    // The menu runs its own loop: a timer watches it and chooses A.
    int selectedWhenOpen = -1;
    bool bChecked = false, aChecked = true;
    int turns = 0;
    zephon::runloop::Timer watch;
    watch.StartRepeating(20, [&] {
        LCocoaPullDownListImpl* open = manager->openedPDL();
        void* menu = open != nullptr ? open->platformList().menu() : nullptr;
        GtkWidget* a = ItemLabelled(menu, "A");
        if (a == nullptr) {
            if (++turns > 150) watch.Cancel();
            return;
        }
        watch.Cancel();
        // Selection and check marks are read before "A" is clicked, since the click closes the
        // menu.
        selectedWhenOpen = open->getSelectedItem();
        bChecked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(ItemLabelled(menu, "B")));
        aChecked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(a));
        ClickWidgetCentre(a);
    });
    Click(*list, x + width / 2, y + height / 2);
    ASSERT_TRUE(WaitFor([&] { return handler.calls.size() == 2; }, 5000));
    watch.Cancel();
    // Opening reports id, column, row; selection reports id, row, column, index, title, so the
    // column and row swap places between the two.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"opening 31 1 0", "selected 31 0 1 0 A"}));
    // The cell's text "B" matches the handler's item at index 1, so B is preselected and checked
    // and A is not.
    EXPECT_EQ(selectedWhenOpen, 1) << "the cell's text is chosen among the handler's items";
    EXPECT_TRUE(bChecked);
    EXPECT_FALSE(aChecked);
    EXPECT_EQ(manager->openedPDL(), nullptr) << "nothing is open after the menu closed";
    char text[260];
    // Choosing A leaves the text as B; only the handler may change it.
    EXPECT_STREQ(manager->getItemText(text, 0, 1), "B") << "the cell's text is the handler's to change";
}

TEST_F(ListViewTest, DropDownCellWithoutHandlerKeepsItsItemAndFollowsTheList) {
    Open(LListFlags{});
    const char* rowTexts[] = {"Take 1", "Stereo"};
    const char* otherTexts[] = {"Take 2", "Mono"};
    manager->addRow(rowTexts, 2, "", false, false);
    manager->addRow(otherTexts, 2, "", false, false);
    const LVDropDownCol columns[] = {{1, 0}, {-1, 0}};
    manager->setDropDownColumns(columns);
    const std::string id = list->columnOrder()[1];
    // Only the drop-down column has a pull-down; the first column gives null.
    LCocoaPullDownListImpl* cell = manager->dropDownOfCell(*manager->treeNodeOfRow(0), id);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(manager->dropDownOfCell(*manager->treeNodeOfRow(0), list->columnOrder()[0]), nullptr);
    EXPECT_EQ(manager->rowForPullDown(cell), 0);
    EXPECT_EQ(manager->dataColumnForPullDown(cell), 1);
    // The delegate is driven directly, with no real menu shown.
    cell->menuDelegate()->menuWillOpen();
    EXPECT_EQ(manager->openedPDL(), nullptr) << "without a handler nothing is recorded";
    // With no handler the pull-down holds just the cell's own text.
    EXPECT_EQ(cell->getItemCount(), 1);
    EXPECT_EQ(cell->getItemTitleAtIndex(0), "Stereo");
    // Rows drawn while the menu is open leave it on its own row.
    manager->viewForTableColumn(id, *manager->treeNodeOfRow(1));
    EXPECT_EQ(manager->rowForPullDown(cell), 0);
    EXPECT_EQ(cell->title(), "Stereo");
    // Choosing position 1 and closing reaches no handler and sends no command.
    cell->menu().setSelectedPosition(1);
    cell->menuDelegate()->menuDidClose();
    cell->handleSelection();  // reaches no handler
    EXPECT_EQ(w.commands, std::vector<int>{}) << "a choice sends no command";

    // Disabling the list disables the cell's pull-down, and enabling it restores the pull-down.
    list->setEnabled(false);
    EXPECT_FALSE(manager->dropDownOfCell(*manager->treeNodeOfRow(0), id)->isEnabled());
    list->setEnabled(true);
    EXPECT_TRUE(manager->dropDownOfCell(*manager->treeNodeOfRow(0), id)->isEnabled());

    // A deleted row leaves the pull-down bound to none.
    EXPECT_EQ(manager->rowForPullDown(cell), 0);
    // Deleting the bound row leaves the pull-down with row -1.
    manager->deleteRow(0);
    EXPECT_EQ(manager->rowForPullDown(cell), -1);
}

// Renders the list's tree widget into an off-screen ARGB32 image of its allocated size, so pixels
// can be checked without reading the screen.
struct Drawn {
    explicit Drawn(LCocoaListViewImpl& list) {
        GtkWidget* widget = GTK_WIDGET(list.platformTree().native());
        width = gtk_widget_get_allocated_width(widget);
        height = gtk_widget_get_allocated_height(widget);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(widget, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ~Drawn() { cairo_surface_destroy(surface); }
    // Red, green, blue of a pixel.
    std::array<int, 3> At(int x, int y) const {
        // Rows can be padded, so the offset uses the stride rather than width times 4. Cairo
        // stores ARGB32 as native 32-bit words, so on little-endian memory the bytes run blue,
        // green, red, alpha, and At returns them reversed.
        const unsigned char* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
        return {p[2], p[1], p[0]};
    }
    // Owned here and destroyed in the destructor.
    cairo_surface_t* surface;
    int width, height;
};

TEST_F(ListViewTest, BackgroundImageStaysInTheVisibleCorner) {
    Open(LListFlags{});
    for (int i = 0; i < 300; ++i) manager->addRow(("Row " + std::to_string(i)).c_str(), "", false, false);
    std::vector<unsigned char> red(64 * 32 * 4);
    // In B, G, R, A order, byte 2 is red and byte 3 is alpha, giving opaque red.
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i + 2] = 255;
        red[i + 3] = 255;
    }
    auto image = std::make_shared<NSImage>();
    image->representations.push_back(zephon::paint::Image::FromBGRA(red.data(), 64, 32, 64 * 4,
                                                                     zephon::paint::ImageAlpha::Premultiplied));
    image->size = CGSize{64, 32};
    list->setBackgroundImage(image);
    Pump(100);
    // At the top and after scrolling to row 200, the 64 by 32 image must sit in the bottom-right
    // corner of the visible area.
    for (int row : {0, 200}) {
        list->scrollToRow(row);
        Pump(150);
        double x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(list->platformTree().OverlayRect(x, y, width, height));
        Drawn drawn(*list);
        EXPECT_EQ(x, drawn.width - 64);
        EXPECT_EQ(y, drawn.height - 32);
        EXPECT_EQ(width, 64);
        // Ten pixels in from the corner lies inside the image: strongly red, little green, yet
        // below 255 because the image is blended over the rows.
        const auto inside = drawn.At(drawn.width - 10, drawn.height - 10);
        EXPECT_GT(inside[0], 150) << row;
        EXPECT_LT(inside[1], 120) << row;
        // At 60 %: what lies beneath still shows.
        EXPECT_LT(inside[0], 255) << row;
        // Seventy pixels from the right edge is six pixels left of the image, where the untinted
        // list gives equal red and green.
        const auto outside = drawn.At(drawn.width - 70, drawn.height - 10);
        EXPECT_EQ(outside[0], outside[1]) << row;
    }
    list->setBackgroundImage(nullptr);
    double x = 0, y = 0, width = 0, height = 0;
    // Removing the image also removes the overlay.
    EXPECT_FALSE(list->platformTree().OverlayRect(x, y, width, height));
}

TEST_F(ListViewTest, EmptyListShowsItsTextInGrey205) {
    Open(LListFlags{});
    list->enableDarkTheme(true);
    list->setDefaultText("No recordings");
    Pump(100);
    // Scans a 30-pixel band starting 20 below the header and returns the brightest pure grey. The
    // min keeps the scan inside a short surface.
    auto brightestInTextBand = [&] {
        Drawn drawn(*list);
        const int top = int(list->headerRect().height) + 20;
        int best = 0;
        for (int y = top; y < std::min(top + 30, drawn.height); ++y)
            for (int x = 0; x < drawn.width; ++x) {
                const auto p = drawn.At(x, y);
                if (p[0] == p[1] && p[1] == p[2]) best = std::max(best, p[0]);
            }
        return best;
    };
    // In the dark theme the empty-list text is drawn in grey 205.
    EXPECT_EQ(brightestInTextBand(), 205);
    manager->addRow("a row", "", false, false);
    Pump(150);
    // Once a row exists the text is gone, so no pixel reaches 205.
    EXPECT_LT(brightestInTextBand(), 205);
}

}  // namespace
