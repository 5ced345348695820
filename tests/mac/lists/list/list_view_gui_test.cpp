// The list view in a real window, driven through the X server: a header
// click sorts and shows its direction, saved widths come back, and a list
// of 10,000 rows scrolls.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "library/system/settings/user_settings.h"
#include "mac/lists/list/cocoa_list_view_impl.h"
#include "mac/lists/list/cocoa_list_view_manager.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "test_window.h"
#include "tests/library/system/settings_home.h"

namespace {

constexpr int kList = 31;
constexpr const char* kSection = "Lists/Gui";
using Part = zephon::ui::TreeView::CellPart;

const LVColDynamicGlobal kColumns[] = {
    {"Name", 10, 0, true},
    {"Size", 6, 1, false},
    {nullptr, 0, 0, false},
};

class ListViewTest : public GuiTest {
protected:
    void Open(LListFlags flags, const char* section = nullptr) {
        ShowAt(w, 120, 120, 420, 320);
        WaitFor([&] { return std::find(w.commands.begin(), w.commands.end(), 0x77726479) != w.commands.end(); }, 2000);
        host = std::make_shared<LCustomCocoaScrollView>(LMakeRect(10, 10, 380, 280), kList);
        host->setHasVerticalScroller(true);
        list = std::make_shared<LCocoaListViewImpl>(LMakeRect(0, 0, 380, 280), &w);
        list->setID(kList);
        list->setDefaultSettingsAndFlags(flags);
        list->setScrollView(host.get());
        host->setSubView(list);
        w.GetWindowHandle()->addSubview(host);
        manager = std::make_shared<LCocoaListViewManager>(list.get(), kColumns, section, &w);
        list->setManager(manager);
        Pump(100);
        w.commands.clear();
    }

    void TearDown() override {
        if (host) host->removeFromSuperview();
        list.reset();
        host.reset();
        GuiTest::TearDown();
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        char buffer[260];
        for (int row = 0; row < int(manager->rowCount()); ++row) names.push_back(manager->getItemText(buffer, row, 0));
        return names;
    }

    TemporarySettingsHome home;
    RecordingWindow w;
    std::shared_ptr<LCustomCocoaScrollView> host;
    std::shared_ptr<LCocoaListViewImpl> list;
    std::shared_ptr<LCocoaListViewManager> manager;
};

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
    const double x = list->columnWidth("Name_0") / 2;
    Click(*list, x, headerHeight / 2);
    ASSERT_TRUE(WaitFor([&] { return !list->sortDescriptors().empty(); }, 2000));
    Pump(50);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Item 1", "item 2", "Item 10"}));
    EXPECT_TRUE(manager->isSortAscending());
    auto* column = gtk_tree_view_get_column(GTK_TREE_VIEW(list->platformTree().native()), 0);
    EXPECT_TRUE(gtk_tree_view_column_get_sort_indicator(column));
    EXPECT_EQ(gtk_tree_view_column_get_sort_order(column), GTK_SORT_ASCENDING);
    Click(*list, x, headerHeight / 2);
    ASSERT_TRUE(WaitFor([&] { return !manager->isSortAscending(); }, 2000));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Item 10", "item 2", "Item 1"}));
    EXPECT_EQ(gtk_tree_view_column_get_sort_order(column), GTK_SORT_DESCENDING);
}

TEST_F(ListViewTest, SavedWidthsComeBackInARealWindow) {
    LUserSettingSetDouble(kSection, "ColumnWidth2", 120);
    Open(LListFlags{}, kSection);
    EXPECT_EQ(manager->getColumnWidth(1), 120);
    EXPECT_GT(manager->getColumnWidth(0), 0);
    manager->setColumnWidth(150, 0);
    manager->showHideColumn(1, true);
    EXPECT_TRUE(manager->isColumnHidden(1));
    manager->saveColumnWidths(kSection);
    char value[260];
    EXPECT_STREQ(LUserSettingGetString(kSection, "ColumnWidth1", "", value), "150.0000000000000000");
    const int order[] = {1, 0};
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
    EXPECT_EQ(list->getRowBounds(10000).GetHeight(), 0);
    EXPECT_EQ(list->getRowBounds(-1).GetWidth(), 0);
    LRectangle cell = list->getCellBounds(9999, 1);
    EXPECT_EQ(cell.GetLeft(), manager->getColumnWidth(0));
}

TEST_F(ListViewTest, CheckClickReportsAndProgrammaticCheckSurvivesScrolling) {
    constexpr int kCheck = 904;
    Open(LListFlags{});
    manager->setCheckStateChangeCommand(kCheck);
    manager->setHasCheckboxColumn(true);
    for (int i = 0; i < 10000; ++i) manager->addRow(("Row " + std::to_string(i)).c_str(), "", false, false);
    Pump(200);
    const int box = list->columnIndex(LCocoaListViewManager::kCheckboxColumnID);
    double x = 0, y = 0;
    ASSERT_TRUE(list->platformTree().PartCenter(manager->treeNodeOfRow(1), box, Part::kCheck, x, y));
    Click(*list, x, y);
    ASSERT_TRUE(WaitFor([&] { return std::count(w.commands.begin(), w.commands.end(), kCheck) == 1; }, 2000));
    EXPECT_TRUE(manager->rowAtIndex(1)->checkboxState());
    EXPECT_TRUE(manager->isRowChecked(1));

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
    Click(*list, x, y);
    ASSERT_TRUE(WaitFor([&] { return std::count(w.commands.begin(), w.commands.end(), kCheck) == 2; }, 2000));
    EXPECT_FALSE(manager->rowAtIndex(2)->checkboxState());
}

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
    struct Case {
        double y;  // in the list's points
        int row;
    };
    const double header = list->headerRect().height;
    for (const Case& k : {Case{header / 2, 0}, Case{250, 3}}) {
        handler.calls.clear();
        double x = 0, y = 0;
        ASSERT_TRUE(list->platformTree().PartCenter(manager->treeNodeOfRow(1), list->columnIndex("Name_0"),
                                                    Part::kText, x, y));
        MovePointerTo(*list, x, y);
        Pump(50);
        Button(1, true);
        Pump(50);
        for (int step = 1; step <= 10; ++step) {
            MovePointerTo(*list, x + step * 2, y + (k.y - y) * step / 10);
            Pump(40);
        }
        Pump(100);
        Button(1, false);
        ASSERT_TRUE(WaitFor([&] { return !handler.calls.empty() && handler.calls.back() == "end"; }, 3000))
            << testing::PrintToString(handler.calls);
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"start", "move", "drop " + std::to_string(k.row), "end"}));
        EXPECT_EQ(LListViewDragHandler::dragSession, nullptr);
        Pump(100);
    }
}

// The view as it draws itself, in its own pixels (scale 1 here).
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
        const unsigned char* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
        return {p[2], p[1], p[0]};
    }
    cairo_surface_t* surface;
    int width, height;
};

TEST_F(ListViewTest, BackgroundImageStaysInTheVisibleCorner) {
    Open(LListFlags{});
    for (int i = 0; i < 300; ++i) manager->addRow(("Row " + std::to_string(i)).c_str(), "", false, false);
    std::vector<unsigned char> red(64 * 32 * 4);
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
    for (int row : {0, 200}) {
        list->scrollToRow(row);
        Pump(150);
        double x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(list->platformTree().OverlayRect(x, y, width, height));
        Drawn drawn(*list);
        EXPECT_EQ(x, drawn.width - 64);
        EXPECT_EQ(y, drawn.height - 32);
        EXPECT_EQ(width, 64);
        const auto inside = drawn.At(drawn.width - 10, drawn.height - 10);
        EXPECT_GT(inside[0], 150) << row;
        EXPECT_LT(inside[1], 120) << row;
        // At 60 %: what lies beneath still shows.
        EXPECT_LT(inside[0], 255) << row;
        const auto outside = drawn.At(drawn.width - 70, drawn.height - 10);
        EXPECT_EQ(outside[0], outside[1]) << row;
    }
    list->setBackgroundImage(nullptr);
    double x = 0, y = 0, width = 0, height = 0;
    EXPECT_FALSE(list->platformTree().OverlayRect(x, y, width, height));
}

TEST_F(ListViewTest, EmptyListShowsItsTextInGrey205) {
    Open(LListFlags{});
    list->enableDarkTheme(true);
    list->setDefaultText("No recordings");
    Pump(100);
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
    EXPECT_EQ(brightestInTextBand(), 205);
    manager->addRow("a row", "", false, false);
    Pump(150);
    EXPECT_LT(brightestInTextBand(), 205);
}

}  // namespace
