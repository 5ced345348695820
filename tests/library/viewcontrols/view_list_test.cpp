// The list view: its messages, sorting by title clicks, selecting rows with
// the modifier keys, the commands its parent receives, and what it paints.

#include "library/viewcontrols/view_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/system/key.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using List = LViewListTemplate<Control>;
using Table = LViewListTableTemplate<Control>;
using Scroller = LViewListScrollerTemplate<Control>;

// The modifier keys a test holds down.
unsigned heldKeys = 0;
// Installed as the key-pressed handler while a ListHost exists, so every modifier query the list
// makes during a test is answered from the bits in heldKeys.
bool IsHeld(LKey key) { return (heldKeys & unsigned(key)) != 0; }

// Character cell 8 x 17: the title row is 17 + Y(0.7) = 29 pixels high and
// a row 17 + 2 Y(0.3) = 27 pixels; the list is 380 x 300, so ten rows fill
// its table without a scroll bar.
constexpr int kListId = 40;
constexpr int kTitle = 29;
constexpr int kRow = 27;

// Each host builds a fresh 380 x 300 list with id kListId on the hosted surface. Its modifier
// state is cleared, so cases run in one loop start with no selection, no commands and no held
// keys.
struct ListHost : Hosted {
    ListHost() : list(surface.AddNewChildView<List>(kListId, Box(0, 0, 380, 300))) {
        // The handler is installed before any event is routed, so the first click already reads
        // heldKeys.
        LSetIsKeyPressedHandler(IsHeld);
        heldKeys = 0;
    }
    // Removing the handler keeps later tests from reading this host's key state through a handler
    // that is no longer wanted.
    ~ListHost() { LSetIsKeyPressedHandler(nullptr); }

    // The vector is taken by value, so appending the nullptr terminator never touches the caller's
    // list; the message expects a null-terminated array and must answer 1.
    void Titles(std::vector<const char*> titles) {
        titles.push_back(nullptr);
        ASSERT_EQ(list.MessageSendSetStringArrayNullTerm(kViewMsgListSetTitles, titles.data()), 1);
    }
    // Returns the message's answer rather than asserting on it: RowsMustHaveOneTextPerColumn
    // expects 0 for a row whose text count differs from the column count and 1 for a row that
    // matches.
    int AddRow(std::vector<const char*> texts) {
        texts.push_back(nullptr);
        return list.MessageSendSetStringArrayNullTerm(kViewMsgListAddRow, texts.data());
    }
    // Rows "0" .. "n-1" in one column.
    void Numbered(int n) {
        Titles({"Number"});
        // The temporary string from std::to_string lives to the end of the full expression, so its
        // c_str pointer is still valid while AddRow sends the message.
        for (int i = 0; i < n; ++i) AddRow({std::to_string(i).c_str()});
    }

    std::string Cell(int row, int column) {
        const int pair[2] = {row, column};
        char text[kViewTextSize] = "";
        if (list.MessageHandler(LViewMessage(kViewMsgListGetCellText, LViewPointerWord(text), LViewPointerWord(pair))) != 1)
            return "<none>";
        return text;
    }
    // Calls Count on every pass, so the column is read in the list's current row order, such as
    // after a sort.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < Count(); ++row) texts.push_back(Cell(row, column));
        return texts;
    }
    int Count() {
        // Starts at -1 so a get that writes nothing shows up as an impossible count.
        int count = -1;
        list.MessageSendGetInt(kViewMsgListGetRowCount, count);
        return count;
    }
    // The result pointer goes in the first word and the row pointer in the second; an unanswered
    // query leaves false.
    bool IsSelected(int row) {
        bool selected = false;
        list.MessageHandler(LViewMessage(kViewMsgListIsRowSelected, LViewPointerWord(&selected), LViewPointerWord(&row)));
        return selected;
    }
    // Collects indexes in ascending order, which is why the expected selections in the tests are
    // written sorted.
    std::vector<int> Selected() {
        std::vector<int> rows;
        for (int row = 0; row < Count(); ++row)
            if (IsSelected(row)) rows.push_back(row);
        return rows;
    }
    void Select(int row, bool selected) {
        // The flag goes directly in the first word and only the row is passed by pointer.
        list.MessageHandler(LViewMessage(kViewMsgListSetRowSelected, selected, LViewPointerWord(&row)));
    }

    // Clicks in list coordinates, through the surface's routing.
    void Press(int x, int y) { surface.GetPaintAdapter().EvLButtonDown(x, y); }
    void Release(int x, int y) { surface.GetPaintAdapter().EvLButtonUp(x, y); }
    // Press and release at the same point; the title tests show a sort happens only when both land
    // on the same title.
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    // Assumes equal column widths: 20 pixels into the column's share of 380, at the middle of the
    // title row. For example, column 1 of 2 is clicked at (210, 14).
    void ClickTitle(int column, int columns) { Click(380 * column / columns + 20, kTitle / 2); }
    // The keys are held only for this one click and cleared afterwards. The y is the middle of the
    // row: row 5 gives 29 + 5 * 27 + 13 = 177.
    void ClickRow(int row, unsigned keys = 0) {
        heldKeys = keys;
        Click(20, kTitle + row * kRow + kRow / 2);
        heldKeys = 0;
    }

    Table& GetTable() {
        // The list holds its table by handle; it is resolved through the handle table, and the
        // cast relies on that item being the list's table.
        return *static_cast<Table*>(View::HandleTable::GetInstance().GetItemFromHandle(list.GetTableHandle()));
    }

    // Bound in the constructor to the child that AddNewChildView returns; the surface comes from
    // the Hosted base, so it exists before this member is initialised.
    List& list;
};

}  // namespace

// With three titles, rows of two or four texts are refused with 0. Only the three-text row and the
// row that carries its data pointer are kept, giving a count of 2.
TEST(ViewList, RowsMustHaveOneTextPerColumn) {
    ListHost host;
    host.Titles({"Name", "Size", "Kind"});
    int columns = 0;
    host.list.MessageSendGetInt(kViewMsgListGetColumnCount, columns);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(host.AddRow({"a", "b"}), 0);
    EXPECT_EQ(host.AddRow({"a", "b", "c", "d"}), 0);
    EXPECT_EQ(host.AddRow({"song.wav", "12 KB", "WAV"}), 1);
    const int64_t data = 77;
    const char* texts[] = {"take.wav", "3 KB", "WAV", nullptr};
    // A zero second word means no user data, and the row is refused.
    EXPECT_EQ(host.list.MessageHandler(LViewMessage(kViewMsgListAddRowWithData, LViewPointerWord(texts), 0)), 0)
        << "without its user data";
    EXPECT_EQ(host.list.MessageHandler(
                  LViewMessage(kViewMsgListAddRowWithData, LViewPointerWord(texts), LViewPointerWord(&data))),
              1);
    EXPECT_EQ(host.Count(), 2);
    EXPECT_EQ(host.Cell(1, 0), "take.wav");
    EXPECT_EQ(host.Cell(0, 2), "WAV");
    EXPECT_EQ(host.Cell(2, 0), "<none>") << "no such row";
    EXPECT_EQ(host.Cell(0, 3), "<none>") << "no such column";
    EXPECT_EQ(host.Cell(-1, 0), "<none>");
    // Sending the get without a row and column pair answers 0 rather than reading any cell.
    EXPECT_EQ(host.list.MessageSendGetString(kViewMsgListGetCellText, nullptr), 0) << "without the pair";
}

// For kViewMsgListSetUserData and kViewMsgListSetCellText, a null first word answers 6 instead of
// 1. A get for a missing row still answers 1 but leaves the caller's value as it was.
TEST(ViewList, UserDataAndCellsAreReadAndWrittenByRow) {
    ListHost host;
    host.Numbered(3);
    int row = 1;
    const int64_t value = -5;
    EXPECT_EQ(host.list.MessageHandler(LViewMessage(kViewMsgListSetUserData, LViewPointerWord(&value),
                                                    LViewPointerWord(&row))),
              1);
    EXPECT_EQ(host.list.MessageHandler(LViewMessage(kViewMsgListSetUserData, 0, LViewPointerWord(&row))), 6);
    int64_t read = 0;
    host.list.MessageHandler(
        LViewMessage(kViewMsgListGetUserData, LViewPointerWord(&read), LViewPointerWord(&row)));
    EXPECT_EQ(read, -5);
    int64_t untouched = 99;
    int missing = 3;
    // Row 3 does not exist among three rows, yet the answer is 1; only the untouched value shows
    // that nothing was found.
    EXPECT_EQ(host.list.MessageHandler(
                  LViewMessage(kViewMsgListGetUserData, LViewPointerWord(&untouched), LViewPointerWord(&missing))),
              1);
    EXPECT_EQ(untouched, 99) << "nothing written for a row that does not exist";

    LViewListCellTextRecord record{0, "one"};
    const void* address = &record;
    // The cell record is passed as a pointer to a pointer to the record, with the row index in the
    // second word.
    EXPECT_EQ(host.list.MessageHandler(
                  LViewMessage(kViewMsgListSetCellText, LViewPointerWord(&address), LViewPointerWord(&row))),
              1);
    EXPECT_EQ(host.Cell(1, 0), "one");
    // Column 4 is past the single "Number" column, so the send must leave the cell text as it was.
    record.column = 4;
    host.list.MessageHandler(LViewMessage(kViewMsgListSetCellText, LViewPointerWord(&address), LViewPointerWord(&row)));
    EXPECT_EQ(host.Cell(1, 0), "one") << "a column the row does not have";
    EXPECT_EQ(host.list.MessageHandler(LViewMessage(kViewMsgListSetCellText, 0, LViewPointerWord(&row))), 6);
}

// Deleting index 1 of "0".."4" removes "1"; indexes 9 and -1 are ignored. Rows 0, 2 and 3 of
// "0","2","3","4" are then "0","3","4", so deleting the selection leaves only "2".
TEST(ViewList, RowsAreDeletedByIndexBySelectionOrAll) {
    ListHost host;
    host.Numbered(5);
    host.list.MessageSendSetInt(kViewMsgListDeleteRow, 1);
    host.list.MessageSendSetInt(kViewMsgListDeleteRow, 9);
    host.list.MessageSendSetInt(kViewMsgListDeleteRow, -1);
    EXPECT_EQ(host.Column(0), (std::vector<std::string>{"0", "2", "3", "4"}));
    host.Select(0, true);
    host.Select(2, true);
    host.Select(3, true);
    host.list.MessageSendSet(kViewMsgListDeleteSelected);
    EXPECT_EQ(host.Column(0), (std::vector<std::string>{"2"}));

    LList<LViewListRow> copy;
    // The copy is preloaded with one placeholder row, so a size of 1 holding "2" shows the list's
    // rows replaced the placeholder instead of being appended to it.
    copy.AddBottom(new LViewListRow(0, LArray<LViewListRow::Text>()));
    host.list.MessageSendGetData(kViewMsgListGetRows, copy);
    ASSERT_EQ(copy.GetSize(), 1u) << "the copy replaces what the list held";
    EXPECT_STREQ(copy.GetTop()->StringGet(0).text.c_str(), "2");

    // Starts true so the first check proves the message wrote false.
    bool empty = true;
    host.list.MessageSendGetBool(kViewMsgListIsEmpty, empty);
    EXPECT_FALSE(empty);
    host.list.MessageSendSet(kViewMsgListClear);
    host.list.MessageSendGetBool(kViewMsgListIsEmpty, empty);
    EXPECT_TRUE(empty);
}

// Sorting b, A, a ascending gives A, a, b: A and a compare equal and keep their insertion order.
// Sorting descending gives b, A, a, so the equal pair keeps its order there too.
TEST(ViewList, TitleClicksSortAscendingThenDescendingKeepingEqualTextsInOrder) {
    ListHost host;
    host.Titles({"Name", "Kind"});
    host.AddRow({"b", "2"});
    host.AddRow({"A", "3"});
    host.AddRow({"a", "1"});
    host.ClickTitle(0, 2);
    EXPECT_EQ(host.Column(0), (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_EQ(host.Column(1), (std::vector<std::string>{"3", "1", "2"})) << "rows move whole";
    host.ClickTitle(0, 2);
    EXPECT_EQ(host.Column(0), (std::vector<std::string>{"b", "A", "a"}));
    EXPECT_FALSE(host.list.IsSortAscending());
    // Changing the column resets the direction to ascending, even though column 0 was last
    // descending.
    host.ClickTitle(1, 2);
    EXPECT_EQ(host.Column(1), (std::vector<std::string>{"1", "2", "3"})) << "another column starts ascending";
    EXPECT_TRUE(host.list.IsSortAscending());
    EXPECT_TRUE(host.window.commands.empty()) << "title clicks are no commands";
}

TEST(ViewList, APressOnOneTitleAndAReleaseOnAnotherSortsNothing) {
    ListHost host;
    host.Titles({"Name", "Kind"});
    host.AddRow({"b", "1"});
    host.AddRow({"a", "2"});
    // Column 0 is 190 wide, so the release at x 210 is over the second title; with no sort, the
    // sort column stays -1.
    host.Press(20, kTitle / 2);
    host.Release(210, kTitle / 2);
    EXPECT_EQ(host.Column(0), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(host.list.GetSortColumn(), -1);
    host.Press(20, kTitle / 2);
    // y 69 is below the 29-pixel title row, over the first rows.
    host.Release(20, kTitle + 40);
    EXPECT_EQ(host.Column(0), (std::vector<std::string>{"b", "a"})) << "released over the rows";
}

TEST(ViewList, ADisabledListReportsATitlePressAndSortsNothing) {
    ListHost host;
    host.Titles({"Name"});
    host.AddRow({"b"});
    host.AddRow({"a"});
    host.list.MessageSendSetBool(kViewMsgSetEnabled, false);
    // While the list is disabled, the title press is reported as the list's command with data 0,
    // and the rows stay unsorted.
    host.ClickTitle(0, 1);
    EXPECT_EQ(host.Column(0), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{kListId, 0}}));
}

TEST(ViewList, ClicksSelectRowsByTheModifiersHeld) {
    struct Case {
        const char* what;
        std::vector<int> before;
        unsigned keys;
        int row;
        std::vector<int> after;
    };
    // With 2 and 7 selected, a shift-click on 5 fills 2..5 and keeps 7. With only 7 selected, it
    // fills 5..7. With nothing selected, it fills 0..5.
    const Case cases[] = {
        {"shift extends from the selected row before", {2, 7}, LKey::kShift, 5, {2, 3, 4, 5, 7}},
        {"shift extends to the selected row after", {7}, LKey::kShift, 5, {5, 6, 7}},
        {"shift with nothing selected starts at row 0", {}, LKey::kShift, 5, {0, 1, 2, 3, 4, 5}},
        {"ctrl (the command bit) deselects a selected row", {2, 7}, LKey::kCommand, 2, {7}},
        {"super (the control bit) adds a row", {2, 7}, LKey::kControl, 4, {2, 4, 7}},
        {"a plain click selects only its row", {2, 7}, 0, 5, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host per case, so each case starts with no selection, no held keys and no
        // commands.
        ListHost host;
        host.Numbered(10);
        for (int row : c.before) host.Select(row, true);
        // Every case, including the deselecting ones, must send exactly one command.
        host.ClickRow(c.row, c.keys);
        EXPECT_EQ(host.Selected(), c.after);
        EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{kListId, 0}}));
    }
}

TEST(ViewList, AClickJustBelowTheLastRowDeselectsEveryRow) {
    ListHost host;
    host.Numbered(3);
    host.Select(1, true);
    // Within half a character of the table, so it still gets the click.
    host.Click(20, kTitle + 3 * kRow + 2);
    EXPECT_TRUE(host.Selected().empty());
    int first = 0;
    host.list.MessageSendGetInt(kViewMsgListGetFirstSelected, first);
    // -1 is what the first-selected query gives when no row is selected.
    EXPECT_EQ(first, -1);
}

TEST(ViewList, ADoubleClickLeavesOneRowSelectedAndIsACommand) {
    ListHost host;
    host.Numbered(5);
    host.Select(0, true);
    host.Select(4, true);
    // y = 29 + 2 * 27 + 5 = 88 lies in row 2, so rows 0 and 4 are dropped and only 2 stays
    // selected.
    host.surface.GetPaintAdapter().EvDoubleClick(20, kTitle + 2 * kRow + 5);
    EXPECT_EQ(host.Selected(), (std::vector<int>{2}));
    int first = -1;
    host.list.MessageSendGetInt(kViewMsgListGetFirstSelected, first);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{kListId, 0}}));
}

TEST(ViewList, PressAndMoveTrackTheRowUnderThePointer) {
    ListHost host;
    host.Numbered(4);
    Table& table = host.GetTable();
    // y 59 lies in row 1, which spans 56..83.
    host.surface.GetPaintAdapter().EvMouseMove(20, kTitle + kRow + 3);
    EXPECT_EQ(table.GetHoverRow(), 1);
    // y 113 lies in row 3; releasing at y 86 in row 2 clears the pressed row, selects nothing and
    // still sends one command.
    host.Press(20, kTitle + 3 * kRow + 3);
    EXPECT_EQ(table.GetPressedRow(), 3);
    host.Release(20, kTitle + 2 * kRow + 3);
    EXPECT_EQ(table.GetPressedRow(), -1);
    EXPECT_TRUE(host.Selected().empty()) << "released over another row";
    EXPECT_EQ(host.window.commands.size(), 1u) << "but reported";
}

TEST(ViewList, TheTableLiesUnderTheTitleRowAndIsAsTallAsItsRows) {
    ListHost host;
    host.Numbered(4);
    Box scroller;
    host.list.MessageChildGetData(List::kScrollerId, kViewMsgGetRect, scroller);
    // The scroller starts under the 29-pixel title row and reaches x 379 and y 299, the last
    // pixels of the 380 x 300 list.
    EXPECT_EQ(scroller, Box(0, kTitle, 379, 299));
    // In the scroller's coordinates the table starts at 0 and is exactly four rows tall: 4 * 27 =
    // 108.
    EXPECT_EQ(host.GetTable().GetRect(), Box(0, 0, 379, 4 * kRow));
    const float padding = 1.0f;
    host.list.MessageChildSetFloat(List::kScrollerId, kViewMsgListSetRowPadding, padding);
    // A padding of 1.0 counts in character heights: 17 + 2 * 1.0 * 17 = 51.
    EXPECT_EQ(host.GetTable().GetRowHeight(), 17.0f + 2 * 17.0f);
    host.list.MessageSendSetInt(kViewMsgListSetCellAlignment, 2);
    EXPECT_EQ(host.GetTable().GetCellAlignment(), 2);
}

TEST(ViewList, ScrollingReachesTheParentAsTheListsCommandWithData1) {
    ListHost host;
    // Thirty rows make 810 pixels, more than the 271 under the title row, so the scroller shows a
    // vertical bar.
    host.Numbered(30);
    // The down arrow at the foot of the 24-pixel bar, at the scroller's right.
    host.Click(379 - 12, 299 - 8);
    int offset = 0;
    host.list.MessageChildGetInt(List::kScrollerId, kViewMsgGetScrollOffsetY, offset);
    // A negative offset shows the content moved up; the parent receives the list's id with data 1,
    // not the 0 used for row and title presses.
    EXPECT_LT(offset, 0);
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{kListId, 1}}));
}

TEST(ViewList, ARowFontReachesTheTableAndLeavesTheRowHeight) {
    ListHost host;
    const LFontAttributes font("", 20.0f, kLFontSizePixels, 0, 1.0f);
    // The 20-pixel font reaches only the table; the rows stay 27 high and the titles keep 17. A
    // value that is not a font record answers 6.
    EXPECT_EQ(host.list.MessageSendSetData(kViewMsgSetFont, font), 1);
    EXPECT_EQ(host.GetTable().GetFont().SizeGetPixels(), 20.0f);
    EXPECT_EQ(host.GetTable().GetRowHeight(), float(kRow));
    EXPECT_EQ(host.list.GetFont().SizeGetPixels(), 17.0f) << "the titles keep the control's font";
    const int wrong = 0;
    EXPECT_EQ(host.list.MessageSendSetData(kViewMsgSetFont, wrong), 6);
}

TEST(ViewList, PaintsTitlesTheSortArrowAndTheSelectedRow) {
    ListHost host;
    host.Titles({"Name", "Kind"});
    host.AddRow({"b", "x"});
    host.AddRow({"a", "y"});
    host.Select(1, true);
    // Each call paints the surface anew, so every block sees the state left by the clicks before
    // it.
    auto paint = [&] { return std::make_unique<Painted>(host.surface); };
    {
        auto canvas = paint();
        EXPECT_EQ(canvas->At(300, 5), Px(host.list.GetTitleBackground()));
        // x 190 is the boundary between the two equal columns of the 380-wide list.
        EXPECT_EQ(canvas->At(190, 5), Px(host.list.GetColumnLineColor())) << "between the columns";
        EXPECT_EQ(canvas->At(190, 250), Px(host.list.GetColumnLineColor())) << "down across the rows";
        EXPECT_EQ(canvas->At(300, kTitle - 1), Px(host.list.GetBorderColor())) << "under the titles";
        EXPECT_EQ(canvas->At(379, 100), Px(host.list.GetBorderColor())) << "the frame's right edge";
        // The second row, from 1 pixel below its top, in the midnight selection colour.
        EXPECT_EQ(canvas->At(300, kTitle + kRow + 2), (paint_test::Pixel{65, 67, 76, 255}));
        EXPECT_NE(canvas->At(300, kTitle + 2), (paint_test::Pixel{65, 67, 76, 255}));
    }
    host.ClickTitle(0, 2);
    // Column 0 is 190 wide: inset 6, arrow 16, so the arrow spans 168..184
    // around the middle of the 29-pixel row, pointing down while ascending.
    const paint_test::Pixel arrow = Px(host.list.GetTextColor());
    {
        auto canvas = paint();
        // After an ascending sort the arrow's pixels lie below the title row's middle at 14; the
        // second click makes the sort descending and they move above.
        EXPECT_EQ(canvas->At(176, 14 + 4), arrow) << "below the middle";
        EXPECT_NE(canvas->At(176, 14 - 4), arrow);
    }
    host.ClickTitle(0, 2);
    {
        auto canvas = paint();
        EXPECT_EQ(canvas->At(176, 14 - 4), arrow) << "above the middle";
        EXPECT_NE(canvas->At(176, 14 + 4), arrow);
    }
}

// With no titles set, no title row, column line or border is painted: both the frame's right edge
// and the place under the titles show the background colour.
TEST(ViewList, PaintsOnlyItsFaceWithoutColumns) {
    ListHost host;
    Painted canvas(host.surface);
    EXPECT_EQ(canvas.At(379, 100), Px(host.list.GetBackgroundColor()));
    EXPECT_EQ(canvas.At(200, kTitle - 1), Px(host.list.GetBackgroundColor()));
}

}  // namespace view_test
