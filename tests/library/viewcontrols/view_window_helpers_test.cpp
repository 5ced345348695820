// The dialog-building operations of a view window: the controls they add,
// the values they set and read by id, the answers for ids that no child
// has, and the window's size.

#include <gtest/gtest.h>

#include <string>

#include "library/viewcontrols/view_window_helpers.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

View& ChildAt(Container& parent, int msgId) {
    Handle handle;
    parent.MessageSendGetData(msgId, handle);
    return *View::HandleTable::GetInstance().GetItemFromHandle(handle);
}

std::string Caption(Container& parent, int id) {
    char text[kViewTextSize] = "";
    parent.MessageChildGetString(id, kViewMsgGetText, text);
    return text;
}

}  // namespace

// AddOkCancelHelp puts OK first and Help last, with Cancel among them; the OK button is the
// primary one, white text on the theme's primary button colour.
TEST(ViewWindowHelpers, OkCancelHelpAddsThreeButtonsTheFirstPrimary) {
    Hosted host;
    host.surface.AddOkCancelHelp();
    EXPECT_EQ(ChildAt(host.surface, kViewMsgGetFirstChild).GetId(), kViewCommandOk);
    EXPECT_EQ(ChildAt(host.surface, kViewMsgGetLastChild).GetId(), kViewCommandHelp);
    EXPECT_TRUE(host.surface.DoesChildViewExist(kViewCommandCancel));
    EXPECT_EQ(Caption(host.surface, kViewCommandOk), "OK");
    EXPECT_EQ(Caption(host.surface, kViewCommandCancel), "Cancel");
    EXPECT_EQ(Caption(host.surface, kViewCommandHelp), "Help");
    // The cast holds because the id check above showed that the first child is the OK button.
    auto& ok = static_cast<LViewButtonTemplate<Control>&>(ChildAt(host.surface, kViewMsgGetFirstChild));
    EXPECT_EQ(ok.GetBackgroundColor(), LGuiColor(LViewColorThemeButtonPrimary()));
    EXPECT_EQ(ok.GetTextColor(), LGuiColor(255, 255, 255));

    // A second host shows that AddOkCancel takes the OK caption as its argument and adds no Help
    // button.
    Hosted named;
    named.surface.AddOkCancel("Save");
    EXPECT_EQ(Caption(named.surface, kViewCommandOk), "Save");
    EXPECT_FALSE(named.surface.DoesChildViewExist(kViewCommandHelp));
}

TEST(ViewWindowHelpers, ValuesAreSetAndReadByChildId) {
    Hosted host;
    host.surface.AddStatic(101, "Frequency:", 0, 1);
    EXPECT_EQ(Caption(host.surface, 101), "Frequency:");
    host.surface.AddInputUpDown(111);
    host.surface.UDInit(111, 10, 20000, 1);
    // 30000 is above the 10..20000 range given to UDInit and reads back as 20000. The integer
    // up/down clamps to its range, whether on set or on read.
    host.surface.UDSetInt(111, 30000);
    EXPECT_EQ(host.surface.UDGetInt(111), 20000) << "the integer up/down answers within its range";
    host.surface.AddPositionSlider(112);
    host.surface.PSInit(112, 10, 20000);
    host.surface.PSSetPosition(112, 440);
    EXPECT_EQ(host.surface.PSGetPosition(112), 440);

    host.surface.AddInputUpDownDouble(121);
    host.surface.UDInit(121, 0.01, 20.0);
    // 25.0 is past the 0.01..20.0 range yet reads back unchanged. Unlike the integer one, this
    // up/down does not limit what it answers.
    host.surface.UDSetDouble(121, 25.0);
    EXPECT_DOUBLE_EQ(host.surface.UDGetDouble(121), 25.0) << "the double up/down answers as set";
    host.surface.AddPositionSliderDouble(122);
    host.surface.PSInit(122, 0.0, 2.0);
    host.surface.PSSetPositionDouble(122, 1.5);
    // The double position is compared within 1e-6 rather than exactly.
    EXPECT_NEAR(host.surface.PSGetPositionDouble(122), 1.5, 1e-6);
}

TEST(ViewWindowHelpers, IdsThatNoChildHasAnswerNothing) {
    Hosted host;
    // No child has id 999, so the number reads fall back to zero and the text reads leave the
    // target empty.
    EXPECT_EQ(host.surface.UDGetInt(999), 0);
    EXPECT_EQ(host.surface.UDGetDouble(999), 0.0);
    // A null char buffer is passed to show that the call accepts it.
    host.surface.TextGet(999, static_cast<char*>(nullptr));
    // The buffer starts as "old", so the check proves the read cleared it rather than leaving it
    // alone.
    char text[kViewTextSize] = "old";
    host.surface.TextGet(999, text);
    EXPECT_STREQ(text, "");
    LStringLongTemplate<char> whole("old");
    host.surface.TextGet(999, whole);
    EXPECT_STREQ(whole.c_str(), "");
}

TEST(ViewWindowHelpers, TextIsReadWholeOrTrimmed) {
    Hosted host;
    host.surface.AddStatic(101, "  Bass  ", 0, 1);
    char text[kViewTextSize];
    // TextGetAndTrim strips the leading and trailing spaces. The plain TextGet that follows still
    // returns them, so trimming changes only the copy, not the child's text.
    host.surface.TextGetAndTrim(101, text);
    EXPECT_STREQ(text, "Bass");
    host.surface.TextGet(101, text);
    EXPECT_STREQ(text, "  Bass  ");
    EXPECT_EQ(host.surface.GetSpacerWidthPixels(), 8);
    EXPECT_EQ(host.surface.GetSpacerHeightPixels(), 9);
}

TEST(ViewWindowHelpers, TheWindowAndTheViewTakeTheSize) {
    Hosted host;
    // The fractional size is recorded as 320x200: both 320.7 and 200.2 are cut down, not rounded.
    host.surface.SizeWindowPixels(320.7f, 200.2f);
    // The negative x is kept in the recorded frame, and the view's own rect takes the new size at
    // origin 0,0.
    host.surface.MoveWindowPixelsDontRestrictToMainMonitor(-50.0f, 40.0f, 300.0f, 150.0f);
    ASSERT_EQ(host.window.frames.size(), 2u);
    EXPECT_EQ(host.window.frames[0], "320x200");
    EXPECT_EQ(host.window.frames[1], "-50,40 300x150");
    EXPECT_EQ(host.surface.GetRect(), Box(0, 0, 300, 150));

    // A surface with no window still resizes its own rect.
    Surface alone;
    alone.SizeWindowPixels(120.0f, 80.0f);
    EXPECT_EQ(alone.GetRect().GetWidth(), 120.0f) << "without a window the view still takes the size";
    EXPECT_EQ(alone.GetRect().GetHeight(), 80.0f);
}

}  // namespace view_test
