// The group box's etched frame and caption, and the separators' lines.

#include "library/viewcontrols/view_group_box.h"
#include "library/viewcontrols/view_separator.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using GroupBox = LViewGroupBoxTemplate<Control>;
using SeparatorH = LViewSeparatorHorizontalTemplate<Control>;
using SeparatorV = LViewSeparatorVerticalTemplate<Control>;

// These scan a fixed 300 rows or 400 columns of the painted view for the first or last pixel of
// exactly that colour, and return -1 when it never appears.
int FirstRowOf(Painted& painted, int x, paint_test::Pixel colour) {
    for (int y = 0; y < 300; ++y)
        if (painted.At(x, y) == colour) return y;
    return -1;
}
int LastRowOf(Painted& painted, int x, paint_test::Pixel colour) {
    for (int y = 299; y >= 0; --y)
        if (painted.At(x, y) == colour) return y;
    return -1;
}
int FirstColumnOf(Painted& painted, int y, paint_test::Pixel colour) {
    for (int x = 0; x < 400; ++x)
        if (painted.At(x, y) == colour) return x;
    return -1;
}
int LastColumnOf(Painted& painted, int y, paint_test::Pixel colour) {
    for (int x = 399; x >= 0; --x)
        if (painted.At(x, y) == colour) return x;
    return -1;
}

}  // namespace

TEST(ViewGroupBox, DrawsTwoFramesOnePixelApartBelowHalfTheCaption) {
    ControlsHost host;
    GroupBox& box = host.surface.AddNewChildView<GroupBox>(3, Box(10, 10, 210, 110));
    // Called before the caption is set so the count checked next covers only that message.
    host.Repaints();
    EXPECT_EQ(box.MessageSendSetString(kViewMsgSetText, " "), 1);
    // Setting the caption returns 1 but does not itself request a repaint.
    EXPECT_EQ(host.Repaints(), 0u) << "the caption shows at the next repaint";
    EXPECT_STREQ(box.GetGroupCaption(), " ");

    Painted painted(box);
    const paint_test::Pixel outer = Px(LViewColorThemeGroupboxBorder());
    const paint_test::Pixel inner = Px(LViewColorThemeControlBorder());
    // Column 150 lies right of the caption, so the first outer pixel there is the frame's top.
    const int outerTop = FirstRowOf(painted, 150, outer);
    // One line of the one-character font: half of it above the frame.
    EXPECT_GE(outerTop, 10 + 17 / 2 + 1);
    EXPECT_LE(outerTop, 10 + 24 / 2 + 1);
    // The inner frame is the same shape drawn one pixel higher, so the row just above the outer
    // top is inner.
    EXPECT_EQ(painted.At(150, outerTop - 1), inner);
    // Two frames of the same size, the inner one pixel up and left; both
    // end one pixel inside the box (the frame's right and bottom edges).
    EXPECT_EQ(FirstColumnOf(painted, 60, outer), 11);
    EXPECT_EQ(FirstColumnOf(painted, 60, inner), 10);
    EXPECT_EQ(LastColumnOf(painted, 60, outer), 208);
    EXPECT_EQ(LastColumnOf(painted, 60, inner), 207);
    const int outerBottom = LastRowOf(painted, 150, outer);
    EXPECT_EQ(LastRowOf(painted, 150, inner), outerBottom - 1);
    EXPECT_GE(outerBottom, 107);
    EXPECT_LE(outerBottom, 108);
    // Row 110 is the box's bottom edge and stays unpainted.
    EXPECT_EQ(painted.At(150, 110), paint_test::kNone);
    EXPECT_EQ(painted.At(100, 60), paint_test::kNone) << "no fill inside";
    // The caption's box, two characters in, erases the frame behind it.
    EXPECT_EQ(painted.At(10 + 16 + 1, outerTop), Px(LViewColorThemeBackground()));
    EXPECT_EQ(painted.At(10 + 16 - 2, outerTop), outer);
}

TEST(ViewGroupBox, AnEmptyCaptionStillGetsItsFramesAndTheCaptionIsSecondaryText) {
    ControlsHost host;
    GroupBox& empty = host.surface.AddNewChildView<GroupBox>(3, Box(10, 10, 210, 110));
    Painted framed(empty);
    const paint_test::Pixel outer = Px(LViewColorThemeGroupboxBorder());
    // With no caption, column 30 on the top row keeps the outer frame's colour.
    EXPECT_EQ(framed.At(30, FirstRowOf(framed, 150, outer)), outer) << "nothing erased";

    GroupBox& titled = host.surface.AddNewChildView<GroupBox>(4, Box(10, 10, 210, 110));
    titled.MessageSendSetString(kViewMsgSetText, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");
    Painted painted(titled);
    int found = 0;
    // The caption region x 26..59, y 10..29 must show more than 20 pixels of secondary text
    // colour.
    for (int x = 26; x < 60; ++x)
        for (int y = 10; y < 30; ++y) found += painted.At(x, y) == Px(LViewColorThemeTextSecondary()) ? 1 : 0;
    EXPECT_GT(found, 20);
}

TEST(ViewSeparator, DrawOneLineAcrossTheMiddleInTheirColour) {
    ControlsHost host;
    SeparatorH& h = host.surface.AddNewChildView<SeparatorH>(1, Box(0, 10, 100, 12));
    SeparatorV& v = host.surface.AddNewChildView<SeparatorV>(2, Box(200, 0, 204, 50));
    {
        Painted painted(h);
        // The horizontal separator is 2 pixels tall, 10..12, and its grey line sits on row 11
        // only.
        EXPECT_EQ(painted.At(50, 11), (paint_test::Pixel{128, 128, 128, 255}));
        EXPECT_EQ(painted.At(50, 10), paint_test::kNone);
        EXPECT_EQ(painted.At(50, 12), paint_test::kNone);
    }
    host.Repaints();
    LGuiColor red(255, 0, 0);
    EXPECT_EQ(h.MessageSendSetColor(SeparatorH::kViewMsgSetLineColor, red), 1);
    // The message constant is taken from SeparatorH, and the vertical separator answers it in the
    // same way.
    EXPECT_EQ(v.MessageSendSetColor(SeparatorH::kViewMsgSetLineColor, red), 1);
    EXPECT_EQ(host.Repaints(), 0u);
    {
        Painted painted(h);
        EXPECT_EQ(painted.At(50, 11), paint_test::kRed);
    }
    Painted painted(v);
    // The vertical separator spans x 200..204, and its line is the single column 202.
    EXPECT_EQ(painted.At(202, 25), paint_test::kRed);
    EXPECT_EQ(painted.At(201, 25), paint_test::kNone);
    EXPECT_EQ(painted.At(203, 25), paint_test::kNone);
    int left, top, right, bottom;
    painted.canvas.InkBounds(left, top, right, bottom);
    // The vertical line runs the whole view height, from 0 to at least 50.
    EXPECT_EQ(top, 0);
    EXPECT_GE(bottom, 50);
}

}  // namespace view_test
