/*
 * Tests single layout cells on the fake dialog window: how a window width maps to a default
 * responsive scale, how a fixed or capped cell is aligned inside a larger area, how control,
 * pull-down list and spacer cells move controls and copy themselves, and how a folding table's
 * full size compares with its folded size. Attrs arguments run minimum width, minimum height,
 * elastic width, elastic height, horizontal and vertical alignment.
 */
#include "library/view/layout/layout_cell.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/view/layout/layout_control.h"
#include "library/view/layout/layout_control_pdl.h"
#include "library/view/layout/layout_spacer.h"
#include "library/view/layout/layout_table.h"
#include "tests/library/view/layout/layout_fakes.h"

namespace {

using Window = FakeDialogWindow;
using Cell = LGUILayoutCellTemplate<Window>;
using Control = LGUILayoutControlTemplate<Window>;
using Spacer = LGUILayoutSpacerTemplate<Window>;
using Attrs = LGUILayoutAttributes;

TEST(LayoutCell, TheWidthInCharactersGivesTheDefaultScale) {
    struct Case {
        int width;
        double scale;
    };
    // With a 10-pixel character, 300 and 301 pixels still give 0.3 while 310 gives 0.6, and each
    // later step likewise changes just past 60, 100 and 125 characters.
    const Case cases[] = {{300, 0.3},  {301, 0.3}, {310, 0.6},  {600, 0.6},  {610, 1.0},
                          {1000, 1.0}, {1010, 1.25}, {1250, 1.25}, {1260, 1.5}};
    Window window(10, 16);
    Spacer cell(0, 0, 0, 0);
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(cell.GetDefaultResponsiveWidthScale(window, c.width), c.scale) << c.width;
    // With a zero character cell even 5000 pixels give the smallest scale in the table, 0.3.
    Window noFont(0, 0);
    EXPECT_DOUBLE_EQ(cell.GetDefaultResponsiveWidthScale(noFont, 5000), 0.3);
}

TEST(LayoutCell, ACellIsPlacedInsideALargerAreaByItsAlignment) {
    struct Case {
        Attrs attributes;
        int area;
        int x, width;
    };
    Attrs capped(50, 10, 100, 0, 1, 0);
    capped.SetMaxWidth(200);
    Attrs cappedRight = capped;
    cappedRight.hAlign = kLayoutAlignRight;
    // Alignment 1 centres, 2 aligns right, and 0 or an unknown value aligns left. In 61 pixels a
    // 50-pixel cell has 11 spare: centring puts 5 on the left and right alignment puts all 11
    // there. An uncapped elastic cell takes the whole area, and a capped one keeps its 200 and is
    // aligned within 300.
    const Case cases[] = {
        {Attrs(50, 10, 0, 0, 1, 0), 61, 5, 50},  // odd surplus: the extra pixel on the right
        {Attrs(50, 10, 0, 0, 2, 0), 61, 11, 50},
        {Attrs(50, 10, 0, 0, 0, 0), 61, 0, 50},
        {Attrs(50, 10, 0, 0, 7, 0), 61, 0, 50},  // an unknown alignment acts as left
        {Attrs(50, 10, 100, 0, 1, 0), 3000, 0, 3000},
        {capped, 300, 50, 200},
        {cappedRight, 300, 100, 200},
        {Attrs(50, 10, 0, 0, 1, 0), 40, 0, 40},  // a smaller area is not shrunk into
    };
    for (const Case& c : cases) {
        Control cell(1, c.attributes);
        int x = 0;
        int width = c.area;
        cell.PlaceHorizontally(x, width);
        EXPECT_EQ(x, c.x) << c.area;
        EXPECT_EQ(width, c.width) << c.area;
    }
    // Vertical alignment 2 puts the 20-pixel cell at the bottom of the 30-pixel band that starts
    // at 5, so y becomes 5 + 10 = 15.
    Control tall(1, Attrs(10, 20, 0, 0, 0, 2));
    int y = 5;
    int height = 30;
    tall.PlaceVertically(y, height);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(tall.GetMaxWidth(), 10) << "not elastic: the minimum is the maximum";
    EXPECT_EQ(Control(1, Attrs(10, 20, 1, 0, 0, 0)).GetMaxWidth(), kLayoutNoMaximum);
}

TEST(LayoutCell, AControlCellMovesShowsAndFindsItsControl) {
    Window window(8, 16);
    Control cell(7, Attrs(10, 10, 0, 0, 0, 0));
    cell.Layout(window, 1, 2, 3, 4);
    EXPECT_EQ(window.rects[7], (ControlRect{1, 2, 3, 4}));
    EXPECT_FALSE(cell.IsVisible(window)) << "a native window does not know it yet";
    cell.SetVisible(window, true);
    EXPECT_TRUE(cell.IsVisible(window));
    EXPECT_EQ(cell.IdGet(), 7);
    EXPECT_EQ(cell.ChildCellGetById(7), &cell);
    EXPECT_EQ(cell.ChildCellGetById(8), nullptr);

    // The list cell ignores the height it is given: it takes the window's pull-down list height of
    // 22, sits one pixel below the given top, and its duplicate does the same.
    LGUILayoutControlPDL<Window> list(9, Attrs(100, 20, 100, 0, 0, 0));
    list.Layout(window, 10, 20, 150, 40);
    EXPECT_EQ(window.rects[9], (ControlRect{10, 21, 150, 22})) << "one lower, the standard list height";
    std::unique_ptr<Cell> listCopy(list.Duplicate());
    listCopy->Layout(window, 0, 0, 10, 10);
    EXPECT_EQ(window.rects[9], (ControlRect{0, 1, 10, 22}));

    // A spacer reserves space but owns no control, so its layout moves nothing and only controls 7
    // and 9 appear in the window's record.
    Spacer space(5, 6, 7, 8);
    space.Layout(window, 0, 0, 100, 100);
    EXPECT_EQ(space.IdGet(), -1);
    std::unique_ptr<Cell> spaceCopy(space.Duplicate());
    EXPECT_EQ(spaceCopy->GetAttributes().minHeight, 6);
    EXPECT_EQ(spaceCopy->GetAttributes().elasticHeight, 8);
    EXPECT_EQ(window.rects.size(), 2u);
}

TEST(LayoutCell, ADuplicateKeepsTheTopLevelFlagOfItsSource) {
    Window window(8, 16);
    LGUILayoutTableTemplate<Window> table(&window);
    // A cell added through a table is not top level, while one built alone is; Duplicate copies
    // the flag either way.
    Cell* inRow = table.AddControl(1, Attrs(10, 10, 0, 0, 0, 0));
    EXPECT_FALSE(inRow->IsTopLevel());
    std::unique_ptr<Cell> copyOfInRow(inRow->Duplicate());
    EXPECT_FALSE(copyOfInRow->IsTopLevel());
    Control fresh(2, Attrs(10, 10, 0, 0, 0, 0));
    std::unique_ptr<Cell> copyOfFresh(fresh.Duplicate());
    EXPECT_TRUE(copyOfFresh->IsTopLevel());
    EXPECT_EQ(copyOfFresh->GetBreakpoint(), 2.0);
}

TEST(LayoutCell, TheFullSizeIsTheWidestArrangement) {
    Window window(10, 10);
    LGUILayoutTableTemplate<Window> table(&window);
    table.SetFolding(1.0);
    // Folding at 1.0, the full size is the side-by-side row, 100 + 150 wide and 20 high. Fitting
    // to exactly 250 at scale 1.0 still folds, because a scale equal to the threshold folds, and
    // the stack is 10 + 20 = 30 high.
    table.AddControl(1, Attrs(100, 10, 0, 0, 0, 0));
    table.AddControl(2, Attrs(150, 20, 0, 0, 0, 0));
    table.EndTable(&window);
    int width = 0;
    int height = 0;
    table.GetMinimumFullSize(width, height);
    EXPECT_EQ(width, 250);
    EXPECT_EQ(height, 20);
    table.ResponsiveFitToWidth(1.0, 250);
    EXPECT_TRUE(table.IsFolded()) << "at its own threshold";
    EXPECT_EQ(table.GetAttributes().minHeight, 30);
}

}  // namespace
