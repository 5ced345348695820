// The list manager without a display: columns, their widths and their
// persistence, rows, cells, in-place edit callbacks and the walk over the
// selected rows.

#include <gtest/gtest.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fake_list_host.h"
#include "library/foundation/string_long.h"
#include "library/system/settings/user_settings.h"
#include "mac/lists/list/cocoa_list_view_manager.h"
#include "mac/lists/list/list_flags.h"
#include "tests/library/system/settings_home.h"

namespace {

// Command id given to every manager at creation. Tests compare host.commands against it to see
// selection reports.
constexpr int kSelectionCommand = 700;
// Settings section the width tests read and write, under the keys ColumnWidth1, ColumnWidth2 and
// so on.
constexpr const char* kSection = "Lists/Recordings";

// Drains the default GLib main context without blocking, so queued work such as a deferred reload
// runs before the next check. Returns once no source is ready.
void runPendingWork() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Two definitions ended by an entry with a null name. The tests read the fields as title,
// character count and alignment. The last field is true only for Name, the one column that gets
// kListColumnAutoresizing.
const LVColDynamicGlobal kColumns[] = {
    {"Name", 10, 0, true},
    {"Size", 6, 1, false},
    {nullptr, 0, 0, false},
};

// The manager with images of its own.
class TestListManager : public LCocoaListViewManager {
public:
    using LCocoaListViewManager::LCocoaListViewManager;
    // Makes the protected image list fillable, so rows can name images by index. The first image
    // added is index 0, and a null entry still takes an index.
    void addImage(std::shared_ptr<NSImage> image) { arrImages.push_back(std::move(image)); }
};

class ListTest : public ::testing::Test {
protected:
    // Binds a manager to the shared host and points the host back at it for hit-tests, then keeps
    // the manager alive until TearDown. A null section means no widths are read from settings.
    std::shared_ptr<TestListManager> make(const char* section) {
        auto made = std::make_shared<TestListManager>(&host, kColumns, section, nullptr);
        host.manager = made.get();
        made->setSelectionChangeCommand(kSelectionCommand);
        made_.push_back(made);
        return made;
    }

    // As the view does when it goes: a reload still queued finds no view.
    void TearDown() override {
        for (const auto& manager : made_) manager->setAsyncValid(false);
        runPendingWork();
    }

    // Reads a width by its 1-based number. An absent key yields the empty default, which is how
    // tests see that a column was not saved.
    std::string stored(int number) {
        char key[32], value[260];
        snprintf(key, sizeof key, "ColumnWidth%d", number);
        return LUserSettingGetString(kSection, key, "", value);
    }
    // Writes a raw string under the same key scheme, so tests can plant values the manager never
    // wrote, including ones that do not parse.
    void store(int number, const char* value) {
        char key[32];
        snprintf(key, sizeof key, "ColumnWidth%d", number);
        LUserSettingSetString(kSection, key, value);
    }

    // Declared first, so it is built before and destroyed after everything that touches settings.
    TemporarySettingsHome home;
    FakeListHost host;

private:
    // Declared last, so the managers are destroyed before the host they point to.
    std::vector<std::shared_ptr<TestListManager>> made_;
};

// A flag byte counts as set only when its lowest bit is 1: 3 is set and 2 is not. Four getters are
// true despite three zero bytes, so the zero bytes lie in fields these getters do not read.
TEST(ListFlags, EachGetterReadsTheLowestBitOfItsByte) {
    LListFlags none;
    EXPECT_FALSE(none.IsSortableHeader() || none.IsEditable() || none.IsSingleSel() || none.IsShowSelAlways());
    LListFlags all{1, 0, 0, 1, 1, 3, 0};
    EXPECT_TRUE(all.IsSortableHeader() && all.IsEditable() && all.IsSingleSel() && all.IsShowSelAlways());
    EXPECT_FALSE((LListFlags{2, 1, 1, 2, 2, 2, 1}.IsSortableHeader()));
}

// Cells are addressed by identifier, and a missing cell answers false, null or 0. setText takes
// the text first and the column second. Only the cell made first (B_1 here) may show an image,
// until another cell is given one.
TEST(ListRowModel, CellsAreMadeOnFirstUseAndTheFirstMayShowTheImage) {
    LCocoaListViewRowModel row(2);
    EXPECT_FALSE(row.textForColumn("A_0"));
    EXPECT_EQ(row.imageForColumn("A_0"), nullptr);
    EXPECT_EQ(row.dataForColumn("A_0"), 0u);
    EXPECT_EQ(row.valueForUndefinedKey("nothing"), nullptr);
    row.setText("b", "B_1");
    row.setText("a", "A_0");
    EXPECT_TRUE(row.itemForColumn("B_1")->canShowImage());
    EXPECT_FALSE(row.itemForColumn("A_0")->canShowImage());
    row.setImage(std::make_shared<NSImage>(), "A_0");
    EXPECT_TRUE(row.itemForColumn("A_0")->canShowImage());
    EXPECT_EQ(row.getColumnText("A_0"), "a");
    EXPECT_EQ(row.pasteboardType(), "com.trelmsoftware.LCocoaListViewRowModel");
    EXPECT_EQ(LCocoaListViewRowModel::writableTypesForPasteboard(),
              std::vector<std::string>{"com.trelmsoftware.LCocoaListViewRowModel"});
    // The property list handed to the pasteboard is the type string itself.
    EXPECT_EQ(row.pasteboardPropertyListForType(kListViewRowPasteboardType), kListViewRowPasteboardType);
}

// Columns.

TEST_F(ListTest, ColumnsFromTheDefinitionsAtSevenPointsACharacter) {
    // With no section, each width equals its minimum of characters times 7: 10 x 7 = 70 and 6 x 7
    // = 42. An identifier is the title, an underscore and the data column index. The list starts
    // sorted ascending on the first column.
    auto manager = make(nullptr);
    ASSERT_EQ(host.columns.size(), 2u);
    const LListViewColumn& name = host.columns[0].column;
    const LListViewColumn& size = host.columns[1].column;
    EXPECT_EQ(name.identifier, "Name_0");
    EXPECT_EQ(size.identifier, "Size_1");
    EXPECT_EQ(name.title, "Name");
    EXPECT_EQ(size.alignment, 1);
    EXPECT_EQ(name.minWidth, 70);
    EXPECT_EQ(name.width, 70);
    EXPECT_EQ(size.minWidth, 42);
    EXPECT_EQ(size.width, 42);
    EXPECT_EQ(name.resizingMask, kListColumnUserResizing | kListColumnAutoresizing);
    EXPECT_EQ(size.resizingMask, kListColumnUserResizing);
    EXPECT_EQ(manager->column0ID(), "Name_0");
    EXPECT_EQ(manager->columnIDs(), (std::vector<std::string>{"Name_0", "Size_1"}));
    ASSERT_EQ(manager->sortDescriptors().size(), 1u);
    EXPECT_EQ(manager->sortDescriptors()[0].key, "Name_0");
    EXPECT_TRUE(manager->sortDescriptors()[0].ascending);
}

TEST_F(ListTest, OnlyTheFirstColumnOfAnEditableListIsEditable) {
    // Inherited host flag read at creation, so it must be set before make.
    host.editable = true;
    auto manager = make(nullptr);
    EXPECT_TRUE(host.columns[0].column.editable);
    EXPECT_FALSE(host.columns[1].column.editable);
}

TEST_F(ListTest, OutsideAWindowEveryMinimumIsZero) {
    // charWidthPoints answers 0 here, so every width computed from characters comes out 0.
    host.inWindow = false;
    auto manager = make(nullptr);
    EXPECT_EQ(host.columns[0].column.minWidth, 0);
    EXPECT_EQ(host.columns[1].column.width, 0);
}

TEST_F(ListTest, CreationReadsTheStoredWidthOfEachDataColumn) {
    // Stored numbers start at 1 for data column 0, so key 2 belongs to Size. Name has nothing
    // stored and keeps its minimum of 70.
    store(2, "120");
    auto manager = make(kSection);
    EXPECT_EQ(manager->getColumnWidth(0), 70);
    EXPECT_EQ(manager->getColumnWidth(1), 120);
}

TEST_F(ListTest, SavingWritesSixteenDecimals) {
    auto manager = make(kSection);
    // The width comes first, then the data column.
    manager->setColumnWidth(120, 1);
    manager->saveColumnWidths(kSection);
    // Every shown data column is written, including Name, which was never resized.
    EXPECT_EQ(stored(1), "70.0000000000000000");
    EXPECT_EQ(stored(2), "120.0000000000000000");
}

TEST_F(ListTest, HiddenColumnIsNotSavedAndKeepsItsNumber) {
    auto manager = make(kSection);
    manager->setColumnWidth(150, 0);
    manager->setColumnWidth(90, 1);
    // true hides the column. Its key 2 is then not written at all.
    manager->showHideColumn(1, true);
    manager->saveColumnWidths(kSection);
    EXPECT_EQ(stored(1), "150.0000000000000000");
    EXPECT_EQ(stored(2), "");
    manager->showHideColumn(1, false);
    manager->setColumnWidth(60, 0);
    // Loading overwrites the 60 just set with the stored 150.
    manager->loadColumnWidths(kSection);
    EXPECT_EQ(manager->getColumnWidth(0), 150);
    EXPECT_EQ(manager->getColumnWidth(1), 42);  // nothing stored: its minimum
}

// The check-box column is never saved and shifts no number, so creation,
// saving and loading agree.
TEST_F(ListTest, CheckboxColumnLeavesTheNumberingAlone) {
    auto manager = make(kSection);
    manager->setHasCheckboxColumn(true);
    manager->setColumnWidth(150, 0);
    manager->setColumnWidth(90, 1);
    manager->saveColumnWidths(kSection);
    EXPECT_EQ(stored(1), "150.0000000000000000");
    EXPECT_EQ(stored(2), "90.0000000000000000");
    EXPECT_EQ(stored(3), "");

    // A fresh host and manager on the same section must read back what the first manager saved.
    FakeListHost again;
    host.manager = nullptr;
    auto restored = std::make_shared<LCocoaListViewManager>(&again, kColumns, kSection, nullptr);
    // This manager is not tracked by the fixture, so its deferred work is switched off here
    // instead of in TearDown.
    restored->setAsyncValid(false);
    again.manager = restored.get();
    restored->setHasCheckboxColumn(true);
    EXPECT_EQ(restored->getColumnWidth(0), 150);
    EXPECT_EQ(restored->getColumnWidth(1), 90);
    restored->setColumnWidth(100, 0);
    restored->loadColumnWidths(kSection);
    EXPECT_EQ(restored->getColumnWidth(0), 150);
    // The box column keeps its fixed 20 points through creation and loading.
    EXPECT_EQ(again.columnWidth(LCocoaListViewManager::kCheckboxColumnID), 20);
}

TEST_F(ListTest, UnbelievableStoredWidthsGiveTheMinimum) {
    // Every value is rejected on reading: not a number, negative, infinite, far too large, or
    // below the minimum (10 is under 42). Creation and a later load then both give the minimum.
    // Columns are cleared on each pass because every make adds to the same host.
    for (const char* value : {"nan", "-5", "1e9", "abc", "inf", "10"}) {
        SCOPED_TRACE(value);
        store(2, value);
        auto manager = make(kSection);
        EXPECT_EQ(manager->getColumnWidth(1), 42);
        manager->setColumnWidth(80, 1);
        manager->loadColumnWidths(kSection);
        EXPECT_EQ(manager->getColumnWidth(1), 42);
        host.columns.clear();
    }
    // A large but finite width above the minimum is kept as stored.
    store(2, "10000");
    auto manager = make(kSection);
    EXPECT_EQ(manager->getColumnWidth(1), 10000);
}

TEST_F(ListTest, AdjustingGivesTheStretchingColumnTheRoomLeft) {
    auto manager = make(nullptr);
    host.columns[1].column.width = 100;
    host.documentWidth = 500;
    // Recomputes the minimums from the definitions, then gives the autoresizing column what the
    // document width leaves.
    manager->adjustColumns(kColumns);
    EXPECT_EQ(host.columns[1].column.minWidth, 36);
    EXPECT_EQ(host.columns[0].column.minWidth, 68);
    EXPECT_EQ(manager->getColumnWidth(0), 356);  // 500 - (20 + 100 + 12) - 12
    EXPECT_EQ(manager->getColumnWidth(1), 100);
    // Never below its minimum.
    host.documentWidth = 100;
    // The room left would be negative, so Name falls back to its recomputed minimum.
    manager->adjustColumns(kColumns);
    EXPECT_EQ(manager->getColumnWidth(0), 68);
}

TEST_F(ListTest, StretchingOneColumnInPixelsOfTheDisplay) {
    auto manager = make(nullptr);
    // With Name at 100, the existing calculations subtract it plus a 12-point gap: 300 - 112.
    manager->setColumnWidth(100, 0);
    host.clipWidth = 300;
    host.scale = 2;
    manager->resizeColumns(2, 1, 400);
    EXPECT_EQ(manager->getColumnWidth(1), 188);  // max(300 - 112, 200) - 12
    manager->resizeColumns(2, 1, 100);
    EXPECT_EQ(manager->getColumnWidth(1), 176);  // 188 - 12
    // A position past the visited ones changes nothing.
    manager->resizeColumns(1, 1, 0);
    EXPECT_EQ(manager->getColumnWidth(1), 176);
    // Outside a window resizing is ignored.
    host.inWindow = false;
    manager->resizeColumns(2, 1, 1000);
    EXPECT_EQ(manager->getColumnWidth(1), 176);
}

TEST_F(ListTest, RearrangedColumnsAreStillAddressedByDataColumn) {
    auto manager = make(nullptr);
    const int order[] = {1, 0};
    // The order lists data columns by display position, so {1, 0} shows Size first. Data column 0
    // still means Name wherever it sits.
    manager->rearrangeColumns(2, order);
    EXPECT_EQ(host.columnOrder(), (std::vector<std::string>{"Size_1", "Name_0"}));
    EXPECT_EQ(manager->getColumnWidth(0), 70);
    // Hiding data column 0 hides host.columns[1], which holds Name after the move.
    manager->showHideColumn(0, true);
    EXPECT_TRUE(host.columns[1].hidden);
    EXPECT_TRUE(manager->isColumnHidden(0));
    // An order that names a nonexistent column is not applied, and the columns end up in
    // definition order.
    const int bogus[] = {7, 1};
    manager->rearrangeColumns(2, bogus);
    EXPECT_EQ(host.columnOrder(), (std::vector<std::string>{"Name_0", "Size_1"}));
    // Outside a window rearranging is ignored.
    host.inWindow = false;
    manager->rearrangeColumns(2, order);
    EXPECT_EQ(host.columnOrder(), (std::vector<std::string>{"Name_0", "Size_1"}));
}

TEST_F(ListTest, CheckboxColumnComesFirstAndIsNoDataColumn) {
    auto manager = make(nullptr);
    // The box column goes in front of the data columns, fixed at 20 points.
    manager->setHasCheckboxColumn(true);
    EXPECT_TRUE(manager->hasCheckboxColumn());
    ASSERT_EQ(host.columnOrder().front(), "LV_CHECKBOX_COLUMN");
    const LListViewColumn& box = host.columns[0].column;
    EXPECT_EQ(box.width, 20);
    EXPECT_EQ(box.minWidth, 20);
    EXPECT_EQ(box.maxWidth, 20);
    EXPECT_EQ(box.resizingMask, kListColumnNoResizing);
    EXPECT_FALSE(box.sortable);
    EXPECT_EQ(box.title, "");
    LCocoaOutlineViewCellView boxCell("LV_CHECKBOX_COLUMN"), nameCell("Name_0"), sizeCell("Size_1"),
        stray("Other_3");
    // Cells map to data columns through their identifier. The box, an unknown identifier and null
    // all give -1.
    EXPECT_EQ(manager->dataColumnForView(&boxCell), -1);
    EXPECT_EQ(manager->dataColumnForView(&nameCell), 0);
    EXPECT_EQ(manager->dataColumnForView(&sizeCell), 1);
    EXPECT_EQ(manager->dataColumnForView(&stray), -1);
    EXPECT_EQ(manager->dataColumnForView(nullptr), -1);
    // The column is not removed from the host: three columns remain, and only the manager's answer
    // changes.
    manager->setHasCheckboxColumn(false);
    EXPECT_FALSE(manager->hasCheckboxColumn());
    EXPECT_EQ(host.columns.size(), 3u);
}

// Positions count the check-box column; the list ends at a negative
// column or at one past the last.
TEST_F(ListTest, DropDownColumnsAreMarkedByPosition) {
    struct Case {
        const char* name;
        bool checkbox;
        std::vector<LVDropDownCol> columns;
        std::vector<std::string> marked;
    };
    const Case cases[] = {
        {"second position", false, {{1, 0}, {-1, 0}}, {"Size_1"}},
        {"the box counts", true, {{1, 0}, {-1, 0}}, {"Name_0"}},
        {"both, the flag unread", true, {{2, 7}, {1, 0}, {-1, 0}}, {"Name_0", "Size_1"}},
        {"ends at a negative column", false, {{-1, 0}, {1, 0}}, {}},
        {"ends past the last column", false, {{2, 0}, {0, 0}, {-1, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first means each case sees only the columns of its own manager.
        host.columns.clear();
        auto manager = make(nullptr);
        manager->setHasCheckboxColumn(c.checkbox);
        manager->setDropDownColumns(c.columns.data());
        std::vector<std::string> marked;
        for (const std::string& id : host.columnOrder())
            if (manager->isDropDownColumn(id)) marked.push_back(id);
        // Sorted, so the comparison ignores display order.
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, c.marked);
        // Marking columns opens no drop-down list.
        EXPECT_EQ(manager->openedPDL(), nullptr);
    }
}

TEST_F(ListTest, ColumnsThatDoNotExist) {
    auto manager = make(nullptr);
    // -1 and 2 lie outside the two data columns. Getters answer 0 or false, and setters change
    // nothing, not even triggering a reload.
    for (int column : {-1, 2}) {
        EXPECT_EQ(manager->getColumnWidth(column), 0);
        EXPECT_FALSE(manager->isColumnHidden(column));
        manager->setColumnWidth(99, column);
        manager->showHideColumn(column, true);
        manager->setColumnHeaderTitle("x", column);
    }
    EXPECT_EQ(host.reloads, 0);
    // A non-ASCII title is stored byte for byte as UTF-8.
    manager->setColumnHeaderTitle("Größe", 1);
    EXPECT_EQ(host.columns[1].column.title, "Größe");
}

TEST_F(ListTest, HiddenHeaderHasNoRectangle) {
    auto manager = make(nullptr);
    EXPECT_EQ(manager->getHeaderItemRect(), (LListViewRect{0, 0, 500, 17}));
    manager->showHeader(false);
    // Hiding the header gives an empty rectangle, even though the host's rectangle never changes.
    EXPECT_EQ(manager->getHeaderItemRect(), LListViewRect{});
    manager->showHeader(true);
    EXPECT_TRUE(host.headerVisible);
}

// Rows and cells.

class ListRows : public ListTest {
protected:
    // Each row test starts with a fresh manager, no rows and no settings section.
    void SetUp() override { manager = make(nullptr); }

    // The buffer holds 260 bytes, so at most 259 come back, as the long-text test shows.
    std::string text(int row, int column) {
        char buffer[260];
        return manager->getItemText(buffer, row, column);
    }
    void addFive() {
        // Rows added in one turn are shown by a single deferred reload, so the work is drained
        // before any lookup.
        for (const char* name : {"r0", "r1", "r2", "r3", "r4"}) manager->addRow(name, "", false, false);
        runPendingWork();
    }
    LTreeNode* node(int row) { return manager->treeNodeOfRow(row); }

    std::shared_ptr<TestListManager> manager;
};

TEST_F(ListRows, TextsFillTheColumnsThereAre) {
    // Texts beyond the column count are dropped. A column beyond the texts gets no cell at all,
    // not an empty one.
    const char* three[] = {"a", "b", "c"};
    EXPECT_EQ(manager->addRow(three, 3, "", false, false), 0);
    const char* one[] = {"only"};
    // addRow returns the index of the new row.
    EXPECT_EQ(manager->addRow(one, 1, "a", true, true), 1);
    EXPECT_EQ(text(0, 0), "a");
    EXPECT_EQ(text(0, 1), "b");
    EXPECT_EQ(manager->rowAtIndex(0)->items().size(), 2u);
    EXPECT_EQ(text(1, 1), "");
    EXPECT_EQ(manager->getItemData(1, 1), 0u);
    EXPECT_EQ(manager->rowAtIndex(1)->itemForColumn("Size_1"), nullptr);
    // A parent text naming a row still adds at the top level.
    EXPECT_EQ(node(1)->parentNode(), &manager->root());
    // The trailing value goes to every cell the row gets, here the two cells of row 2.
    EXPECT_EQ(manager->addRow(three, 2, "", false, false, -1, 0, 9), 2);
    EXPECT_EQ(manager->getItemData(2, 0), 9u);
    EXPECT_EQ(manager->getItemData(2, 1), 9u);
    // Appends a one-cell row with value 4 as row 3, the fourth and last.
    EXPECT_EQ(manager->addRowToParentWithIndex("x", 0, false, false, -1, 0, 4), 3);
    EXPECT_EQ(manager->getItemData(3, 0), 4u);
    EXPECT_EQ(manager->rowAtIndex(4), nullptr);
}

TEST_F(ListRows, AdditionsInOneTurnReloadOnce) {
    // Ten additions before any drain leave reloads at 0. The drain then runs one reload for all of
    // them.
    for (int i = 0; i < 10; ++i) manager->addRow("row", "", false, false);
    EXPECT_EQ(host.reloads, 0);
    runPendingWork();
    EXPECT_EQ(host.reloads, 1);
    EXPECT_EQ(manager->rowCount(), 10u);
}

TEST_F(ListRows, ImagesByIndexInTheList) {
    auto image = std::make_shared<NSImage>();
    manager->addImage(image);
    manager->addImage(nullptr);
    // Index -1, index 1 (the null image) and index 2 (past the end) all show no image, with or
    // without the extra trailing argument.
    for (int index : {-1, 1, 2}) {
        int row = manager->addRow("a", "", false, false, index, 0);
        EXPECT_EQ(manager->getItemImage(row, 0, false), -1);
        row = manager->addRow("a", "", false, false, index, 0, 0);
        EXPECT_EQ(manager->getItemImage(row, 0, false), -1);
    }
    // Index 0 names the real image.
    int row = manager->addRow("a", "", false, false, 0, 0);
    EXPECT_EQ(manager->getItemImage(row, 0, true), 0);
    row = manager->addRow("b", "", false, false, 0, 5, 0);
    EXPECT_EQ(manager->getItemImage(row, 0, false), 0);
    // Only the row's single cell has the image. Column 1 has no cell and answers -1, as does a row
    // that does not exist.
    EXPECT_EQ(manager->getItemImage(row, 1, false), -1);
    EXPECT_EQ(manager->getItemImage(99, 0, false), -1);
}

TEST_F(ListRows, InsertingKeepsTheSelectedRowSelected) {
    for (const char* name : {"r0", "r1", "r2"}) manager->addRow(name, "", false, false);
    runPendingWork();
    LTreeNode* selected = node(2);
    // Selection is held by node, so the manager must restore it after the rows below the insertion
    // shift.
    host.selection = {selected};
    EXPECT_EQ(manager->insertRow("new", 0, false, false, -1, 0, 5), 0);
    runPendingWork();
    EXPECT_EQ(text(0, 0), "new");
    EXPECT_EQ(manager->getItemData(0, 0), 5u);
    // The node that was row 2 is now row 3 and is still the only one selected.
    EXPECT_EQ(host.selectedNodes(), std::vector<LTreeNode*>{node(3)});
    EXPECT_EQ(node(3), selected);
    // An index equal to the count appends, and so does an index past it: 9 of 5 rows lands at row
    // 5.
    EXPECT_EQ(manager->insertRow("last", 4, false, false, -1, 0, 0), 4);
    EXPECT_EQ(manager->insertRow("beyond", 9, false, false, -1, 0, 0), 5);
    runPendingWork();
    EXPECT_EQ(text(5, 0), "beyond");
}

TEST_F(ListRows, SettingATextTakesTheFirstColumnsValue) {
    const char* texts[] = {"a"};
    manager->addRow(texts, 1, "", false, false, -1, 0, 7);
    runPendingWork();
    // Reset, so only reloads caused by the calls below are counted.
    host.rowReloads = 0;
    // The new cell in column 1 copies its value, 7, from column 0 and reloads the row exactly
    // once.
    manager->setItemText("b", 0, 1);
    EXPECT_EQ(text(0, 1), "b");
    EXPECT_EQ(manager->getItemData(0, 1), 7u);
    EXPECT_EQ(host.rowReloads, 1);
    // A nonexistent column or row changes nothing and reloads nothing.
    manager->setItemText("x", 0, 2);
    manager->setItemText("x", 3, 0);
    EXPECT_EQ(host.rowReloads, 1);
    // The arguments are value, row, column: value 3 goes to row 0, column 1, and column 2 has no
    // cell.
    manager->setItemData(3, 0, 1);
    EXPECT_EQ(manager->getItemData(0, 1), 3u);
    EXPECT_EQ(manager->getItemData(0, 2), 0u);
}

TEST_F(ListRows, LongTextsAreCutOnWholeCharacters) {
    // 300 ASCII bytes and 100 three-byte sequences (also 300 bytes) both exceed the 259 bytes the
    // buffer holds.
    const std::string ascii(300, 'a');
    std::string euros;
    for (int i = 0; i < 100; ++i) euros += "\xE2\x82\xAC";
    manager->addRow(ascii.c_str(), "", false, false);
    manager->addRow(euros.c_str(), "", false, false);
    // ASCII is cut at 259 bytes. The other text is cut at 258 = 86 x 3, since 259 would split the
    // 87th character.
    EXPECT_EQ(text(0, 0), ascii.substr(0, 259));
    EXPECT_EQ(text(1, 0), euros.substr(0, 258));
    // Starts with other contents, so the test shows getItemLongText replaces what it is given.
    LStringLongTemplate<char> whole("stale");
    manager->getItemLongText(&whole, 0, 0);
    EXPECT_EQ(std::string(whole.c_str()), ascii);
    // A missing cell gives an empty string. A null target and row -1 are both tolerated.
    manager->getItemLongText(&whole, 0, 1);
    EXPECT_EQ(std::string(whole.c_str()), "");
    manager->getItemLongText(nullptr, 0, 0);
    EXPECT_EQ(text(-1, 0), "");
}

// With a check-box column shown first, the image's own cell is redrawn.
TEST_F(ListRows, ImageRedrawsTheCellOfItsColumn) {
    manager->setHasCheckboxColumn(true);
    manager->addImage(std::make_shared<NSImage>());
    const char* texts[] = {"a", "b"};
    manager->addRow(texts, 2, "", false, false);
    runPendingWork();
    // The arguments are image, row, column, then a flag: image 0 goes into row 0, column 1.
    manager->setItemImage(0, 0, 1, false);
    EXPECT_EQ(host.cellReloads, std::vector<std::string>{"Size_1"});
    EXPECT_EQ(manager->getItemImage(0, 1, false), 0);
    // Each of these names a nonexistent image, row or column, and none redraws a cell.
    manager->setItemImage(1, 0, 1, false);
    manager->setItemImage(0, 1, 1, false);
    manager->setItemImage(0, 0, 2, false);
    EXPECT_EQ(host.cellReloads.size(), 1u);
}

// Selected rows 1 and 3 of five.
TEST_F(ListRows, DeletingEverySelectedRowByTheWalk) {
    addFive();
    host.selection = {node(1), node(3)};
    host.commands.clear();
    // Snapshots the selected nodes in row order. An iterator position names an entry of the
    // snapshot, so positions stay meaningful while rows are deleted.
    std::shared_ptr<LCocoaListViewManager::SelectedRows> rows = manager->createSelectedRowsArray();
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<LTreeNode*>{node(1), node(3)}));
    for (int32_t i = 0; i < 2; ++i) {
        LMacWindow::LVIterator it{rows.get(), i};
        // Entry 1 still names r3 after r1 is gone, because entries hold nodes, not row numbers.
        manager->deleteRowUsingIterator(&it, rows.get());
    }
    EXPECT_EQ(manager->rowCount(), 3u);
    EXPECT_EQ(text(1, 0), "r2");
    // When every selected row is deleted, neither the deletions nor the end of the walk issues the
    // selection command.
    EXPECT_TRUE(host.commands.empty());
    manager->endSelectedRowsIteration(rows.get());
    EXPECT_TRUE(host.commands.empty());
}

// The row above the deleted one stays selected where it is.
TEST_F(ListRows, DeletingALaterRowKeepsTheEarlierSelected) {
    addFive();
    host.selection = {node(1), node(3)};
    host.commands.clear();
    auto rows = manager->createSelectedRowsArray();
    LMacWindow::LVIterator it{rows.get(), 1};
    manager->deleteRowUsingIterator(&it, rows.get());
    // The deleted entry is set to null in the snapshot.
    EXPECT_EQ((*rows)[1], nullptr);
    EXPECT_EQ(host.selectedNodes(), std::vector<LTreeNode*>{node(1)});
    EXPECT_EQ(text(1, 0), "r1");
    EXPECT_TRUE(host.commands.empty());
    manager->endSelectedRowsIteration(rows.get());
    // The command is held back during the walk and sent once when it ends.
    EXPECT_EQ(host.commands, std::vector<int>{kSelectionCommand});
}

TEST_F(ListRows, DeletingByRowNumberAndIteratorsThatNameNoRow) {
    addFive();
    host.selection = {node(0), node(4)};
    // A null array, a null iterator and a position past the five rows delete nothing. With the
    // host given as the array, the position is taken as a row number.
    LMacWindow::LVIterator unpositioned{nullptr, 2};
    manager->deleteRowUsingIterator(&unpositioned, nullptr);
    manager->deleteRowUsingIterator(nullptr, nullptr);
    LMacWindow::LVIterator past{&host, 5};
    manager->deleteRowUsingIterator(&past, nullptr);
    EXPECT_EQ(manager->rowCount(), 5u);
    LMacWindow::LVIterator second{&host, 2};
    manager->deleteRowUsingIterator(&second, nullptr);
    EXPECT_EQ(manager->rowCount(), 4u);
    EXPECT_EQ(text(2, 0), "r3");
    // The old row 4 is now row 3 and keeps its selection.
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{node(0), node(3)}));
    host.selection.clear();
    // No selection gives no snapshot at all, rather than an empty one.
    EXPECT_EQ(manager->createSelectedRowsArray(), nullptr);
}

struct EditCalls : LListViewLabelEditHandler {
    // Records every callback with the id it carries, in call order.
    std::vector<std::string> calls;
    bool EvLabelEditBegin(int id) override {
        calls.push_back("begin " + std::to_string(id));
        return false;
    }
    void EvLabelEdited(int id, const char* text) override { calls.push_back(std::to_string(id) + " " + text); }
};

TEST_F(ListRows, EditCallbacksReachTheHandler) {
    LCocoaOutlineViewTextField field(&host, "Name_0", std::nullopt);
    field.setStringValue("renamed");
    // Without a handler these two calls are dropped, so only the pair after setEditHandler is
    // recorded.
    manager->handleBeginEditing(field);
    manager->handleEndEditing(field);
    EditCalls edits;
    manager->setEditHandler(&edits);
    manager->handleBeginEditing(field);
    manager->handleEndEditing(field);
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"begin 42", "42 renamed"}));
    EXPECT_EQ(manager->editHandler(), &edits);
}

TEST_F(ListRows, SelectionChangeLaysOutTheBackgroundImage) {
    // One change both lays out the background image and issues the selection command.
    manager->outlineViewSelectionDidChange();
    EXPECT_EQ(host.backgroundLayouts, 1);
    EXPECT_EQ(host.commands, std::vector<int>{kSelectionCommand});
}

}  // namespace

// Sorting, search and row drags.

namespace {

class ListSort : public ListRows {
protected:
    // A list made with a sortable header.
    void fill(std::initializer_list<const char*> names) {
        // The rows are given values 1, 2, 3, … in the order named, so a sorter comparing values
        // keeps the fill order.
        host.sortableHeader = true;
        uint64_t value = 1;
        for (const char* name : names) {
            const char* texts[] = {name, name};
            manager->addRow(texts, 2, "", false, false, -1, 0, value++);
        }
        runPendingWork();
    }
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (int row = 0; row < int(manager->rowCount()); ++row) all.push_back(text(row, 0));
        return all;
    }
};

// Answers by the cells' values, recording what it was given.
struct ValueSorter : LListViewSorter {
    std::vector<std::string> seen;
    int Compare(LListViewSorter* self, const char* a, const char* b) override {
        seen.push_back(std::string(a) + "/" + b);
        EXPECT_EQ(self, this);
        // The texts are only recorded. The answer comes from itemData1 and itemData2, so the order
        // follows the rows' values.
        return itemData1 < itemData2 ? -1 : itemData1 > itemData2 ? 1 : 0;
    }
};

TEST_F(ListSort, WithoutSorterNumbersInTextsSortByValueAnyCase) {
    fill({"Item 10", "item 2", "Item 1"});
    // Digits compare as numbers and letters ignore case, so 1 < 2 < 10 whatever the case of
    // "Item".
    manager->sortRowsUsingColumn(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Item 1", "item 2", "Item 10"}));
    manager->sortRowsUsingColumn(0, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Item 10", "item 2", "Item 1"}));
    EXPECT_FALSE(manager->isSortAscending());
    // The column keeps the direction last asked for.
    manager->sortRowsUsingColumn(1, true);
    // Column 0 was last sorted descending, so this bare call after sorting column 1 sorts it
    // descending again.
    manager->sortRowsUsingColumn(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Item 10", "item 2", "Item 1"}));
    EXPECT_EQ(manager->getSortColumn(), 0);
}

TEST_F(ListSort, WithoutSortableHeaderNothingSorts) {
    fill({"b", "a"});
    // The flag is read at sort time, so clearing it after filling stops the sort.
    host.sortableHeader = false;
    manager->sortRowsUsingColumn(0, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(ListSort, SortStateBeforeAnySort) {
    // Reads false before any sort, although the initial descriptor is ascending.
    EXPECT_FALSE(manager->isSortAscending());
    EXPECT_EQ(manager->getSortColumn(), 0);
}

TEST_F(ListSort, DescendingSorterShowsItsOrderReversed) {
    fill({"b", "c", "a"});  // values 1, 2, 3
    ValueSorter sorter;
    manager->setLvSorter(&sorter);
    EXPECT_TRUE(host.sortableHeader);
    manager->sortRowsUsingColumn(0, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_FALSE(sorter.seen.empty());
    // Descending reverses the sorter's order: values 3, 2, 1 give a, c, b.
    manager->sortRowsUsingColumn(0, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c", "b"}));
    manager->setLvSorter(nullptr);
    // Without a sorter the texts are compared again.
    manager->sortRowsUsingColumn(0, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ListSort, BogusKeyComparesEverythingEqual) {
    fill({"b", "c", "a"});
    ValueSorter sorter;
    manager->setLvSorter(&sorter);
    // The key names no column, so the sorter is never called and the rows keep their order. The
    // sort column reads 2, one past the data columns.
    host.setSortDescriptorsOnly({LSortDescriptor{"Bogus", false, LCompareNatural}});
    manager->outlineViewSortDescriptorsDidChange();
    EXPECT_TRUE(sorter.seen.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(manager->getSortColumn(), 2);
}

TEST_F(ListSort, SortingKeepsTheSelectionWithoutReportingIt) {
    fill({"b", "a"});
    LTreeNode* b = node(0);
    host.selection = {b};
    host.commands.clear();
    manager->sortRowsUsingColumn(0, true);
    // The selected node moves from row 0 to row 1 and stays selected, with no selection command.
    EXPECT_EQ(node(1), b);
    EXPECT_EQ(host.selectedNodes(), std::vector<LTreeNode*>{b});
    EXPECT_TRUE(host.commands.empty());
    // Columns 5 and -1 do not exist, so nothing moves.
    manager->sortRowsUsingColumn(5);
    manager->sortRowsUsingColumn(-1, false);
    EXPECT_EQ(node(1), b);
}

TEST_F(ListSort, FindTable) {
    fill({"Amber", "amethyst", "Beryl"});
    // Column lists end at -1. "both" searches column 3, which does not exist, then 1, then 0.
    const int first[] = {0, -1};
    const int both[] = {3, 1, 0, -1};
    struct Case {
        const char* text;
        const int* columns;
        int start;
        bool partial, ignoreCase;
        int found;
    };
    // A search finds the first match at or after the start row. Without ignoreCase, "am" skips
    // Amber and finds amethyst. A start of -1 finds nothing, and an empty text matches the start
    // row.
    for (const Case& k : {Case{"am", first, 0, true, true, 0}, Case{"am", first, 1, true, true, 1},
                          Case{"am", first, 0, true, false, 1}, Case{"amber", first, 0, false, true, 0},
                          Case{"amber", first, 0, false, false, -1}, Case{"Amber!", first, 0, true, false, -1},
                          Case{"Beryl", both, 0, false, false, 2}, Case{"", first, 1, true, false, 1},
                          Case{"am", first, -1, true, true, -1}, Case{"Amber", first, 1, false, false, -1}}) {
        SCOPED_TRACE(std::string(k.text) + " from " + std::to_string(k.start));
        EXPECT_EQ(manager->findRowWithText(k.text, k.columns, k.start, k.partial, k.ignoreCase), k.found);
    }
    // The short form takes one column and a start and matches case, so "amber" misses. Start -1
    // searches from row 0, -2 finds nothing, and column 4 does not exist.
    EXPECT_EQ(manager->findRowWithText("amber", 0, 0), -1);
    EXPECT_EQ(manager->findRowWithText("Amber", 0, -1), 0);
    EXPECT_EQ(manager->findRowWithText("Amber", 0, -2), -1);
    EXPECT_EQ(manager->findRowWithText("Amber", 4, 0), -1);
    // The last argument turns case folding on.
    EXPECT_EQ(manager->findRowWithTextPartialMatch("BER", 0, 0, true), 2);
    EXPECT_EQ(manager->findRowWithTextPartialMatch("BER", 0, 0, false), -1);
    // Unlike the short form, a start of -1 finds nothing here.
    EXPECT_EQ(manager->findRowWithTextPartialMatch("Am", 0, -1, false), -1);
    // Value 2 in column 1 is row 1, amethyst, and a start of 2 lies past it.
    EXPECT_EQ(manager->findRowWithData(2, 1, 0), 1);
    EXPECT_EQ(manager->findRowWithData(2, 1, 2), -1);
}

TEST_F(ListSort, ValueSearchSkipsRowsWithoutTheCell) {
    // The first row has no cell in column 1 and is passed over, even though reading its missing
    // cell would give 0.
    manager->addRow("one cell", "", false, false);
    const char* texts[] = {"a", "b"};
    manager->addRow(texts, 2, "", false, false, -1, 0, 0);
    EXPECT_EQ(manager->findRowWithData(0, 1, 0), 1);
}

TEST_F(ListSort, DeletingByTextTakesTheFirstOnly) {
    fill({"x", "y", "x"});
    // Only the first of the two x rows is removed.
    manager->deleteRowWithText("x");
    EXPECT_EQ(names(), (std::vector<std::string>{"y", "x"}));
    manager->deleteRowWithText("none");
    EXPECT_EQ(manager->rowCount(), 2u);
}

struct DragCalls : LListViewDragHandler {
    std::vector<std::string> calls;
    void EvDragDrop(int id, int row) override { calls.push_back("drop " + std::to_string(id) + " " + std::to_string(row)); }
    void EvDragStart(int id) override { calls.push_back("start " + std::to_string(id)); }
    void EvDragEnd(int id, int x, int y) override {
        calls.push_back("end " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void EvDragMove(int id, int x, int y) override {
        calls.push_back("move " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

struct EndedSource : LDragSource {
    // Counts how often a drag's end reaches the source, then passes the call on to the base.
    int ended = 0;
    void EvDraggingEnded(const LDraggingInfo& info) override {
        ++ended;
        LDragSource::EvDraggingEnded(info);
    }
};

TEST_F(ListSort, DragReachesTheHandlerInOrderWithTheDropRow) {
    fill({"a", "b", "c"});
    DragCalls handler;
    EndedSource source;
    handler.pSource = &source;
    manager->setLvDragHandler(&handler);
    EXPECT_EQ(manager->pasteboardWriterForItem(*node(1))->pasteboardType(), kListViewRowPasteboardType);
    struct Case {
        double y;
        int row;
    };
    int session = 0;
    for (const Case& k : {Case{-5, 0}, Case{40, 2}, Case{400, 3}}) {
        handler.calls.clear();
        // Beginning a session selects the dragged node and makes this handler the current one.
        manager->draggingSessionWillBegin(&session, {node(1)});
        EXPECT_EQ(LListViewDragHandler::pCurrentHandler, &handler);
        EXPECT_EQ(host.selectedNodes(), std::vector<LTreeNode*>{node(1)});
        // Coordinates are truncated, so 10.7, 20.2 arrive as 10, 20. A move with a null session
        // reaches nothing.
        manager->draggingSessionMoved(&session, 10.7, 20.2);
        manager->draggingSessionMoved(nullptr, 1, 1);
        LDraggingInfo info;
        // The drop row comes from the host's hit test. -5 lies above the rows and drops at 0, 40 /
        // 17 gives row 2, and 400 lies past the three rows and drops at 3, the end.
        info.root = {12, k.y};
        manager->draggingSessionEnded(&session, info);
        const std::string y = std::to_string(int(k.y));
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"start 42", "move 42 10,20",
                                                           "drop 42 " + std::to_string(k.row), "end 42 12," + y}));
        // Ending clears the session, the current handler and the dragged items.
        EXPECT_EQ(LListViewDragHandler::dragSession, nullptr);
        EXPECT_EQ(LListViewDragHandler::pCurrentHandler, nullptr);
        EXPECT_TRUE(manager->draggedItems().empty());
    }
    EXPECT_EQ(source.ended, 3);
    // A drag may issue selection commands, but never any other command.
    EXPECT_TRUE(host.commands.empty() || host.commands == std::vector<int>(host.commands.size(), kSelectionCommand));
}

}  // namespace

// Check boxes.

namespace {

constexpr int kCheckCommand = 811;

class ListChecks : public ListRows {
protected:
    void SetUp() override {
        ListRows::SetUp();
        // The check command is set and the box column added before the five rows are filled.
        manager->setCheckStateChangeCommand(kCheckCommand);
        manager->setHasCheckboxColumn(true);
        addFive();
    }
};

TEST_F(ListChecks, ProgrammaticCheckSurvivesTheBoxServingOtherRows) {
    manager->changeCheckState(1, true);
    EXPECT_TRUE(manager->isRowChecked(1));
    // The check is held in the row model as well as in what the manager reports.
    EXPECT_TRUE(manager->rowAtIndex(1)->checkboxState());
    // The one box is bound to every other row in turn, as drawing does.
    for (int row = 0; row < 5; ++row) manager->viewForTableColumn(LCocoaListViewManager::kCheckboxColumnID, *node(row));
    manager->reloadAndRestoreSelections();
    EXPECT_TRUE(manager->isRowChecked(1));
    EXPECT_FALSE(manager->isRowChecked(0));
    manager->changeCheckState(1, false);
    EXPECT_FALSE(manager->rowAtIndex(1)->checkboxState());
    // Programmatic changes never issue the check command, unlike a click.
    EXPECT_TRUE(host.commands.empty());
    // A nonexistent row reads as unchecked.
    EXPECT_FALSE(manager->isRowChecked(9));
}

TEST_F(ListChecks, HiddenBoxStaysHiddenWhenMadeAgain) {
    // Hidden state is kept per row, so making row 3's box again leaves row 2's box hidden.
    manager->showCheck(2, false);
    EXPECT_TRUE(manager->checkButtonOfRow(2)->isHidden());
    manager->viewForTableColumn(LCocoaListViewManager::kCheckboxColumnID, *node(3));
    EXPECT_FALSE(manager->checkButtonOfRow(3)->isHidden());
    EXPECT_TRUE(manager->checkButtonOfRow(2)->isHidden());
}

TEST_F(ListChecks, ClickSetsTheRowThenReports) {
    LCocoaListViewCheckButton* button = manager->checkButtonOfRow(3);
    ASSERT_NE(button, nullptr);
    // Each row's button refers back to its manager.
    EXPECT_EQ(button->listViewManager(), manager.get());
    button->setState(1);
    // The click copies the button state into the row first, then issues the check command.
    button->handleCheckboxClick();
    EXPECT_TRUE(manager->rowAtIndex(3)->checkboxState());
    EXPECT_EQ(host.commands, std::vector<int>{kCheckCommand});
}

TEST_F(ListRows, WithoutCheckboxColumnChecksDoNothing) {
    addFive();
    // Without a box column a check request is ignored, and no row has a button.
    manager->changeCheckState(0, true);
    EXPECT_FALSE(manager->isRowChecked(0));
    EXPECT_FALSE(manager->rowAtIndex(0)->checkboxState());
    EXPECT_EQ(manager->checkButtonOfRow(0), nullptr);
}

}  // namespace
