// The status bar: parts made by their texts, the widths it takes, the row
// its parts are laid out in and the window's maximized state in its margin.

#include "library/viewcontrols/view_statusbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using Statusbar = LViewStatusbarTemplate<Control>;

// Character cell 8 x 17: margins X(0.5) = 4 left, X(4.0) = 32 right (8
// when maximized), Y(0.2) = 3 above and below; separators X(2.0) = 16 wide.
struct BarHost : Hosted {
    // Id 51 is the bar itself; as the tests below read them, part n is the child with id n + 1,
    // and the separator before part n is the child with id 21 + n.
    BarHost() : bar(surface.AddNewChildView<Statusbar>(51)) {
        // The bar is 400 x 30 at y 270, so in its own coordinates parts run from x 4 to 400 - 32 =
        // 368 and from y 3 to 30 - 3 = 27.
        bar.MessageSendSetData(kViewMsgSetRect, Box(0, 270, 400, 300));
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        // Part ids by position: a 0 marks a position that has no part view yet.
        for (uint64_t i = 0; i < bar.GetPartIds().GetSize(); ++i) ids.push_back(bar.GetPartIds()[i]);
        return ids;
    }
    std::vector<int> Widths() {
        LSizedArray<int> widths;
        // These are the widths the bar lays out with. The list comes back empty when the widths
        // set don't match the number of parts, as the second test shows.
        bar.GetAdjustedPartsWidth(widths);
        std::vector<int> out;
        for (uint64_t i = 0; i < widths.GetSize(); ++i) out.push_back(widths[i]);
        return out;
    }
    void SetWidths(const std::vector<int>& values) {
        LSizedArray<int> widths(values.size());
        for (size_t i = 0; i < values.size(); ++i) widths[i] = values[i];
        // The bar answers 1 even to a width list whose count it cannot use.
        EXPECT_EQ(bar.MessageSendSetData(kViewMsgStatusbarSetWidths, widths), 1);
    }
    Box Rect(int id) {
        Box box;
        bar.MessageChildGetData(id, kViewMsgGetRect, box);
        return box;
    }
    std::string Text(int id) {
        // Starts empty, so a part that does not answer reads as an empty string.
        char text[kViewTextSize] = "";
        bar.MessageChildGetString(id, kViewMsgGetText, text);
        return text;
    }
    int SetText(const char* text, int part) {
        // The text and the part index both go as pointers. A missing pointer in either is covered
        // by MessagesWithoutTextOrPartChangeNothing.
        return bar.MessageHandler(LViewMessage(kViewMsgStatusbarSetText, LViewPointerWord(text), LViewPointerWord(&part)));
    }

    // A reference to the child the surface holds, bound in the constructor before any message is
    // sent.
    Statusbar& bar;
};

}  // namespace

TEST(ViewStatusbar, TheDefaultTextFillsOnePartBetweenTheMargins) {
    BarHost host;
    host.bar.MessageSendSetInt(kViewMsgStatusbarSetTextDefault, 0);
    // -1 marks the part that takes the rest; with a single part that is all of 4..368.
    host.SetWidths({-1});
    EXPECT_EQ(host.Text(1), kViewStatusbarDefaultText);
    EXPECT_EQ(host.Rect(1), Box(4, 3, 368, 27));
    EXPECT_FALSE(host.bar.DoesChildViewExist(21)) << "no separator before the first part";
}

TEST(ViewStatusbar, ATextForALaterPartCreatesOnlyThatPart) {
    BarHost host;
    EXPECT_EQ(host.SetText("Ready", 2), 1);
    // Only position 2 gets a view (id 3) and its separator (id 23); positions 0 and 1 stay 0.
    EXPECT_EQ(host.Ids(), (std::vector<int>{0, 0, 3}));
    EXPECT_TRUE(host.bar.DoesChildViewExist(3));
    EXPECT_TRUE(host.bar.DoesChildViewExist(23));
    EXPECT_FALSE(host.bar.DoesChildViewExist(1));
    host.SetWidths({-1});
    EXPECT_TRUE(host.Widths().empty()) << "one width for three parts";
    host.SetWidths({100, 100, -1});
    // Once their count matches the three positions, holes included, the widths come back as given.
    EXPECT_EQ(host.Widths(), (std::vector<int>{100, 100, -1}));
    // Parts 0 and 1 have no text view: only the separator and part 2 are placed.
    EXPECT_EQ(host.Rect(23), Box(4, 3, 20, 27));
    // Separator 23 is 16 wide from the left margin (4..20), and part 2 takes the rest up to 368.
    // The holes at parts 0 and 1 take no room.
    EXPECT_EQ(host.Rect(3), Box(20, 3, 368, 27));
}

TEST(ViewStatusbar, FixedPartsKeepTheirWidthsAndTheRestTakesTheRemainder) {
    struct Case {
        const char* what;
        bool maximized;
        Box middle;
        Box last;
    };
    // Worked for the normal window: part 0 is 4..124 and separator 22 is 124..140. The last part
    // is 80 wide and ends at 368, so it starts at 288, and its separator takes 272..288, which
    // leaves 140..272 for the middle part. Maximized, the end moves to 400 - 8 = 392, so
    // everything right of x 140 ends 24 further right.
    const Case cases[] = {
        {"normal window", false, Box(140, 3, 272, 27), Box(288, 3, 368, 27)},
        {"maximized window: a narrower right margin", true, Box(140, 3, 296, 27), Box(312, 3, 392, 27)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarHost host;
        host.window.maximized = c.maximized;
        host.SetText("one", 0);
        host.SetText("two", 1);
        host.SetText("three", 2);
        host.SetWidths({120, -1, 80});
        EXPECT_EQ(host.Rect(1), Box(4, 3, 124, 27));
        EXPECT_EQ(host.Rect(22), Box(124, 3, 140, 27));
        EXPECT_EQ(host.Rect(2), c.middle);
        EXPECT_EQ(host.Rect(23).GetLeft(), c.middle.GetRight());
        EXPECT_EQ(host.Rect(3), c.last);
        EXPECT_EQ(host.Text(2), "two");
    }
}

TEST(ViewStatusbar, APartAddedLaterIsLeftOutUntilItsWidthIsSet) {
    BarHost host;
    host.SetText("one", 0);
    host.SetWidths({-1});
    host.SetText("two", 1);
    // Adding a part keeps the old one-entry list instead of growing it, so part 2 gets no place.
    EXPECT_EQ(host.Widths(), (std::vector<int>{-1}));
    EXPECT_EQ(host.Rect(1), Box(4, 3, 368, 27));
    EXPECT_EQ(host.Rect(2), Box()) << "not placed";
    host.SetWidths({100, -1});
    // Part 1 takes 4..104, separator 22 takes 104..120, and part 2 takes the rest, 120..368.
    EXPECT_EQ(host.Rect(2), Box(120, 3, 368, 27));
}

TEST(ViewStatusbar, MessagesWithoutTextOrPartChangeNothing) {
    BarHost host;
    // No part pointer at all, yet the message is still answered with 1.
    EXPECT_EQ(host.bar.MessageHandler(LViewMessage(kViewMsgStatusbarSetText, LViewPointerWord("lost"), 0)), 1);
    EXPECT_EQ(host.SetText(nullptr, 0), 1);
    int part = -2;
    EXPECT_EQ(host.bar.MessageHandler(
                  LViewMessage(kViewMsgStatusbarSetTip, LViewPointerWord("tip"), LViewPointerWord(&part))),
              1);
    EXPECT_EQ(host.bar.MessageSendSetInt(kViewMsgStatusbarSetTextDefault, -1), 1);
    // The record sent is the int part, not a width list.
    EXPECT_EQ(host.bar.MessageSendSetData(kViewMsgStatusbarSetWidths, part), 1) << "a record of the wrong size";
    EXPECT_TRUE(host.Ids().empty());
    // None of the five messages made a part or a separator.
    EXPECT_TRUE(host.bar.GetChildList().IsEmpty());
}

TEST(ViewStatusbar, PaintsItsFaceBehindItsParts) {
    BarHost host;
    host.SetText("one", 0);
    host.SetText("two", 1);
    host.SetWidths({120, -1});
    Painted canvas(host.surface);
    const paint_test::Pixel facePixel = Px(LViewColorThemeStatusbar());
    // x 2 is inside the 4-pixel left margin and y 271 inside the 3-pixel top margin, so both
    // pixels are on the face.
    EXPECT_EQ(canvas.At(2, 271), facePixel);
    EXPECT_EQ(canvas.At(390, 298), facePixel);
    // Separator 22 spans 124..140 of the bar. x 132 is its middle, and y 285 is 15 into the
    // 30-pixel-high bar.
    EXPECT_EQ(canvas.At(132, 285), (paint_test::Pixel{200, 200, 200, 255})) << "the separator's line";
}

}  // namespace view_test
