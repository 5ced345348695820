// Radio buttons and their group: the click, the dot, the group's choice and
// report, its messages and its row and column layouts.

#include <algorithm>
#include <functional>
#include <string>

#include "library/viewcontrols/view_radio_button_group.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using Radio = LViewRadioButtonTemplate<Control>;
using Group = LViewRadioButtonGroupTemplate<Control>;

// A radio button of 200 x 30 at (10, 10): radius 10, a quarter character
// (4 pixels) down, so its centre is (20, 24).
struct RadioHost : ControlsHost {
    // Repaints() is read once here, so a later count in a test covers only what that test did; the
    // checked-message test expects exactly 1 and then 0.
    RadioHost() : radio(surface.AddNewChildView<Radio>(8, Box(10, 10, 210, 40))) { Repaints(); }
    Radio& radio;
};

// A column of three at (0, 0, 300, 200): "Graphic" (11), "Parametric" (12,
// checked), "Visual" (13).
struct GroupHost : ControlsHost {
    // The group's own id is 30, and it comes back first in each reported pair, as in {30, 13}
    // after a click on 13.
    GroupHost() : group(surface.AddNewChildView<Group>(30, Box(0, 0, 300, 200))) {
        Add(11, "Graphic", false);
        Add(12, "Parametric", true);
        Add(13, "Visual", false);
        // The layout runs once, after all three records, so ButtonRect() finds the column
        // positions that the layout test checks.
        group.Layout();
        Repaints();
    }
    // Add() returns the group's answer to the record message; the answers test shows that a
    // payload which is not a LViewRadioButtonInfo gets 0.
    int Add(int id, const char* text, bool checked) {
        LViewRadioButtonInfo info(id, text);
        info.checked = checked;
        return group.MessageSendSetData(Group::kViewMsgAddButton, info);
    }
    // The value starts at false, so a button that does not answer reads as unchecked.
    bool ButtonChecked(int id) {
        bool value = false;
        group.MessageChildGetBool(id, Radio::kViewMsgGetChecked, value);
        return value;
    }
    // A button that does not answer its rectangle leaves the default Box here.
    Box ButtonRect(int id) {
        Box box;
        group.MessageChildGetData(id, kViewMsgGetRect, box);
        return box;
    }
    // The press and release go through the surface's paint adapter in surface coordinates, 5
    // pixels inside the button's top-left corner, as a real pointer would, rather than to the
    // button itself.
    void Click(int id) {
        const Box r = ButtonRect(id);
        surface.GetPaintAdapter().EvLButtonDown(int(r.GetLeft()) + 5, int(r.GetTop()) + 5);
        surface.GetPaintAdapter().EvLButtonUp(int(r.GetLeft()) + 5, int(r.GetTop()) + 5);
    }
    // The answer must be 1, and id starts at 0, so a missing answer shows as 0 and not as the -1
    // of a group with no checked record.
    int CheckedId() {
        int id = 0;
        EXPECT_EQ(group.MessageSendGetInt(Group::kViewMsgGetCheckedId, id), 1);
        return id;
    }
    Group& group;
};

}  // namespace

// A table of event sequences. A click reports one command even when disabled or already checked,
// but checks only while enabled. A double click reports without checking, and a press that leaves
// before the release, or a release alone, does neither.
TEST(ViewRadioButton, AClickChecksItWhileEnabledAndIsReportedEither) {
    struct Case {
        const char* what;
        bool enabled;
        bool checkedBefore;
        std::vector<int> events;
        bool checked;
        size_t commands;
    };
    const Case cases[] = {
        {"click", true, false, {kViewEvLButtonDown, kViewEvLButtonUp}, true, 1},
        {"click on the checked one", true, true, {kViewEvLButtonDown, kViewEvLButtonUp}, true, 1},
        {"disabled click", false, false, {kViewEvLButtonDown, kViewEvLButtonUp}, false, 1},
        {"double click", true, false, {kViewEvDoubleClick}, false, 1},
        {"press, leave, release", true, false, {kViewEvLButtonDown, kViewEvMouseOut, kViewEvLButtonUp}, false, 0},
        {"release alone", true, false, {kViewEvLButtonUp}, false, 0},
    };
    for (const Case& c : cases) {
        RadioHost host;
        // Each case gets a fresh host, so the checked state, the enabled state and the reported
        // commands never carry over from the case before.
        host.radio.MessageSendSetBool(Radio::kViewMsgSetChecked, c.checkedBefore);
        host.radio.MessageSendSetBool(kViewMsgSetEnabled, c.enabled);
        for (int id : c.events) host.radio.EventSendPosition(id, 5, 5);
        EXPECT_EQ(host.radio.IsChecked(), c.checked) << c.what;
        EXPECT_EQ(host.Commands().size(), c.commands) << c.what;
    }
    // A last enabled click on a fresh host checks that the click also takes the focus.
    RadioHost host;
    host.radio.EventSendPosition(kViewEvLButtonDown, 5, 5);
    host.radio.EventSendPosition(kViewEvLButtonUp, 5, 5);
    EXPECT_TRUE(host.radio.HasFocus());
}

TEST(ViewRadioButton, TheCheckedMessageRepaintsOnAChangeOnly) {
    RadioHost host;
    EXPECT_EQ(host.radio.MessageSendSetBool(Radio::kViewMsgSetChecked, true), 1);
    EXPECT_EQ(host.Repaints(), 1u);
    // Setting the same value again still answers 1, but nothing is repainted.
    EXPECT_EQ(host.radio.MessageSendSetBool(Radio::kViewMsgSetChecked, true), 1);
    EXPECT_EQ(host.Repaints(), 0u);
    bool checked = false;
    EXPECT_EQ(host.radio.MessageSendGetBool(Radio::kViewMsgGetChecked, checked), 1);
    EXPECT_TRUE(checked);
    // Neither message reports a command; only the mouse does.
    EXPECT_TRUE(host.Commands().empty());
}

TEST(ViewRadioButton, PaintsADotWhenCheckedAndARingOtherwise) {
    struct Case {
        const char* what;
        bool checked;
        bool enabled;
        bool hover;
        paint_test::Pixel centre;
    };
    const paint_test::Pixel none = paint_test::kNone;
    const Case cases[] = {
        {"unchecked", false, true, false, Px(LViewColorThemeControl())},
        {"unchecked, hovered", false, true, true, Px(LViewColorThemeRadioButtonHover())},
        {"unchecked, disabled", false, false, false, Px(LViewColorThemeControlDisabled())},
        {"checked", true, true, false, Px(LViewColorThemeRadioButtonCheck())},
        {"checked, disabled", true, false, false, Px(LViewColorThemeRadioButtonCheckDisabled())},
    };
    for (const Case& c : cases) {
        RadioHost host;
        host.radio.MessageSendSetBool(Radio::kViewMsgSetChecked, c.checked);
        host.radio.MessageSendSetBool(kViewMsgSetEnabled, c.enabled);
        // The hover state is set directly, with no mouse events, so no click is reported.
        host.radio.SetMouseIn(c.hover);
        Painted painted(host.radio);
        // (20, 24) is the circle's centre from RadioHost, and its colour is what tells the five
        // states apart.
        EXPECT_EQ(painted.At(20, 24), c.centre) << c.what;
        // Between the dot (radius 6) and the ring (radius 9) nothing is filled when checked.
        EXPECT_EQ(painted.At(20 + 7, 24), c.checked ? none : c.centre) << c.what;
        // 11 pixels right of the centre lies beyond the radius of 10, so no state paints there.
        EXPECT_EQ(painted.At(20 + 11, 24), none) << c.what;
    }
}

TEST(ViewRadioButton, CentresItsCaptionOnTheCircle) {
    RadioHost host;
    // The caption is set here so that its ink can be measured next.
    host.radio.MessageSendSetString(kViewMsgSetText, "\xE2\x96\x88\xE2\x96\x88");
    Painted painted(host.radio);
    // The caption's ink, right of the circle.
    int left = 1000, top = 1000, bottom = -1;
    // The scan starts at x 32, two pixels right of the circle's edge at 20 + 10, and stops at the
    // radio's right edge, 210. A pixel with alpha above 128 counts as ink.
    for (int y = 0; y < 100; ++y)
        for (int x = 32; x < 210; ++x)
            if (painted.At(x, y).a > 128) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    // The caption starts 1.5 characters plus the circle right of the left edge.
    EXPECT_GE(left, 10 + 12 + 20);
    EXPECT_LE(left, 10 + 12 + 20 + 3);
    // The middle of the ink lies within 3 pixels of the circle's centre height, 24.
    EXPECT_NEAR((top + bottom) / 2.0, 24.0, 3.0);
}

TEST(ViewRadioButtonGroup, AClickChecksOneUnchecksTheOthersAndReportsItsId) {
    GroupHost host;
    EXPECT_EQ(host.CheckedId(), 12);
    host.Click(13);
    // The click reports the group's id with the newly checked id, and the other two buttons are
    // unchecked.
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{30, 13}}));
    EXPECT_EQ(host.CheckedId(), 13);
    EXPECT_FALSE(host.ButtonChecked(11));
    EXPECT_FALSE(host.ButtonChecked(12));
    EXPECT_TRUE(host.ButtonChecked(13));
    // The checked one again: the same report.
    host.Click(13);
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{30, 13}}));
    // A disabled one changes nothing and reports nothing.
    host.group.MessageChildSetBool(11, kViewMsgSetEnabled, false);
    host.Click(11);
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_EQ(host.CheckedId(), 13);
    EXPECT_FALSE(host.ButtonChecked(11));
}

TEST(ViewRadioButtonGroup, SetsTheCheckedButtonByIdWithoutReporting) {
    GroupHost host;
    // A known id answers 1 and moves the check. The unknown 99 answers 0 and leaves 11 checked,
    // and neither report a command.
    EXPECT_EQ(host.group.MessageSendSetInt(Group::kViewMsgSetCheckedId, 11), 1);
    EXPECT_EQ(host.CheckedId(), 11);
    EXPECT_TRUE(host.ButtonChecked(11));
    EXPECT_FALSE(host.ButtonChecked(12));
    EXPECT_EQ(host.group.MessageSendSetInt(Group::kViewMsgSetCheckedId, 99), 0);
    EXPECT_EQ(host.CheckedId(), 11);
    EXPECT_TRUE(host.Commands().empty());
    // A button set directly keeps its record as it was.
    host.group.MessageChildSetBool(11, Radio::kViewMsgSetChecked, false);
    EXPECT_EQ(host.CheckedId(), 11);
}

TEST(ViewRadioButtonGroup, AnswersTheFirstCheckedRecordOrMinusOne) {
    // A bare group is built here, since GroupHost would already hold three records.
    ControlsHost host;
    Group& group = host.surface.AddNewChildView<Group>(30, Box(0, 0, 300, 200));
    int id = 0;
    group.MessageSendGetInt(Group::kViewMsgGetCheckedId, id);
    // With no records the answer is -1.
    EXPECT_EQ(id, -1);
    LViewRadioButtonInfo a(1, "A"), b(2, "B");
    // Both records arrive checked. The answer is the first checked record, 1, but button 2 stays
    // checked, so adding a record does not uncheck the others.
    a.checked = b.checked = true;
    group.MessageSendSetData(Group::kViewMsgAddButton, a);
    group.MessageSendSetData(Group::kViewMsgAddButton, b);
    group.MessageSendGetInt(Group::kViewMsgGetCheckedId, id);
    EXPECT_EQ(id, 1);
    bool checked = false;
    group.MessageChildGetBool(2, Radio::kViewMsgGetChecked, checked);
    EXPECT_TRUE(checked);
    // An int payload instead of a record is refused with 0. The caption read back afterwards is
    // still the second record's "B".
    const int notARecord = 0;
    EXPECT_EQ(group.MessageSendSetData(Group::kViewMsgAddButton, notARecord), 0);
    char text[kViewTextSize] = "";
    group.MessageChildGetString(2, kViewMsgGetText, text);
    EXPECT_STREQ(text, "B");
}

TEST(ViewRadioButtonGroup, LaysOutAColumnOrARowAndAnswersTheHeightItNeeds) {
    GroupHost host;
    // Rows of 2 x 10 + 2 x 4 pixels, half a character (9) apart.
    EXPECT_EQ(host.ButtonRect(11), Box(0, 0, 300, 28));
    EXPECT_EQ(host.ButtonRect(12), Box(0, 37, 300, 65));
    EXPECT_EQ(host.ButtonRect(13), Box(0, 74, 300, 102));
    float height = 0;
    EXPECT_EQ(host.group.MessageSendGetViewPos(Group::kViewMsgGetNeededHeight, height), 1);
    // The needed height counts the gap after the last row too: 3 x 37 = 111.
    EXPECT_EQ(height, 3.0f * (28 + 9));

    // Orientation 2 is refused and the group stays at 1, a column. Orientation 0 is accepted with
    // one repaint, but the buttons move only when the rectangle changes.
    EXPECT_EQ(host.group.MessageSendSetInt(Group::kViewMsgSetOrientation, 2), 0);
    EXPECT_EQ(host.group.GetOrientation(), 1);
    EXPECT_EQ(host.group.MessageSendSetInt(Group::kViewMsgSetOrientation, 0), 1);
    EXPECT_EQ(host.Repaints(), 1u);
    EXPECT_EQ(host.ButtonRect(12), Box(0, 37, 300, 65)) << "no layout until the size changes";
    const Box narrow(0, 0, 100, 30);
    host.group.MessageSendSetData(kViewMsgSetRect, narrow);
    // A row in 100 pixels gives each of the three 100 / 3 = 33, so the last ends at 99 and one
    // pixel stays unused.
    EXPECT_EQ(host.ButtonRect(11), Box(0, 0, 33, 30));
    EXPECT_EQ(host.ButtonRect(12), Box(33, 0, 66, 30));
    EXPECT_EQ(host.ButtonRect(13), Box(66, 0, 99, 30));
}

TEST(ViewRadioButtonInfo, CopiesAndCutsItsCaption) {
    std::string long_text;
    // 200 copies of a two-byte sequence give 400 bytes.
    for (int i = 0; i < 200; ++i) long_text += "\xC3\xA9";
    LViewRadioButtonInfo info(4, long_text.c_str());
    info.checked = true;
    const LViewRadioButtonInfo copy(info);
    EXPECT_EQ(copy.id, 4);
    EXPECT_TRUE(copy.checked);
    // The copy keeps the id, the checked flag and the first 258 bytes of the caption, which are
    // 129 whole copies of the sequence.
    EXPECT_EQ(std::string(copy.text), long_text.substr(0, 258));
}

}  // namespace view_test
