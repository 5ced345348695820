/*
 * Tests layout cells over a FakeDialogWindow: horizontal, vertical and automatic boxes, the
 * responsive swap cell, and table builders for button rows, margins and standard spacings. Each
 * test adds controls with fixed attributes to a tree of cells and measures it. Some then lay it
 * out in a rectangle, and the window records a rectangle per control id. Minimum sizes are read
 * only after a measure. MeasureMinWidthResponsive takes a scale, and a swap cell chooses its
 * narrow arrangement when the scale is at or below its threshold. The helpers flatten control ids,
 * count cells in a row, and search a table's cells by type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/view/layout/layout_auto_hv_box.h"
#include "library/view/layout/layout_hbox.h"
#include "library/view/layout/layout_root_table.h"
#include "library/view/layout/layout_swap_cell.h"
#include "library/view/layout/layout_table.h"
#include "library/view/layout/layout_vertical.h"
#include "tests/library/view/layout/layout_fakes.h"

namespace {

using Window = FakeDialogWindow;
using Cell = LGUILayoutCellTemplate<Window>;
using Table = LGUILayoutTableTemplate<Window>;
using HBox = LGUILayoutHBoxTemplate<Window>;
using VBox = LGUILayoutVBoxTemplate<Window>;
using AutoBox = LGUILayoutAutoHVBoxTemplate<Window>;
using Swap = LGUILayoutResponsiveSwapCellTemplate<Window>;
using Attrs = LGUILayoutAttributes;

// A fixed minimum of w by h, with the other four attribute values zero.
Attrs Fixed(int w, int h) { return Attrs(w, h, 0, 0, 0, 0); }

// Copies the collected ids into a std::vector so EXPECT_EQ can compare and print them. The order
// is the order of cells in the tree.
std::vector<int> Ids(Cell& cell) {
    LVector<int> ids;
    cell.GetAllControlIDs(ids);
    return std::vector<int>(ids.get(), ids.get() + ids.GetSize());
}

// Returns -1 for a row that does not exist, so a missing row fails differently from a row with no
// cells.
int CellsInRow(Table& table, int row) {
    auto* r = table.GetRows().GetItemAtIndex(static_cast<unsigned long>(row));
    return r != nullptr ? static_cast<int>(r->GetCells().GetSize()) : -1;
}

// Depth-first search over every row and cell, descending into cells that are tables. A cell that
// is itself a T is returned before its own contents are searched.
template <class T>
T* FindCell(Table& table) {
    for (LListIterator<Table::Row> row(table.GetRows()); row.IsValid(); row.Next()) {
        for (LListIterator<Cell> it(row->GetCells()); it.IsValid(); it.Next()) {
            if (auto* found = dynamic_cast<T*>(it.GetPtr())) return found;
            if (auto* sub = dynamic_cast<Table*>(it.GetPtr())) {
                if (T* deeper = FindCell<T>(*sub)) return deeper;
            }
        }
    }
    return nullptr;
}

// AddRowControl and AddVSpaceRow still land in the one row, giving four cells: three controls and
// the spacer. The 7-high spacer does not raise the minimum height above the 10 of the controls.
TEST(LayoutBoxes, AHorizontalBoxIsOneRowWhateverIsAdded) {
    Window window(8, 16);
    HBox box(&window);
    box.AddControl(1, Fixed(10, 10));
    box.AddControl(2, Fixed(10, 10));
    box.AddRowControl(3, Fixed(10, 10));
    box.AddVSpaceRow(7);
    box.EndTable(&window);
    box.Measure();
    EXPECT_EQ(box.GetRowCount(), 1);
    EXPECT_EQ(box.GetColumnCountMeasured(), 4);
    EXPECT_EQ(box.GetAttributes().minHeight, 10);
}

TEST(LayoutBoxes, AVerticalBoxGivesARowToEveryCellAddedAsACell) {
    Window window(8, 16);
    {
        VBox box(&window);
        for (int id = 1; id <= 3; ++id) box.AddRowControl(id, Fixed(10, 10));
        box.AddVSpaceRowStandard();
        box.Measure();
        EXPECT_EQ(box.GetRowCount(), 4);
        EXPECT_EQ(box.GetAttributes().minHeight, 30 + 9) << "spacer height 0.59 characters";
    }
    {
        VBox box(&window);
        // AddControl calls share the open row, while the spacer, the sub-table and the horizontal
        // box each get a row of their own: 4 rows.
        for (int id = 1; id <= 3; ++id) box.AddControl(id, Fixed(10, 10));
        box.AddHSpace(5);
        box.AddSubTable();
        box.AddHBox(&window);
        box.Measure();
        EXPECT_EQ(box.GetRowCount(), 4) << "the controls share one row; the rest get one each";
        EXPECT_EQ(CellsInRow(box, 0), 3);
    }
}

TEST(LayoutBoxes, TheAutomaticBoxPutsTheLabelAboveTheListWhenNarrow) {
    struct Case {
        double scale;
        int width, height;
        double breakpoint;
    };
    // The threshold is 0.3. At scale 0.6 the label and list sit side by side: 160 + 10 spacer +
    // 200 = 370 wide, and the taller is 20 high. At 0.3 the label goes above the list: 200 wide
    // (the wider) and 16 + 20 = 36 high.
    const Case cases[] = {{0.6, 370, 20, 0.3}, {0.3, 200, 36, 0.3}};
    for (const Case& c : cases) {
        Window window(8, 16);
        AutoBox box(&window, 0.3);
        box.FillPDL(1, Fixed(160, 16), 2, Fixed(200, 20), true, false);
        box.MeasureMinWidthResponsive(c.scale);
        box.MeasureMinHeightForWidth(box.GetAttributes().minWidth);
        EXPECT_EQ(box.GetAttributes().minWidth, c.width) << c.scale;
        EXPECT_EQ(box.GetAttributes().minHeight, c.height) << c.scale;
        EXPECT_DOUBLE_EQ(box.GetBreakpoint(), c.breakpoint) << c.scale;
    }
}

TEST(LayoutBoxes, ASwapCellUsesTheNarrowArrangementAtItsThreshold) {
    struct Case {
        double scale;
        bool narrow;
        int width;
        double breakpoint;
    };
    // At exactly 0.3 the narrow arrangement (50 wide) is used, and just above it the wide one
    // (120) is used. The reported breakpoint is 0.3 in each case.
    const Case cases[] = {{0.3, true, 50, 0.3}, {0.31, false, 120, 0.3}, {2.0, false, 120, 0.3}};
    for (const Case& c : cases) {
        Window window(8, 16);
        Swap swap(0.3);
        swap.AddWideHBox(&window)->AddControl(1, Fixed(120, 10));
        swap.AddNarrowHBox(&window)->AddControl(1, Fixed(50, 10));
        swap.MeasureMinWidthResponsive(c.scale);
        EXPECT_EQ(swap.IsNarrow(), c.narrow) << c.scale;
        EXPECT_EQ(swap.GetAttributes().minWidth, c.width) << c.scale;
        EXPECT_DOUBLE_EQ(swap.GetBreakpoint(), c.breakpoint) << c.scale;
    }
    // A breakpoint of the wide arrangement between the threshold and the
    // scale comes first.
    Window window(8, 16);
    Swap swap(0.3);
    HBox* wide = swap.AddWideHBox(&window);
    Table* folding = wide->AddSubTable();
    folding->SetFolding(0.305);
    folding->AddControl(1, Fixed(10, 10));
    swap.AddNarrowHBox(&window)->AddControl(1, Fixed(10, 10));
    swap.MeasureMinWidthResponsive(0.31);
    EXPECT_DOUBLE_EQ(swap.GetBreakpoint(), 0.305);
}

// With only the wide arrangement added, measuring gives 0 and layout records no rectangles. The
// cell reports itself invisible and finds no control, even though control 1 is in the wide
// arrangement.
TEST(LayoutBoxes, AHalfBuiltSwapCellPlacesNothing) {
    Window window(8, 16);
    Swap swap(0.3);
    swap.AddWideHBox(&window)->AddControl(1, Fixed(120, 10));
    swap.MeasureMinWidthResponsive(1.0);
    swap.Layout(window, 0, 0, 200, 20);
    EXPECT_EQ(swap.GetAttributes().minWidth, 0);
    EXPECT_TRUE(window.rects.empty());
    EXPECT_FALSE(swap.IsVisible(window));
    EXPECT_EQ(swap.ChildCellGetById(1), nullptr);
    // A second arrangement of the same kind is refused and deleted.
    Cell* first = swap.GetWideCell();
    EXPECT_EQ(swap.SetWideCell(new LGUILayoutSpacerTemplate<Window>(1, 1, 0, 0)), first);
    EXPECT_FALSE(first->IsTopLevel());
}

TEST(LayoutBuilder, TheButtonRowMeasuresAsTheRulesSay) {
    Window window(8, 16);  // margin width 16, spacer width 10, buttons 20 high
    Table table(&window);
    table.AddOkCancelHelp(-1, -1);
    Swap* swap = FindCell<Swap>(table);
    ASSERT_NE(swap, nullptr);
    // Each button in both arrangements, narrow first.
    const int ok = kViewCommandOk, cancel = kViewCommandCancel, help = kViewCommandHelp;
    EXPECT_EQ(Ids(*swap), std::vector<int>({help, cancel, ok, help, cancel, ok}));
    swap->MeasureMinWidthResponsive(1.0);
    // 60 characters less both margins, Help, Cancel, a spacer and OK.
    EXPECT_EQ(swap->GetWideCell()->GetAttributes().minWidth, 480 - 32);
    auto* wide = dynamic_cast<HBox*>(swap->GetWideCell());
    EXPECT_EQ(wide->GetRows().GetTop()->GetCells().GetItemAtIndex(1)->GetAttributes().minWidth,
              480 - 32 - 20 - 96 - 10 - 96);
    swap->MeasureMinWidthResponsive(0.3);
    // At scale 0.3 the narrow arrangement is used. Its minimum is the sum of its cells and
    // spacers, 232, with no 60-character width applied.
    EXPECT_EQ(swap->GetAttributes().minWidth, 20 + 10 + 96 + 10 + 96);
}

TEST(LayoutBuilder, TheButtonRowHoldsOnlyTheButtonsAskedFor) {
    struct Case {
        bool ok, cancel, help;
        int extraId;
        std::vector<int> ids;
        int wideCells, narrowCells;
    };
    const int ok = kViewCommandOk, cancel = kViewCommandCancel, help = kViewCommandHelp;
    const Case cases[] = {
        {true, false, false, -1, {ok}, 2, 2},  // [gap][OK] and [spacer][OK]
        {true, true, false, 0, {cancel, ok}, 4, 4},  // extra id 0: no extra button
        {true, true, true, 5, {help, 5, cancel, ok}, 7, 7},
        {false, false, false, 5, {5}, 2, 2},
    };
    for (const Case& c : cases) {
        Window window(8, 16);
        Table table(&window);
        // An extra id of -1 or 0 adds no extra button. Id 5 adds one, placed after Help in the
        // wide arrangement.
        table.AddOkCancelHelpSpecial(c.ok, c.cancel, c.help, c.extraId, -1, -1, -1);
        Swap* swap = FindCell<Swap>(table);
        ASSERT_NE(swap, nullptr);
        auto* wide = dynamic_cast<HBox*>(swap->GetWideCell());
        auto* narrow = dynamic_cast<HBox*>(swap->GetNarrowCell());
        EXPECT_EQ(Ids(*wide), c.ids);
        EXPECT_EQ(CellsInRow(*wide, 0), c.wideCells);
        EXPECT_EQ(CellsInRow(*narrow, 0), c.narrowCells);
    }
}

TEST(LayoutBuilder, TheButtonBlockSpansTheWholeTable) {
    struct Case {
        std::vector<int> cellsPerRow;
        int span;
    };
    // The block spans the widest row: rows of 3, 1 and 2 cells give 3. With no rows, or one
    // single-cell row, the span is 1.
    const Case cases[] = {{{3, 1, 2}, 3}, {{}, 1}, {{1}, 1}};
    for (const Case& c : cases) {
        Window window(8, 16);
        Table table(&window);
        int id = 1;
        for (int cells : c.cellsPerRow) {
            table.StartRow();
            for (int k = 0; k < cells; ++k) table.AddControl(id++, Fixed(10, 10));
            table.EndRow();
        }
        table.AddOkCancelHelp(-1, -1);
        // The button block is the first cell of the bottom row, the row AddOkCancelHelp appends.
        Cell* block = table.GetRows().GetBottom()->GetCells().GetTop();
        EXPECT_EQ(block->GetAttributes().colSpan, c.span);
    }
}

TEST(LayoutBuilder, MarginsRebuildTheTableAsAFrame) {
    Window window(8, 16);
    Table table(&window);
    table.AddRowControl(1, Fixed(10, 10));
    // ApplyMargins drops the existing rows and rebuilds the table as three rows around a new inner
    // table. It returns that inner table for further filling.
    Table* inner = table.ApplyMargins(&window);
    inner->AddControl(2, Attrs(50, 10, 100, 100, 0, 0));
    inner->EndTable(&window);
    EXPECT_EQ(table.ChildCellGetById(1), nullptr) << "the old rows are gone";
    EXPECT_EQ(table.GetRows().GetSize(), 3u);
    table.Layout(window, 0, 0, 200, 100);
    // Margins 16 wide and 15 high; all the surplus reaches the inner table.
    EXPECT_EQ(window.rects[2], (ControlRect{16, 15, 168, 70}));
}

// Without a host the standard spacings are 0 and the button row is not
// added: nothing reads through a missing host.
TEST(LayoutBuilder, WithoutAHostTheStandardSpacingsAreZero) {
    Table table(nullptr);
    EXPECT_EQ(table.AddHSpaceStandard()->GetAttributes().minWidth, 0);
    EXPECT_EQ(table.AddHSpaceStandardElastic(100)->GetAttributes().minWidth, 0);
    EXPECT_EQ(table.AddVSpaceRowStandard()->GetAttributes().minHeight, 0);
    Table* inner = table.ApplyMargins(nullptr);
    ASSERT_NE(inner, nullptr);
    table.Measure();
    EXPECT_EQ(table.GetAttributes().minWidth, 0);
    EXPECT_EQ(table.GetAttributes().minHeight, 0);
    Table empty(nullptr);
    empty.AddOkCancelHelp(-1, -1);
    // AddOkCancelHelp adds nothing without a host, so the table stays empty with no open row.
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetOpenRow(), nullptr);
    VBox vertical(nullptr);
    EXPECT_EQ(vertical.AddVSpaceRowStandard()->GetAttributes().minHeight, 0);
    AutoBox box(nullptr, 0.3);
    box.FillPDL(1, Fixed(10, 10), 2, Fixed(10, 10), true, true);
    // Without a host, FillPDL leaves the box either rowless or with an empty first row, and Fill
    // with a null host returns false.
    EXPECT_TRUE(box.IsEmpty() || box.GetRows().GetTop()->GetCells().IsEmpty());
    EXPECT_FALSE(box.Fill(nullptr, 2, false, false));
}

TEST(LayoutBuilder, BoxesDuplicateIntoTheirOwnKind) {
    Window window(8, 16);
    Table table(&window);
    table.AddHBox(&window)->AddControl(1, Fixed(10, 10));
    table.AddVBox(&window)->AddRowControl(2, Fixed(10, 10));
    table.AddAutoHVBox(&window, 0.3)->AddControl(3, Fixed(10, 10));
    Swap* swap = table.AddSwapCell(0.3);
    swap->AddWideHBox(&window)->AddControl(4, Fixed(10, 10));
    swap->AddNarrowHBox(&window)->AddControl(4, Fixed(10, 10));
    table.EndTable(&window);
    // The unique_ptr owns the copy. The original table keeps its own cells.
    std::unique_ptr<Cell> copy(table.Duplicate());
    auto& copied = dynamic_cast<Table&>(*copy);
    EXPECT_NE(FindCell<HBox>(copied), nullptr);
    EXPECT_NE(FindCell<VBox>(copied), nullptr);
    EXPECT_NE(FindCell<AutoBox>(copied), nullptr);
    Swap* swapCopy = FindCell<Swap>(copied);
    ASSERT_NE(swapCopy, nullptr);
    // The copy holds its own wide arrangement rather than sharing the original's.
    EXPECT_NE(swapCopy->GetWideCell(), swap->GetWideCell());
    // Control 4 appears twice because both swap arrangements hold it.
    EXPECT_EQ(Ids(copied), std::vector<int>({1, 2, 3, 4, 4}));
    // The copy of a box keeps its one row open, so it can still be filled.
    HBox* boxCopy = FindCell<HBox>(copied);
    boxCopy->AddControl(9, Fixed(1, 1));
    EXPECT_EQ(CellsInRow(*boxCopy, 0), 2);
}

}  // namespace
