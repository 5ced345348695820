// Where the drop-down button's parts lie and which part a press belongs to.
#include <gtest/gtest.h>

#include "mac/toolbars/dropdown/cocoa_drop_down_button.h"

namespace {

// A press at an x equal to the divider already counts as the arrow part, while 43.9 just before it
// is the icon part. At widths 65 and 66 the divider sits at 44, and at 49 it sits at 36.
TEST(CocoaDropDownButtonLayout, APressBelongsToTheArrowPartFromTheDividerOn) {
    struct Case {
        double width, x;
        bool arrow;
    };
    const Case cases[] = {{65, 43.9, false}, {65, 44, true}, {65, 0, false}, {65, 64, true},
                          {49, 35.9, false}, {49, 36, true}, {66, 43.9, false}, {66, 44, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(LCocoaDropDownButton::IsArrowPartAt(c.width, c.x), c.arrow) << c.width << " at " << c.x;
    }
}

// Positions are in points within the button's frame, and the split type puts a divider between
// icon and arrow.
TEST(CocoaDropDownButtonLayout, TheToolbarsFramesPutIconDividerAndArrowInPlace) {
    const auto split = LCocoaDropDownButton::LayoutFor(false, zephon::paint::MakeRect(0, 0, 65, 42));
    EXPECT_DOUBLE_EQ(split.icon.x, 8) << "icon from 8 to 40";
    EXPECT_DOUBLE_EQ(split.icon.y, 3);
    EXPECT_DOUBLE_EQ(split.divider, 44);
    EXPECT_DOUBLE_EQ(split.arrow.x, 48) << "arrow from 48 to 56";
    EXPECT_DOUBLE_EQ(split.arrow.y, 27);
    // The arrow part's face runs from 46 to 58, two points beyond the arrow on each side.
    EXPECT_DOUBLE_EQ(split.arrowFace.origin.x, 46);
    EXPECT_DOUBLE_EQ(split.arrowFace.size.width, 12);

    // The whole type has one face over both icon and arrow and no divider, and its arrow sits at y
    // 11 instead of 27.
    const auto whole = LCocoaDropDownButton::LayoutFor(true, zephon::paint::MakeRect(0, 0, 58, 42));
    EXPECT_DOUBLE_EQ(whole.face.origin.x, 4) << "face from 4 to 54";
    EXPECT_DOUBLE_EQ(whole.face.size.width, 50);
    EXPECT_DOUBLE_EQ(whole.face.size.height, 39);
    EXPECT_DOUBLE_EQ(whole.icon.x, 7);
    EXPECT_DOUBLE_EQ(whole.arrow.x, 42) << "arrow from 42 to 50";
    EXPECT_DOUBLE_EQ(whole.arrow.y, 11);
}

}  // namespace
