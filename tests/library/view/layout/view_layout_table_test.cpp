/*
 * Tests the view-side layout table, which places the child views of a fake container. LaidOutPanel
 * rebuilds its table from StartTable on every Layout call and lays it out over its own rect. The
 * tests check how that rect is rounded, how margins form a three-by-three frame around an inner
 * sub-table, where directly added rows go, how empty tables and missing children behave, and that
 * duplicates come out as plain table types.
 */
#include "library/view/layout/view_layout_table.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/library/view/view_fakes.h"

namespace {

using Attrs = LGUILayoutAttributes;
using ViewTable = LViewLayoutTable<FakeContainer>;

// A container that lays its children out with a table of its own, rebuilt
// on every layout pass.
class LaidOutPanel : public TestPanel {
public:
    LaidOutPanel(FakeContainer& parent, int id, const Box& rect) : TestPanel(parent, id, rect) {}

    void Layout() override {
        ++layouts;
        // StartTable empties the table before each rebuild, so repeated layout passes do not pile
        // up cells.
        table.StartTable(this);
        // The margins are 4 on the left and right and 2 on the top and bottom; the returned inner
        // sub-table takes the controls.
        LViewLayoutSubTable<FakeContainer>* inner = table.ApplyMargins(4, 2, 4, 2);
        inner->AddControl(1, Attrs(20, 10, 0, 0, 0, 0));
        inner->AddControl(2, Attrs(30, 10, 100, 100, 0, 0));
        inner->EndTable(this);
        table.EndTable(this);
        // Child boxes come out relative to the panel, offset by its margins, whatever the panel's
        // own position.
        table.Layout(*this, GetRect());
    }

    ViewTable table;
};

TEST(ViewLayoutTable, AContainerPlacesItsChildrenInItsOwnCoordinates) {
    EventLog log;
    TestSurface surface;
    LaidOutPanel& panel = surface.AddNewChildView<LaidOutPanel>(9, Box(0, 0, 0, 0));
    TestView& label = AddTestView(panel, 1, Box(), "label", &log);
    TestView& field = AddTestView(panel, 2, Box(), "field", &log);
    // Width 100.2 and height 25.5 round to 100 and 26; the position is not used.
    panel.MessageSendSetData(kViewMsgSetRect, Box(10.4f, 20.0f, 110.6f, 45.5f));
    EXPECT_EQ(panel.layouts, 1);
    // A Box reads left, top, right, bottom: 4 + 20 = 24 and 2 + 10 = 12.
    EXPECT_EQ(label.GetRect(), Box(4, 2, 24, 12)) << "fixed, left and top";
    // The width inside the margins goes to the elastic field; the row cannot
    // grow, because the fixed label in it sets the row's weight to 0.
    EXPECT_EQ(field.GetRect(), Box(24, 2, 96, 12));
    panel.MessageSendSetData(kViewMsgSetRect, Box(0, 0, 120, 26));
    // Likewise 120 - 4 = 116.
    EXPECT_EQ(field.GetRect(), Box(24, 2, 116, 12)) << "laid out again at the new width";
}

TEST(ViewLayoutTable, MarginsMakeThreeRowsThatStretchAroundTheInnerTable) {
    TestSurface surface;
    TestPanel& panel = AddTestPanel(surface, 1, Box(0, 0, 100, 26), "panel", nullptr);
    ViewTable table;
    table.StartTable(&panel);
    LViewLayoutSubTable<FakeContainer>* inner = table.ApplyMargins(4, 2, 4, 2);
    ASSERT_NE(inner, nullptr);
    inner->AddControl(1, Attrs(0, 0, 100, 100, 0, 0));
    // The margins add a top row, a middle row holding the left margin, the inner table and the
    // right margin, and a bottom row.
    EXPECT_EQ(table.GetRows().GetSize(), 3u);
    EXPECT_EQ(table.GetRows().GetItemAtIndex(1)->GetCells().GetSize(), 3u);
    EXPECT_EQ(table.GetOpenRow(), nullptr) << "built without opening a row";
    table.Measure();
    // The minimum size is the margins alone, 4 + 4 by 2 + 2, since the inner control is 0 by 0.
    EXPECT_EQ(table.GetAttributes().minWidth, 8);
    EXPECT_EQ(table.GetAttributes().minHeight, 4);
    EXPECT_EQ(table.GetAttributes().elasticWidth, 100) << "only the inner column stretches";
    EXPECT_EQ(table.GetAttributes().elasticHeight, 100) << "only the middle row stretches";
}

TEST(ViewLayoutTable, ARowAddedDirectlyStandsBeforeTheOpenRow) {
    ViewTable table;
    table.AddControl(1, Attrs(10, 10, 0, 0, 0, 0));  // opens a row
    // AddRow places the new row ahead of the row that AddControl opened; EndRow then closes that
    // open row, which stays at the bottom.
    LViewLayoutHorizontal<FakeContainer>* added = table.AddRow();
    added->AddControl(2, Attrs(10, 10, 0, 0, 0, 0));
    table.EndRow();
    EXPECT_EQ(table.GetRows().GetTop(), added);
    EXPECT_EQ(table.GetRows().GetBottom()->GetCells().GetTop()->IdGet(), 1);
    // AddSubTable appends the sub-table as the row's last cell.
    LViewLayoutSubTable<FakeContainer>* sub = added->AddSubTable();
    EXPECT_EQ(added->GetCells().GetBottom(), sub);
}

TEST(ViewLayoutTable, AnEmptyTablePlacesNothing) {
    EventLog log;
    TestSurface surface;
    TestPanel& panel = AddTestPanel(surface, 1, Box(0, 0, 100, 100), "panel", &log);
    TestView& child = AddTestView(panel, 5, Box(1, 2, 3, 4), "child", &log);
    ViewTable table;
    table.StartTable(&panel);
    table.EndTable(&panel);
    table.Layout(panel, panel.GetRect());
    // The child keeps its box, and an empty table measures to 0 by 0.
    EXPECT_EQ(child.GetRect(), Box(1, 2, 3, 4));
    EXPECT_EQ(table.GetAttributes().minWidth, 0);
    EXPECT_EQ(table.GetAttributes().minHeight, 0);
}

TEST(ViewLayoutTable, AControlCellOfAMissingChildCountsAsVisible) {
    TestSurface surface;
    TestPanel& panel = AddTestPanel(surface, 1, Box(0, 0, 100, 100), "panel", nullptr);
    ViewTable table(&panel);
    // Id 404 names no child, so the container reports the cell visible, and the move made during
    // Layout reaches nobody.
    table.AddControl(404, Attrs(10, 10, 0, 0, 0, 0));
    table.EndTable(&panel);
    EXPECT_TRUE(table.IsVisible(panel));
    table.Layout(panel, panel.GetRect());  // the move goes unanswered
}

TEST(ViewLayoutTable, WrappersDuplicateIntoPlainTablesAndRows) {
    ViewTable table;
    table.AddRow()->AddSubTable()->AddControl(1, Attrs(10, 10, 0, 0, 0, 0));
    std::unique_ptr<LGUILayoutCellTemplate<FakeContainer>> copy(table.Duplicate());
    // Neither the table nor its row keeps its view wrapper type in the copy: they become a plain
    // table and a plain row.
    EXPECT_EQ(dynamic_cast<ViewTable*>(copy.get()), nullptr);
    auto* plain = dynamic_cast<LGUILayoutTableTemplate<FakeContainer>*>(copy.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<LViewLayoutHorizontal<FakeContainer>*>(plain->GetRows().GetTop()), nullptr);
}

}  // namespace
