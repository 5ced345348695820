/*
 * Tests whole tables on the fake dialog window. Builder functions fill a root or plain table with
 * controls, sub-tables and folding thresholds; each LayoutCase ends the table, lays it out at a
 * client size and compares every recorded control rectangle. Other tests call the measuring steps
 * directly (Measure, MeasureMinWidthResponsive, MeasureMinHeightForWidth, ResponsiveFitToWidth)
 * and read the resulting attributes, column and row edges, breakpoints and fold state. The rest
 * check how clearing, restarting, lookup and duplication treat the cell tree.
 */
#include "library/view/layout/layout_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "library/view/layout/layout_root_table.h"
#include "tests/library/view/layout/layout_fakes.h"

namespace {

using Window = FakeDialogWindow;
using Table = LGUILayoutTableTemplate<Window>;
using Root = LGUILayoutRootTableTemplate<Window>;
using Attrs = LGUILayoutAttributes;

// A fixed cell has no elastic weight, so its minimum is also its maximum; alignment 1 centres and
// 2 aligns right.
Attrs Fixed(int w, int h, int hAlign = 0, int vAlign = 0) { return Attrs(w, h, 0, 0, hAlign, vAlign); }
// An elastic cell shares spare width by weight ew and spare height by eh, and aligns left and top.
Attrs Elastic(int w, int h, int ew, int eh = 0) { return Attrs(w, h, ew, eh, 0, 0); }

// A whole dialog laid out at one size: what the builder made, the window's
// character cell and client size, and where each control must end up.
struct LayoutCase {
    std::string name;
    int charWidth, charHeight;
    int width, height;
    std::function<void(Root&, Window&)> build;
    std::map<int, ControlRect> expected;
};

void BuildFixedAndElastic(Table& root, Window&) {
    root.AddControl(1, Fixed(40, 20));
    root.AddControl(2, Elastic(60, 20, 100));
    root.StartRow();
    root.AddControl(3, Fixed(40, 20));
    root.AddControl(4, Elastic(60, 20, 100));
}

// The bottom cell spans both columns, and its 100 pixels exceed 30 + 40, so the second column
// grows to 70 while the fixed control 2 keeps its 40 at the column's left.
void BuildSpanning(Table& root, Window&) {
    root.AddControl(1, Fixed(30, 10));
    root.AddControl(2, Fixed(40, 10));
    root.StartRow();
    Attrs wide = Fixed(100, 10);
    wide.SetColSpan(2);
    root.AddControl(3, wide);
}

void BuildFolding(Table& root, Window&) {
    // At 10 pixels per character the 200-pixel case gives scale 0.3 and folds, and the 400-pixel
    // case gives 0.6 and stays a row.
    root.SetFolding(0.3);
    root.AddControl(1, Fixed(100, 10));
    root.AddControl(2, Elastic(150, 20, 100));
}

// At 250 pixels (25 characters, scale 0.3) the sub-table folds to 100 wide; at 700 (scale 1.0) it
// stays a 200-wide row beside control 3.
void BuildNestedFolding(Table& root, Window&) {
    Table* sub = root.AddSubTable();
    sub->SetFolding(0.6);
    sub->AddControl(1, Fixed(100, 10));
    sub->AddControl(2, Fixed(100, 10));
    sub->EndTable(nullptr);
    root.AddControl(3, Fixed(100, 10));
}

// Beside its label, the list starts after the 160-pixel label and a 10-pixel gap (1.25 characters
// of 8) and takes the rest, 600 - 170 = 430. Above, it starts at 16 + 1 = 17, the label's height
// plus the list's one-pixel drop.
void BuildLabelAndList(Table& root, Window& window) {
    root.AddRowAutoHVBoxPDL(&window, 0.3, 1, Fixed(160, 16), 2, Elastic(200, 20, 100), true, false);
}

// At 8 by 16 pixels per character the margins are 16 wide and 15 high, and OK and Cancel are 96
// wide with a 10-pixel gap. At 400 and 600 OK ends at the right margin, for example 600 - 16 =
// 584. At 240 the row packs from Help instead: Cancel at 16 + 20 + 10 = 46, OK at 46 + 96 + 10 =
// 152, ending at 248, past the window.
void BuildButtons(Table& root, Window&) { root.AddOkCancelHelp(-1, -1); }

const int kOk = kViewCommandOk;
const int kCancel = kViewCommandCancel;
const int kHelp = kViewCommandHelp;

TEST(LayoutTable, DialogsLandWhereTheirRulesPutThem) {
    const LayoutCase cases[] = {
        {"a fixed column keeps its width, the elastic one takes the rest", 10, 10, 160, 40, BuildFixedAndElastic,
         {{1, {0, 0, 40, 20}}, {2, {40, 0, 120, 20}}, {3, {0, 20, 40, 20}}, {4, {40, 20, 120, 20}}}},
        {"weights 100 and 50 share 10 pixels as 6 and 4", 10, 10, 70, 10,
         [](Root& root, Window&) {
             // The 70 pixels leave 10 spare: weight 100 of 150 gives 6 (6.67 rounded down), and
             // the remaining 4 go to the second cell.
             root.AddControl(1, Elastic(30, 10, 100));
             root.AddControl(2, Elastic(30, 10, 50));
         },
         {{1, {0, 0, 36, 10}}, {2, {36, 0, 34, 10}}}},
        {"a spanning cell widens only the last column it covers", 10, 10, 100, 20, BuildSpanning,
         {{1, {0, 0, 30, 10}}, {2, {30, 0, 40, 10}}, {3, {0, 10, 100, 10}}}},
        {"fixed cells are aligned in a wider column", 10, 10, 61, 30,
         [](Root& root, Window&) {
             // In the 61-pixel column set by control 2, control 1 centres at 5 and control 3
             // aligns right at 11.
             root.AddRowControl(1, Fixed(50, 10, 1));
             root.AddRowControl(2, Fixed(61, 10));
             root.AddRowControl(3, Fixed(50, 10, 2));
         },
         {{1, {5, 0, 50, 10}}, {2, {0, 10, 61, 10}}, {3, {11, 20, 50, 10}}}},
        {"an elastic cell stops at its maximum, centred", 10, 10, 300, 10,
         [](Root& root, Window&) {
             Attrs capped(50, 10, 100, 0, 1, 0);
             capped.SetMaxWidth(200);
             root.AddControl(1, capped);
         },
         {{1, {50, 0, 200, 10}}}},
        {"wide enough: one row", 10, 10, 400, 40, BuildFolding, {{1, {0, 0, 100, 10}}, {2, {100, 0, 300, 20}}}},
        {"20 characters: folded, stacked from the top", 10, 10, 200, 300, BuildFolding,
         {{1, {0, 0, 100, 10}}, {2, {0, 10, 200, 20}}}},
        {"a row that does not fit steps down to the fold", 10, 10, 350, 300,
         [](Root& root, Window&) {
             // Each 200-pixel control fits alone, but their 400-pixel row does not fit in 350,
             // even though 35 characters give a scale above 0.3, so the table folds.
             root.SetFolding(0.3);
             root.AddControl(1, Fixed(200, 10));
             root.AddControl(2, Fixed(200, 12));
         },
         {{1, {0, 0, 200, 10}}, {2, {0, 10, 200, 12}}}},
        // Folded, the nested table is only as wide as its widest cell and
        // is centred in its wider column.
        {"a nested table folds at its own threshold", 10, 10, 250, 40, BuildNestedFolding,
         {{1, {25, 0, 100, 10}}, {2, {25, 10, 100, 10}}, {3, {150, 0, 100, 10}}}},
        {"and stays in a row when the scale is above it", 10, 10, 700, 40, BuildNestedFolding,
         {{1, {0, 0, 100, 10}}, {2, {100, 0, 100, 10}}, {3, {200, 0, 100, 10}}}},
        {"a label beside its list", 8, 16, 600, 100, BuildLabelAndList, {{1, {0, 0, 160, 16}}, {2, {170, 1, 430, 22}}}},
        {"a label above its list in a narrow window", 8, 16, 200, 100, BuildLabelAndList,
         {{1, {0, 0, 160, 16}}, {2, {0, 17, 200, 22}}}},
        {"OK, Cancel and Help in the wide row", 8, 16, 600, 100, BuildButtons,
         {{kHelp, {16, 15, 20, 20}}, {kCancel, {382, 15, 96, 20}}, {kOk, {488, 15, 96, 20}}}},
        {"the wide row does not fit 50 characters: the narrow one", 8, 16, 400, 100, BuildButtons,
         {{kHelp, {16, 15, 20, 20}}, {kCancel, {182, 15, 96, 20}}, {kOk, {288, 15, 96, 20}}}},
        {"too narrow for anything: the narrow row overflows", 8, 16, 240, 100, BuildButtons,
         {{kHelp, {16, 15, 20, 20}}, {kCancel, {46, 15, 96, 20}}, {kOk, {152, 15, 96, 20}}}},
    };
    // Each case gets a new window and root, so one case's recorded rectangles never leak into the
    // next; the size check after the loop makes sure no control outside the expectation was moved.
    for (const LayoutCase& c : cases) {
        Window window(c.charWidth, c.charHeight);
        Root root(&window);
        c.build(root, window);
        root.EndTable(&window);
        root.Layout(window, 0, 0, c.width, c.height);
        for (const auto& [id, rect] : c.expected) EXPECT_EQ(window.rects[id], rect) << c.name << ", control " << id;
        EXPECT_EQ(window.rects.size(), c.expected.size()) << c.name;
    }
}

TEST(LayoutTable, MeasuringGivesTheSizesWeightsAndEdges) {
    Window window(10, 10);
    Table table(&window);
    BuildFixedAndElastic(table, window);
    table.EndTable(&window);
    table.Measure();
    // The minimum width is the two column widths, 40 + 60. Only column 1 is elastic, so the
    // table's elastic width is its 100. No row stretches, so the maximum height equals the minimum
    // 40.
    EXPECT_EQ(table.GetAttributes().minWidth, 100);
    EXPECT_EQ(table.GetAttributes().elasticWidth, 100);
    EXPECT_EQ(table.GetAttributes().minHeight, 40);
    EXPECT_EQ(table.GetAttributes().elasticHeight, 0);
    EXPECT_EQ(table.GetAttributes().maxHeight, 40);
    EXPECT_EQ(table.GetAttributes().maxWidth, kLayoutNoMaximum);
    EXPECT_EQ(table.GetColumnEdges(), std::vector<int>({0, 40, 100}));
    EXPECT_EQ(table.GetBreakpoint(), 2.0) << "nothing narrower";
}

TEST(LayoutTable, OneFixedCellFreezesItsColumn) {
    Window window(10, 10);
    Table table(&window);
    // Control 1 is elastic, but the fixed control 2 below it in column 0 sets that column's weight
    // to 0; laid out at 100, column 0 stays 30 and column 1 gets the other 70.
    table.AddControl(1, Elastic(30, 10, 100));
    table.StartRow();
    table.AddControl(2, Fixed(30, 10));
    table.AddControl(3, Elastic(30, 10, 100));
    table.EndTable(&window);
    table.Measure();
    EXPECT_EQ(table.GetAttributes().elasticWidth, 100) << "column 0 weight 0, column 1 weight 100";
    table.SetTopLevel(false);
    table.MeasureMinHeightForWidth(100);
    table.Layout(window, 0, 0, 100, 20);
    EXPECT_EQ(window.rects[2], (ControlRect{0, 10, 30, 10}));
    EXPECT_EQ(window.rects[3], (ControlRect{30, 10, 70, 10}));
}

TEST(LayoutTable, RowsAreCountedWithEmptyRowsAndRowSpans) {
    Window window(10, 10);
    {
        // An empty row still counts, adding a zero-height edge before the 10-pixel row.
        Table table(&window);
        table.StartRow();
        table.EndRow();  // a row holding no cells
        table.AddRowControl(1, Fixed(10, 10));
        table.Measure();
        EXPECT_EQ(table.GetRowCount(), 2);
        EXPECT_EQ(table.GetRowEdges(), std::vector<int>({0, 0, 10}));
    }
    {
        Table table(&window);
        // A two-row span puts its whole 30 pixels on the last row it covers, leaving the first at
        // 0.
        Attrs tall = Fixed(10, 30);
        tall.rowSpan = 2;
        table.AddControl(1, tall);
        table.Measure();
        EXPECT_EQ(table.GetRowCount(), 2);
        EXPECT_EQ(table.GetRowEdges(), std::vector<int>({0, 0, 30})) << "the last row it covers grows";
    }
    {
        // An empty table measures to zero everywhere, its maximum width too, not kLayoutNoMaximum.
        Table table(&window);
        table.Measure();
        EXPECT_EQ(table.GetAttributes().minWidth, 0);
        EXPECT_EQ(table.GetAttributes().minHeight, 0);
        EXPECT_EQ(table.GetAttributes().elasticWidth, 0);
        EXPECT_EQ(table.GetAttributes().maxWidth, 0);
    }
}

TEST(LayoutTable, FoldingDecidesTheShapeAndTheBreakpoint) {
    struct Case {
        double scale;
        bool folded;
        int minWidth, minHeight, elasticWidth, elasticHeight;
        double breakpoint;
    };
    // At a scale equal to the threshold the table folds: its width is the wider control, 150, and
    // its height the stack 10 + 20. Just above the threshold it is the 250-by-20 row. The
    // breakpoint stays 0.3 either way.
    const Case cases[] = {
        {0.3, true, 150, 30, 100, 0, 0.3},
        {0.31, false, 250, 20, 100, 0, 0.3},
        {2.0, false, 250, 20, 100, 0, 0.3},
    };
    for (const Case& c : cases) {
        Window window(10, 10);
        Root table(&window);
        BuildFolding(table, window);
        table.MeasureMinWidthResponsive(c.scale);
        // Heights depend on the arrangement the width pass chose, so the height pass runs after
        // it, with the width just found.
        table.MeasureMinHeightForWidth(table.GetAttributes().minWidth);
        EXPECT_EQ(table.IsFolded(), c.folded) << c.scale;
        EXPECT_EQ(table.GetAttributes().minWidth, c.minWidth) << c.scale;
        EXPECT_EQ(table.GetAttributes().minHeight, c.minHeight) << c.scale;
        EXPECT_EQ(table.GetAttributes().elasticWidth, c.elasticWidth) << c.scale;
        EXPECT_EQ(table.GetAttributes().elasticHeight, c.elasticHeight) << c.scale;
        EXPECT_DOUBLE_EQ(table.GetBreakpoint(), c.breakpoint) << c.scale;
    }
}

TEST(LayoutTable, AChildsFoldIsTheParentsBreakpoint) {
    Window window(10, 10);
    Root root(&window);
    BuildNestedFolding(root, window);
    // At scale 1.0 the root is a row but its sub-table can still fold, so the sub-table's 0.6
    // becomes the root's breakpoint.
    root.MeasureMinWidthResponsive(1.0);
    EXPECT_DOUBLE_EQ(root.GetBreakpoint(), 0.6);
    root.MeasureMinWidthResponsive(0.6);
    EXPECT_DOUBLE_EQ(root.GetBreakpoint(), 0.6) << "no narrower arrangement";
    // At 150 pixels even the folded arrangement needs 100 + 100, so the minimum width exceeds the
    // width asked for.
    root.ResponsiveFitToWidth(1.0, 150);
    EXPECT_EQ(root.GetAttributes().minWidth, 200) << "the narrowest, overflowing";
}

TEST(LayoutTable, ACellNotDisplayedTakesNoSpaceButKeepsItsColumn) {
    Window window(10, 10);
    Table table(&window);
    LGUILayoutCellTemplate<Window>* gone = table.AddControl(1, Fixed(50, 10));
    table.AddControl(2, Fixed(30, 10));
    table.StartRow();
    table.AddControl(3, Fixed(20, 10));
    table.AddControl(4, Fixed(20, 10));
    table.EndTable(&window);
    // Control 1 is first marked shown, so that the hiding done by SetDisplay shows up in the
    // record.
    window.shown[1] = true;
    gone->SetDisplay(window, false);
    EXPECT_FALSE(window.shown[1]);
    table.Measure();
    // With control 1 out, column 0 is as wide as control 3 (20) and column 1 as control 2 (30).
    EXPECT_EQ(table.GetColumnEdges(), std::vector<int>({0, 20, 50})) << "control 2 still starts in column 1";
    table.SetVisible(window, false);
    EXPECT_FALSE(window.shown[2]);
    window.shown[1] = false;
    // The table's SetVisible passes over a cell whose display is off, so control 1 stays hidden
    // until SetDisplay turns it back on.
    table.SetVisible(window, true);
    EXPECT_FALSE(window.shown[1]) << "not shown or hidden by the table";
    gone->SetDisplay(window, true);
    EXPECT_TRUE(window.shown[1]);
    table.Measure();
    EXPECT_EQ(table.GetColumnEdges(), std::vector<int>({0, 50, 80}));
}

TEST(LayoutTable, StartTableAndClearEmptyTheTableDifferently) {
    Window window(10, 10);
    Table table(&window);
    table.AddControl(1, Fixed(10, 10));
    table.EndTable(&window);
    table.Measure();
    table.ExpandColumnAttributes(3);
    // Clear drops the cells but keeps the measurement and its column edges. StartTable also drops
    // cells, including control 2 added after Clear, and marks the table unmeasured. The three
    // column records from ExpandColumnAttributes survive both.
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.IsMeasured()) << "Clear keeps the last measurement";
    EXPECT_EQ(table.GetColumnEdges(), std::vector<int>({0, 10}));
    table.AddControl(2, Fixed(10, 10));
    table.StartTable(&window);
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_FALSE(table.IsMeasured());
    EXPECT_EQ(table.GetColumnAttributes().GetSize(), 3u) << "column records remain";
}

// A row left open when the table is started again must not bring its old
// cells back into the new table.
TEST(LayoutTable, StartingATableDropsTheRowLeftOpen) {
    Window window(10, 10);
    Table table(&window);
    table.AddControl(1, Fixed(10, 10));
    ASSERT_NE(table.GetOpenRow(), nullptr);
    table.StartTable(&window);
    EXPECT_EQ(table.GetOpenRow(), nullptr);
    table.AddControl(2, Fixed(10, 10));
    table.EndTable(&window);
    table.Layout(window, 0, 0, 100, 100);
    EXPECT_EQ(window.rects.count(1), 0u);
    EXPECT_EQ(table.ChildCellGetById(1), nullptr);
    EXPECT_EQ(window.rects[2], (ControlRect{0, 0, 10, 10}));
}

TEST(LayoutTable, LookupsWalkTheTreeInRowOrderDepthFirst) {
    Window window(10, 10);
    Table table(&window);
    // Row one holds control 1, a sub-table with controls 2 and 1, and a horizontal space; row two
    // holds control 3. Lookup descends into the sub-table before going on, giving the id order 1,
    // 2, 1, 3, and the space adds a column but no id.
    table.AddControl(1, Fixed(10, 10));
    Table* sub = table.AddSubTable();
    sub->AddControl(2, Fixed(10, 10));
    sub->AddControl(1, Fixed(10, 10));
    sub->EndTable(&window);
    table.AddHSpace(5);
    table.StartRow();
    table.AddControl(3, Fixed(10, 10));
    table.EndTable(&window);
    LVector<int> ids;
    table.GetAllControlIDs(ids);
    ASSERT_EQ(ids.GetSize(), 4u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 1);
    EXPECT_EQ(ids[3], 3);
    LVector<LGUILayoutCellTemplate<Window>*> found;
    table.ChildCellsGetById(1, found);
    EXPECT_EQ(found.GetSize(), 2u);
    // The sub-table has id -1 and comes before the space in row order.
    EXPECT_EQ(table.ChildCellGetById(-1), sub) << "the first cell without a control";
    EXPECT_EQ(table.ChildCellGetById(2)->IdGet(), 2);
    EXPECT_EQ(table.GetColumnCount(), 3);
}

TEST(LayoutTable, ADuplicateIsADeepUnmeasuredCopy) {
    Window window(10, 10);
    Table table(&window);
    table.SetFolding(0.6);
    table.AddControl(1, Fixed(10, 10));
    table.AddSubTable()->AddControl(2, Fixed(10, 10));
    table.EndTable(&window);
    table.Measure();
    // Duplicate returns a new cell that the caller owns, freed below with delete.
    LGUILayoutCellTemplate<Window>* copy = table.Duplicate();
    auto* copyTable = dynamic_cast<Table*>(copy);
    ASSERT_NE(copyTable, nullptr);
    EXPECT_FALSE(copyTable->IsMeasured());
    EXPECT_TRUE(copyTable->IsFolding());
    EXPECT_EQ(copyTable->GetFoldThreshold(), 0.6);
    EXPECT_EQ(copyTable->GetHost(), &window);
    // The copy has its own child cells, distinct from the source's, yet holding the same ids.
    EXPECT_NE(copyTable->ChildCellGetById(2), table.ChildCellGetById(2));
    EXPECT_EQ(copyTable->ChildCellGetById(2)->IdGet(), 2);
    delete copy;
    EXPECT_EQ(table.ChildCellGetById(2)->IdGet(), 2) << "the source keeps its cells";
}

TEST(LayoutTable, TheRootTableTakesItsScaleFromTheWidth) {
    Window window(10, 10);
    Root root(&window);
    EXPECT_EQ(root.GetResponsiveMode(), 1);
    // With 10-pixel characters, 1010 pixels is 101 characters, just past the 1.0 band, which gives
    // 1.25.
    EXPECT_DOUBLE_EQ(root.GetDefaultResponsiveWidthScale(window, 1010), 1.25);
    LGUILayoutCellTemplate<Window>* copy = root.Duplicate();
    EXPECT_EQ(dynamic_cast<Root*>(copy), nullptr) << "a root duplicates into a plain table";
    delete copy;
}

}  // namespace
