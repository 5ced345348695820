// The layout pass of an embedded window whose scroll bars may appear,
// against a table that needs a fixed size (or wraps to more height when
// narrower).
#include "mac/dialogs/embedded_window_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One call of the table layout: the position and the size it was offered.
struct Pass {
    int x, y, width, height;
    bool operator==(const Pass&) const = default;
};

// A table of a fixed minimum size; below wrapWidth it needs extra height.
struct FakeTable {
    FakeTable(int width, int height, int wrapWidth = 0, int extraHeight = 0)
        : width(width), height(height), wrapWidth(wrapWidth), extraHeight(extraHeight) {}
    int width, height;
    int wrapWidth, extraHeight;
    std::vector<Pass> passes;

    // Records every offered area and reports a width of at least the offered width, and a height
    // of the fixed height plus extraHeight whenever the offered width is below wrapWidth.
    LEmbeddedLayoutTable Layout() {
        return [this](int x, int y, int w, int h, int& tableWidth, int& tableHeight) {
            passes.push_back({x, y, w, h});
            tableWidth = std::max(width, w);
            tableHeight = height + (w < wrapWidth ? extraHeight : 0);
        };
    }
};

// Margins of 10 on every side and bars 15 thick: View(300, 200) offers 280 by 180 at (10, 10).
LEmbeddedLayoutRequest View(int width, int height) {
    LEmbeddedLayoutRequest r;
    r.x = 10;
    r.y = 10;
    r.width = width - 20;
    r.height = height - 20;
    r.viewWidth = width;
    r.viewHeight = height;
    r.verticalBarWidth = 15;
    r.horizontalBarHeight = 15;
    return r;
}

// The first pass at 280 wide needs 500 > 180 in height, so the vertical bar appears and the second
// pass gets 280 − 15 = 265; the content is 265 + 20 = 285 wide and 500 + 20 = 520 tall.
TEST(EmbeddedWindowLayout, ContentTallerThanTheViewIsLaidOutAgainNarrowerByTheBarAndTheContentGrows) {
    FakeTable table(100, 500);
    const LEmbeddedLayoutResult r = LEmbeddedWindowLayout(View(300, 200), table.Layout());
    ASSERT_EQ(table.passes.size(), 2u);
    EXPECT_EQ(table.passes[0], (Pass{10, 10, 280, 180}));
    EXPECT_EQ(table.passes[1], (Pass{10, 10, 265, 180})) << "the view less the bar, the margins kept";
    EXPECT_TRUE(r.verticalBar);
    EXPECT_FALSE(r.horizontalBar);
    EXPECT_EQ(r.contentWidth, 285);
    EXPECT_EQ(r.contentHeight, 10 + 500 + 10) << "what the table needs, with its margins";
}

TEST(EmbeddedWindowLayout, TheCasesOfBarsAndRoom) {
    struct Case {
        std::string name;
        FakeTable table;
        LEmbeddedLayoutRequest request;
        int passes;
        bool vertical, horizontal;
        int contentWidth, contentHeight;
    };
    LEmbeddedLayoutRequest noVertical = View(300, 200);
    noVertical.verticalAllowed = false;
    LEmbeddedLayoutRequest shown = View(285, 200);
    shown.verticalShown = true;
    // Worked numbers: a view of 285 with the bar already shown offers 265 and needs no second
    // pass; 400 wide content gives 420 and the horizontal bar leaves 200 − 15 = 185 of height; the
    // narrower second pass at 265 < 270 adds 40, so 500 + 40 + 20 = 560.
    std::vector<Case> cases = {
        {"a bar shown already takes its room once", FakeTable(100, 500), shown, 1, true, false, 285,
         520},
        {"smaller content fills the view, no bar", FakeTable(100, 50), View(300, 200), 1, false, false,
         300, 200},
        {"wider content takes the horizontal bar", FakeTable(400, 50), View(300, 200), 2, false, true,
         420, 185},
        {"both bars", FakeTable(400, 500), View(300, 200), 2, true, true, 420, 520},
        {"a bar that cannot appear takes no room", FakeTable(100, 500), noVertical, 1, false, false,
         300, 520},
        {"wrapping in the narrower pass needs more height",
         FakeTable(100, 500, 270, 40), View(300, 200), 2, true, false, 285,
         560},
    };
    // Each case has its own FakeTable, so its recorded passes count only its own calls and must
    // match r.passes.
    for (Case& c : cases) {
        const LEmbeddedLayoutResult r = LEmbeddedWindowLayout(c.request, c.table.Layout());
        EXPECT_EQ(int(c.table.passes.size()), c.passes) << c.name;
        EXPECT_EQ(r.passes, c.passes) << c.name;
        EXPECT_EQ(r.verticalBar, c.vertical) << c.name;
        EXPECT_EQ(r.horizontalBar, c.horizontal) << c.name;
        EXPECT_EQ(r.contentWidth, c.contentWidth) << c.name;
        EXPECT_EQ(r.contentHeight, c.contentHeight) << c.name;
    }
}

}  // namespace
