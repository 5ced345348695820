// The bubble tip's content: its sizes for each arrow side, where its text
// sits, its wrapping width, font and look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "mac/controls/tips/cocoa_tooltip_view.h"
#include "mac/paint/font_size.h"
#include "tests/mac/controls/flipped_bitmap.h"

namespace {

using zephon::test::Pixel;

// Long enough to wrap at any width a tip may have.
std::string LongText() {
    // Forty repeats of "word " make 200 characters, enough to wrap at every maximum width below.
    std::string text;
    for (int i = 0; i < 40; ++i) text += "word ";
    return text;
}

// The text's container adds a margin of 5 on each side for a bubble and 2 for a plain tip. For a
// bubble, sides 1 and 4 add 7 points of height only, and sides 7 and 8 add 7 points of width only.
// Sides 2, 3, 5 and 6 add 7 to both, while sides 0, 9 and −1 add nothing. A plain tip adds nothing
// for any side.
TEST(CocoaTooltipView, ALongTextWrapsAtTheMaximumWidthForEveryArrowSide) {
    struct Case {
        bool bubble;
        int side;
        double maxWidth;   // the widest the view may be
        double extraHeight;  // beyond the text's container
    };
    const Case cases[] = {
        {true, 1, 300, 7},  {true, 4, 300, 7},  {true, 2, 307, 7},  {true, 3, 307, 7}, {true, 5, 307, 7},
        {true, 6, 307, 7},  {true, 7, 307, 0},  {true, 8, 307, 0},  {true, 0, 300, 0}, {true, 9, 300, 0},
        {true, -1, 300, 0}, {false, 0, 294, 0}, {false, 1, 294, 0}, {false, 3, 294, 0}, {false, 7, 294, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bubble ? "bubble" : "plain") << " side " << c.side);
        LCocoaTooltipView view(LongText().c_str(), c.bubble);
        const CGSize text = view.sizeText();
        EXPECT_LE(text.width, 290);
        EXPECT_GT(text.width, 250) << "the lines are filled";
        const CGSize container = view.sizeTextContainer();
        const double margin = c.bubble ? 5 : 2;
        EXPECT_DOUBLE_EQ(container.width, text.width + 2 * margin);
        EXPECT_DOUBLE_EQ(container.height, text.height + 2 * margin);
        const CGSize size = view.getSizeWithArrow(c.side);
        EXPECT_LE(size.width, c.maxWidth);
        EXPECT_DOUBLE_EQ(size.width - container.width, c.maxWidth - 300 + (c.bubble ? 0 : 6));
        EXPECT_DOUBLE_EQ(size.height - container.height, c.extraHeight);
    }
}

// The text is pushed 7 points down for sides 1, 2 and 3, and 7 right for sides 3, 6 and 7. For
// sides 4, 5 and 8 and the out-of-range sides it stays at the origin. After relayout the frame's
// width matches getSizeWithArrow.
TEST(CocoaTooltipView, TheTextSitsBesideTheArrow) {
    struct Case {
        int side;
        double x, y;
    };
    const Case cases[] = {{1, 0, 7}, {2, 0, 7}, {3, 7, 7}, {4, 0, 0},  {5, 0, 0},
                          {6, 7, 0}, {7, 7, 0}, {8, 0, 0}, {0, 0, 0}, {9, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        LCocoaTooltipView view("Tip", true);
        view.setArrowSide(c.side);
        view.relayout();
        EXPECT_DOUBLE_EQ(view.textFrame().origin.x, c.x);
        EXPECT_DOUBLE_EQ(view.textFrame().origin.y, c.y);
        EXPECT_DOUBLE_EQ(view.frame().size.width, view.getSizeWithArrow(c.side).width);
        EXPECT_DOUBLE_EQ(view.textFrame().size.height, view.sizeTextContainer().height);
    }
}

// A default-built view is not a bubble and has zero size for every side. setText(nullptr) clears
// hasText but keeps the shown characters. The size becomes zero, relayout leaves the frame as it
// was, and drawRect paints nothing.
TEST(CocoaTooltipView, WithoutTextEverySizeIsZeroAndNothingIsLaidOutOrDrawn) {
    LCocoaTooltipView view;
    EXPECT_FALSE(view.isBubbleTipShape());
    for (int side = -1; side <= 9; ++side) {
        EXPECT_DOUBLE_EQ(view.getSizeWithArrow(side).width, 0);
        EXPECT_DOUBLE_EQ(view.getSizeWithArrow(side).height, 0);
    }
    LCocoaTooltipView bubble("Shown", true);
    bubble.relayout();
    const CGRect before = bubble.frame();
    bubble.setText(nullptr);
    EXPECT_FALSE(bubble.hasText());
    EXPECT_EQ(bubble.shownText(), "Shown") << "the characters stay";
    EXPECT_DOUBLE_EQ(bubble.getSize().width, 0);
    bubble.setArrowSide(7);
    bubble.relayout();
    EXPECT_DOUBLE_EQ(bubble.frame().size.width, before.size.width) << "frames stay as they were";
    EXPECT_DOUBLE_EQ(bubble.frame().size.height, before.size.height);

    FlippedBitmap bitmap(40, 40);
    bubble.drawRect(bitmap.Context(), zephon::paint::MakeRect(0, 0, 40, 40));
    EXPECT_EQ(bitmap.At(20, 20), zephon::test::kTransparent);
}

// The text may be as wide as the maximum less both margins: 100 gives 90 for a bubble and 96 for a
// plain tip. When that leaves 0 or less (bubble 10 or 9, plain 4), the text width stays at 290.
// The last check shows that wrapping follows the new limit.
TEST(CocoaTooltipView, TheMaximumWidthLeavesRoomForTheMargins) {
    struct Case {
        bool bubble;
        float width;
        float textWidth;
    };
    const Case cases[] = {{true, 10, 290}, {true, 9, 290}, {true, 100, 90}, {true, 10.5f, 0.5f},
                          {false, 4, 290}, {false, 100, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bubble << " " << c.width);
        LCocoaTooltipView view(LongText().c_str(), c.bubble);
        view.setMaxWidthPts(c.width);
        EXPECT_FLOAT_EQ(view.maxTextWidthPts(), c.textWidth);
    }
    LCocoaTooltipView view(LongText().c_str(), true);
    view.setMaxWidthPts(100);
    EXPECT_LE(view.sizeText().width, 90);
    EXPECT_GT(view.sizeText().width, 60);
}

// Zero and negative sizes leave the font unchanged. 12.9 is cut to 12 pixels and then converted to
// points, and a later measurement uses the new size.
TEST(CocoaTooltipView, FontSizesArePixelsTruncatedAndNonPositiveOnesIgnored) {
    LCocoaTooltipView view("Tip", true);
    EXPECT_DOUBLE_EQ(view.fontPointSize(), LCocoaTooltipView::kTipFontSize);
    view.setFontSizePts(0);
    view.setFontSizePts(-3);
    EXPECT_DOUBLE_EQ(view.fontPointSize(), LCocoaTooltipView::kTipFontSize);
    view.setFontSizePts(12.9f);
    EXPECT_FLOAT_EQ(float(view.fontPointSize()), LMacFontSizeFromPixels(12));
    const double small = view.sizeText().height;
    view.setFontSizePts(30);
    EXPECT_GT(view.sizeText().height, small) << "the next measurement uses the new font";
}

// The box spans x 7.5 to 106.5 and y 7.5 to 36.5 inside a 107 × 37 area. Sides 1 and 4 point at
// the middle of the top and bottom edges, 7.5 + 99 / 2 = 57. Sides 2, 3, 5 and 6 point at the
// area's corners, and sides 7 and 8 at the middle of the left and right, 7.5 + 29 / 2 = 22.
// Out-of-range sides and any plain tip get no arrow.
TEST(CocoaTooltipView, ArrowsPointAtTheEdgeOrCornerOfTheirSide) {
    LCocoaTooltipView bubble("Tip", true);
    const CGRect box = zephon::paint::MakeRect(7.5, 7.5, 99, 29);
    const CGRect area = zephon::paint::MakeRect(0, 0, 107, 37);
    struct Case {
        int side;
        double apexX, apexY;
    };
    const Case cases[] = {{1, 57, 0},    {2, 107, 0},   {3, 0, 0},  {4, 57, 37},
                          {5, 107, 37}, {6, 0, 37},    {7, 0, 22}, {8, 107, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        LCocoaTooltipView::Arrow arrow;
        ASSERT_TRUE(bubble.arrowFor(c.side, box, area, arrow));
        EXPECT_DOUBLE_EQ(arrow.apex.x, c.apexX);
        EXPECT_DOUBLE_EQ(arrow.apex.y, c.apexY);
    }
    LCocoaTooltipView::Arrow arrow;
    for (int side : {0, 9, -1}) EXPECT_FALSE(bubble.arrowFor(side, box, area, arrow)) << side;
    LCocoaTooltipView plain("Tip", false);
    for (int side = 1; side <= 8; ++side) EXPECT_FALSE(plain.arrowFor(side, box, area, arrow)) << side;
}

// The grey of the box and the grey of its outline.
constexpr Pixel kFill{235, 235, 235, 255};

// With the arrow on top, the arrow's tip is opaque at the middle of row 2, while (2, 3) beside it
// and the rounded corner at (0, 7) are transparent. Inside the box near the bottom left is the
// fill grey.
TEST(CocoaTooltipView, ABubblePaintsARoundedBoxAndItsArrowOnlyThePlainOneASquareBox) {
    LCocoaTooltipView bubble("Tip text", true);
    bubble.relayout();  // arrow on top
    const CGSize size = bubble.frame().size;
    const int w = int(std::ceil(size.width)), h = int(std::ceil(size.height));
    FlippedBitmap picture(w, h);
    bubble.drawRect(picture.Context(), zephon::paint::MakeRect(0, 0, size.width, size.height));
    EXPECT_NE(picture.At(w / 2, 2).a, 0) << "the arrow reaches the top edge at the middle";
    EXPECT_EQ(picture.At(2, 3), zephon::test::kTransparent) << "beside the arrow: nothing";
    EXPECT_EQ(picture.At(0, 7), zephon::test::kTransparent) << "the corner is rounded";
    EXPECT_TRUE(zephon::test::Near(picture.At(3, h - 3), kFill, 2)) << picture.At(3, h - 3);
    // The sizes follow the text's, so the outline may straddle two rows.
    EXPECT_LT(std::min(picture.At(w / 2, h - 1).r, picture.At(w / 2, h - 2).r), 160) << "the outline along the bottom";

    // A plain tip's frame adds nothing for the arrow side. Its pixel (0, 0) is opaque, so the
    // corner is square, and its fill begins at (1, 1).
    LCocoaTooltipView plain("Tip text", false);
    plain.setArrowSide(1);
    plain.relayout();
    const CGSize plainSize = plain.frame().size;
    EXPECT_DOUBLE_EQ(plainSize.height, plain.sizeTextContainer().height) << "no room for an arrow";
    FlippedBitmap square(int(plainSize.width), int(plainSize.height));
    plain.drawRect(square.Context(), zephon::paint::MakeRect(0, 0, plainSize.width, plainSize.height));
    EXPECT_NE(square.At(0, 0).a, 0) << "a square corner";
    EXPECT_TRUE(zephon::test::Near(square.At(1, 1), kFill, 2)) << square.At(1, 1);
}

}  // namespace
