// The drop-down list: its item messages, where and how tall its box opens
// on fake monitors, picking in the box (separators, below the last row, the
// same item again), and a disabled control's press.

#include "library/viewcontrols/view_pdl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using PDL = LViewPDLTemplate<Control>;
using PDLList = LViewPDLList<Control>;
using Scroller = LViewPDLScrollerTemplate<Control>;

// Character cell 8 x 17: an item is Y(0.4) + Y(1.4) = 7 + 24 = 31 pixels,
// a separator takes Y(0.4) + 2 Y(0.2) = 13 in the box and 7 in the list.
// The control is at (10, 100)-(210, 125) of a window whose surface sits at
// screen x 7 (the test window adds the control id), so its screen
// rectangle is (17, 100)-(217, 125).
struct PDLHost : ControlsHost {
    // The control is moved to (10, 100)-(210, 125) in the surface. With the test window's offset,
    // its screen rectangle is the one the opening tests measure against.
    PDLHost() : pdl(surface.AddNewChildView<PDL>(40)) {
        pdl.MessageSendSetData(kViewMsgSetRect, Box(10, 100, 210, 125));
    }
    // An empty text is added as an item too; the opening and picking tests use it as a separator,
    // 13 pixels tall in the box.
    void Add(const char* text) { EXPECT_EQ(pdl.MessageSendSetString(kViewMsgPDLAddText, text), 1); }
    void AddMany(int n) {
        // The temporary string lives until Add has returned, so its c_str pointer stays valid for
        // the message.
        for (int i = 0; i < n; ++i) Add(("item " + std::to_string(i)).c_str());
    }
    // Reports whether the box is open after the message, so a refused open gives false instead of
    // failing here.
    bool Open() {
        pdl.MessageSendSet(kViewMsgPDLOpen);
        bool open = false;
        pdl.MessageSendGetBool(kViewMsgPDLIsOpen, open);
        return open;
    }
    // The box is a floating window, so its position is read in screen coordinates.
    Box BoxOnScreen() { return pdl.GetListBox().GetFloatingAdapter()->GetScreenRect(); }
    Scroller& GetScroller() {
        // The scroller is the box's first child; the cast relies on that order.
        return static_cast<Scroller&>(*pdl.GetListBox().GetChildList().GetTop());
    }
    // In the box's coordinates, through its window.
    void Click(int x, int y) {
        auto& adapter = pdl.GetListBox().GetPaintAdapter();
        adapter.EvLButtonDown(x, y);
        // A press outside the box closes it, so the release is sent only while the box is still
        // open.
        if (pdl.GetListBox().IsOpen()) adapter.EvLButtonUp(x, y);
    }
    int Selected() {
        int index = -1;
        pdl.MessageSendGetInt(kViewMsgPDLSelectedIndex, index);
        return index;
    }
    std::string Text() {
        char text[kViewTextSize] = "";
        pdl.MessageSendGetString(kViewMsgGetText, text);
        return text;
    }

    PDL& pdl;
};

TEST(ViewPDL, ItemsAreAddedAndCountedWithSeparators) {
    PDLHost h;
    const char* texts[] = {"A", "B", nullptr};
    // The array ends in nullptr, and the one message adds both texts.
    EXPECT_EQ(h.pdl.MessageSendSetData(kViewMsgPDLAddTexts, texts[0]), 1);
    h.pdl.MessageSendSet(kViewMsgPDLAddSeparator);
    int count = 0;
    h.pdl.MessageSendGetInt(kViewMsgPDLCount, count);
    // The separator added after the texts counts as an item, making 3.
    EXPECT_EQ(count, 3);
    // The same variable is reused: adding items left index 0 selected, so the text reads "A".
    EXPECT_EQ(h.pdl.MessageSendGetInt(kViewMsgPDLSelectedIndex, count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(h.Text(), "A");
}

TEST(ViewPDL, TextSelectsIgnoringCaseAndAnUnknownTextChangesNothing) {
    PDLHost h;
    for (const char* t : {"A", "", "B"}) h.Add(t);
    // "b" matches the item "B" at index 2, since this lookup ignores case. "C" matches nothing,
    // answers 0 and keeps index 2.
    EXPECT_EQ(h.pdl.MessageSendSetString(kViewMsgSetText, "b"), 1);
    EXPECT_EQ(h.Selected(), 2);
    EXPECT_EQ(h.pdl.MessageSendSetString(kViewMsgSetText, "C"), 0);
    EXPECT_EQ(h.Selected(), 2);
    EXPECT_STREQ(h.pdl.GetCaption(), "") << "the caption is not the selection";
}

TEST(ViewPDL, SetOrAddReplacesUserDataOfTheSameTextOnly) {
    PDLHost h;
    h.Add("A");
    h.Add("A");
    // Only the first "A" gets 7. "a" does not match "A" here, so it is appended with 8. Each "" is
    // appended anew rather than matched, giving two ("", 9) entries.
    EXPECT_EQ(h.pdl.MessageSendSetData(kViewMsgPDLSetOrAddItem, LViewPDLListItem("A", 7)), 1);
    EXPECT_EQ(h.pdl.MessageSendSetData(kViewMsgPDLSetOrAddItem, LViewPDLListItem("a", 8)), 1);
    EXPECT_EQ(h.pdl.MessageSendSetData(kViewMsgPDLSetOrAddItem, LViewPDLListItem("", 9)), 1);
    EXPECT_EQ(h.pdl.MessageSendSetData(kViewMsgPDLSetOrAddItem, LViewPDLListItem("", 9)), 1);
    // A plain int is not an item record and is refused with 4.
    EXPECT_EQ(h.pdl.MessageSendSetData(kViewMsgPDLSetOrAddItem, 5), 4) << "a record of the wrong size";
    std::vector<std::pair<std::string, int64_t>> items;
    for (LListConstIterator<LViewPDLListItem> it(h.pdl.GetItems()); it.IsValid(); it.Next())
        items.push_back({it->GetText(), it->GetUserData()});
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int64_t>>{{"A", 7}, {"A", 0}, {"a", 8}, {"", 9}, {"", 9}}));
}

TEST(ViewPDL, UserDataAndTextByIndexAnswerFiveOutsideTheItems) {
    PDLHost h;
    h.pdl.MessageSendSetData(kViewMsgPDLSetOrAddItem, LViewPDLListItem("A", 3));
    h.pdl.MessageSendSetData(kViewMsgPDLSetOrAddItem, LViewPDLListItem("B", 4));
    int64_t data = 0;
    EXPECT_EQ(h.pdl.MessageSendGetData(kViewMsgPDLSelectedUserData, data), 1);
    EXPECT_EQ(data, 3);
    int index = 1;
    EXPECT_EQ(h.pdl.MessageSend(LViewMessage(kViewMsgPDLUserDataAt, LViewPointerWord(&data), LViewPointerWord(&index))),
              1);
    EXPECT_EQ(data, 4);
    const char* text = nullptr;
    EXPECT_EQ(h.pdl.MessageSend(LViewMessage(kViewMsgPDLTextAt, LViewPointerWord(&text), LViewPointerWord(&index))), 1);
    EXPECT_STREQ(text, "B");
    index = 2;
    // Index 2 is past the two items, so the text lookup answers 5.
    EXPECT_EQ(h.pdl.MessageSend(LViewMessage(kViewMsgPDLTextAt, LViewPointerWord(&text), LViewPointerWord(&index))), 5);
    // Index 9 is stored as given: the selected user data query answers 5, the text is empty, and
    // the index still reads 9.
    h.pdl.MessageSendSetInt(kViewMsgPDLSetSelectedIndex, 9);
    EXPECT_EQ(h.pdl.MessageSendGetData(kViewMsgPDLSelectedUserData, data), 5);
    EXPECT_EQ(h.Text(), "") << "an index naming no item shows no text";
    EXPECT_EQ(h.Selected(), 9) << "the index is not corrected";
}

TEST(ViewPDL, ASeparatorGoesAfterAnExistingIndexOnly) {
    PDLHost h;
    h.Add("A");
    h.Add("B");
    // After index 0 the separator sits between "A" and "B". Indexes 3 and -1 name no item and
    // answer 6 without inserting.
    EXPECT_EQ(h.pdl.MessageSendSetInt(kViewMsgPDLInsertSeparatorAfter, 0), 1);
    EXPECT_EQ(h.pdl.MessageSendSetInt(kViewMsgPDLInsertSeparatorAfter, 3), 6);
    EXPECT_EQ(h.pdl.MessageSendSetInt(kViewMsgPDLInsertSeparatorAfter, -1), 6);
    std::vector<std::string> texts;
    for (LListConstIterator<LViewPDLListItem> it(h.pdl.GetItems()); it.IsValid(); it.Next())
        texts.push_back(it->GetText());
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "", "B"}));
    EXPECT_EQ(h.pdl.MessageSendSet(kViewMsgPDLClear), 1);
    EXPECT_TRUE(h.pdl.GetItems().IsEmpty());
}

TEST(ViewPDL, OpensBelowWithItemAndSeparatorHeightsEvenBeforeAnyPaint) {
    PDLHost h;
    for (const char* t : {"A", "", "B"}) h.Add(t);
    // Index 7 names no item, yet the box must still open.
    h.pdl.MessageSendSetInt(kViewMsgPDLSetSelectedIndex, 7);
    ASSERT_TRUE(h.Open()) << "opened with no paint and no item selected";
    // The box starts one pixel under the control's bottom at 125, spans the control's screen width
    // of 17..217, and is 31 + 13 + 31 = 75 tall.
    EXPECT_EQ(h.BoxOnScreen(), Box(17, 126, 217, 126 + 31 + 13 + 31));
    EXPECT_FALSE(h.GetScroller().HasVScrollBar());
    EXPECT_EQ(h.pdl.MessageSendSet(kViewMsgPDLClose), 1);
    EXPECT_FALSE(h.pdl.GetListBox().IsOpen());
}

TEST(ViewPDL, OpensAboveWhenTheBoxWouldPassTheScreensBottom) {
    struct Case {
        int monitorHeight;
        float top;
    };
    // The box is 75 tall; the control's bottom plus that is 200, which must
    // lie above the screen's bottom edge.
    const Case cases[] = {{201, 126}, {200, 25}, {150, 25}};
    // Below means a top of 126 and a bottom of 201, so a 201-pixel monitor still fits it. At 200
    // or less the box goes above: 100 - 75 = 25.
    for (const Case& c : cases) {
        PDLHost h;
        h.window.monitorHeight = c.monitorHeight;
        for (const char* t : {"A", "", "B"}) h.Add(t);
        ASSERT_TRUE(h.Open());
        EXPECT_EQ(h.BoxOnScreen().GetTop(), c.top) << c.monitorHeight;
    }
}

TEST(ViewPDL, TheBoxIsLimitedToAShareOfTheMonitorHeight) {
    struct Case {
        int width, height;
        float boxHeight;
    };
    // 40 items are 1240 pixels; X(60) = 480, Y(30) = 510.
    const Case cases[] = {{1920, 1080, 432}, {480, 1080, 972}, {1920, 510, 459}, {481, 511, 204.4f}};
    for (const Case& c : cases) {
        PDLHost h;
        h.window.monitorWidth = c.width;
        h.window.monitorHeight = c.height;
        h.window.monitorTop = -2000;
        h.AddMany(40);
        ASSERT_TRUE(h.Open());
        Box scroller;
        h.GetScroller().MessageSendGetData(kViewMsgGetRect, scroller);
        EXPECT_FLOAT_EQ(scroller.GetHeight(), c.boxHeight) << c.width << "x" << c.height;
        EXPECT_TRUE(h.GetScroller().HasVScrollBar());
    }
}

TEST(ViewPDL, AShortListOpensWithoutAScrollBarAndAtTheTop) {
    PDLHost h;
    h.AddMany(5);
    // Five items are 155 pixels and fit, so the box shows no bar and starts at offset 0 even
    // though the last item is selected.
    h.pdl.MessageSendSetInt(kViewMsgPDLSetSelectedIndex, 4);
    ASSERT_TRUE(h.Open());
    EXPECT_FALSE(h.GetScroller().HasVScrollBar());
    EXPECT_EQ(h.GetScroller().GetOffsetY(), 0);
    EXPECT_EQ(h.BoxOnScreen().GetHeight(), 5 * 31);
}

TEST(ViewPDL, APickClosesTheBoxSelectsAndReportsOnce) {
    struct Case {
        int y;
        int selected;
    };
    // Rows: A 0..31, separator 31..38, B 38..69; below the rows, the last.
    const Case cases[] = {{10, 0}, {50, 2}, {74, 2}};
    for (const Case& c : cases) {
        PDLHost h;
        for (const char* t : {"A", "", "B"}) h.Add(t);
        ASSERT_TRUE(h.Open());
        // y 74 is past B's end at 69, and a pick there takes the last item, index 2.
        h.Click(20, c.y);
        EXPECT_FALSE(h.pdl.GetListBox().IsOpen()) << c.y;
        EXPECT_EQ(h.Selected(), c.selected) << c.y;
        EXPECT_EQ(h.Commands(), (std::vector<std::pair<int, int>>{{40, 0}})) << c.y;
    }
}

TEST(ViewPDL, APickOnASeparatorKeepsTheBoxOpenAndReportsNothing) {
    PDLHost h;
    for (const char* t : {"A", "", "B"}) h.Add(t);
    ASSERT_TRUE(h.Open());
    // y 35 lies in the separator's 31..38 in the list, so nothing is chosen.
    h.Click(20, 35);
    EXPECT_TRUE(h.pdl.GetListBox().IsOpen());
    EXPECT_TRUE(h.Commands().empty());
    EXPECT_EQ(h.Selected(), 0);
}

TEST(ViewPDL, TheSameItemChosenAgainStillReports) {
    PDLHost h;
    h.AddMany(3);
    // Picking item 0 while it is already selected must still report the command in each round.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(h.Open());
        h.Click(20, 5);
        EXPECT_EQ(h.Commands(), (std::vector<std::pair<int, int>>{{40, 0}}));
    }
}

TEST(ViewPDL, AReleaseWithoutAPressInTheBoxChoosesNothing) {
    PDLHost h;
    h.AddMany(3);
    ASSERT_TRUE(h.Open());
    // No press began in the box, so this release is not taken as a pick.
    h.pdl.GetListBox().GetPaintAdapter().EvLButtonUp(20, 40);
    EXPECT_TRUE(h.pdl.GetListBox().IsOpen());
    EXPECT_TRUE(h.Commands().empty());
}

TEST(ViewPDL, APressOutsideTheBoxClosesItWithoutAChoice) {
    PDLHost h;
    h.AddMany(3);
    ASSERT_TRUE(h.Open());
    // The box is 75 tall, so y 500 is outside it.
    h.pdl.GetListBox().GetPaintAdapter().EvLButtonDown(20, 500);
    EXPECT_FALSE(h.pdl.GetListBox().IsOpen());
    EXPECT_TRUE(h.Commands().empty());
}

TEST(ViewPDL, APressOnADisabledControlReportsWithoutOpening) {
    PDLHost h;
    h.AddMany(3);
    h.pdl.MessageSendSetBool(kViewMsgSetEnabled, false);
    // (50, 110) is inside the control at (10, 100)-(210, 125).
    h.surface.GetPaintAdapter().EvLButtonDown(50, 110);
    h.surface.GetPaintAdapter().EvLButtonUp(50, 110);
    EXPECT_FALSE(h.pdl.GetListBox().IsOpen());
    EXPECT_EQ(h.Commands(), (std::vector<std::pair<int, int>>{{40, 0}}));
    EXPECT_TRUE(h.Open()) << "the message opens it even so";
}

TEST(ViewPDL, APressOnTheEnabledControlOpensAndAnEmptyListDoesNothing) {
    PDLHost h;
    // With no items, the press does not open the box.
    h.surface.GetPaintAdapter().EvLButtonDown(50, 110);
    EXPECT_FALSE(h.pdl.GetListBox().IsOpen());
    h.Add("A");
    h.surface.GetPaintAdapter().EvLButtonDown(50, 110);
    // This release belongs to the press that opened the box, and it must not pick the row under
    // it.
    h.surface.GetPaintAdapter().EvLButtonUp(50, 110);
    EXPECT_TRUE(h.pdl.GetListBox().IsOpen()) << "the opening press's release picks nothing";
    EXPECT_TRUE(h.Commands().empty());
}

TEST(ViewPDL, PaintsTheTextTheArrowAndTheListRows) {
    PDLHost h;
    for (const char* t : {"A", "", "B"}) h.Add(t);
    h.pdl.MessageSendSetInt(kViewMsgPDLSetSelectedIndex, 2);
    Painted control(h.pdl);
    // The arrow: X(3) = 24 wide, centre x 198, rows Y(0.4) = 7, tip at
    // y ceil(112.5 + 3) = 116.
    const auto arrow = Px(h.pdl.GetMainColor());
    EXPECT_EQ(control.At(198, 116), arrow);
    EXPECT_EQ(control.At(198 - 6, 110), arrow);
    EXPECT_NE(control.At(198, 117), arrow);
    EXPECT_EQ(control.At(210 - 24, 112), Px(h.pdl.GetBorderColor())) << "the line left of the arrow";
    EXPECT_EQ(h.pdl.GetItemHeight(), 31);

    ASSERT_TRUE(h.Open());
    auto& list = static_cast<PDLList&>(*h.GetScroller().GetChildList().GetTop());
    // The box's list is painted alone at 200 x 75. y 40 is in B's rows 38..69, which are
    // highlighted because index 2 is selected; y 10 is in A. y 34 is the separator's outline.
    Painted rows(list, 200, 75);
    const auto highlight = Px(LGuiColor(LViewColorThemePDLHighlight()));
    EXPECT_EQ(rows.At(1, 40), highlight) << "the selected row is highlighted";
    EXPECT_NE(rows.At(1, 10), highlight);
    EXPECT_EQ(rows.At(100, 31 + 3), Px(LGuiColor(LViewColorThemePDLSeparator()))) << "the separator's outline";
}

}  // namespace
}  // namespace view_test
