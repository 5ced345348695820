// Buttons in real windows: kinds, states, clicks and keys as the user gives
// them, widths, and the standard row that LayoutOkCancelHelp places.
#include <algorithm>
#include <memory>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "gui_fixture.h"
#include "mac/controls/buttons/button_flags.h"
#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/controls/buttons/cocoa_radio_button_group_impl.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/buttons/cool_button_container.h"
#include "mac/controls/inputs/input_flags.h"
#include "mac/paint/paint_context.h"
#include "platform/paint/graphics_context.h"
#include "platform/paint/color.h"
#include "test_window.h"

namespace {

// The layout treats a control with this id as the line above the button row. The test expects it
// one character unit above the buttons, spanning the width between the margins, 2 points tall.
constexpr int kSeparator = 9501;

// Helpers for button tests in shown windows. Positions are given in points and multiplied by
// Scale() to get pixels.
class ButtonsTest : public GuiTest {
protected:
    // A client area of the size in points, shown and key.
    // A client area of the size in points, shown and key, with the commands
    // of its start behind it.
    static void Open(RecordingWindow& w, int width = 400, int height = 300) {
        ShowAt(w, 60, 60, width, height);
        // The pump lets the showing finish before the commands are cleared, so late start-up
        // commands do not land in the test's record.
        Pump(100);
        w.commands.clear();
    }
    static bool Sent(RecordingWindow& w, int id) {
        return std::find(w.commands.begin(), w.commands.end(), id) != w.commands.end();
    }
    // Takes a rectangle in points, scales it to client pixels, and converts that to the view's own
    // frame through the window.
    static void Place(RecordingWindow& w, int id, int x, int y, int width, int height) {
        const int s = Scale();
        LNativeView* view = w.GetControlHandle(id);
        // An ASSERT inside a helper returns only from the helper. The calling test goes on, with
        // the failure recorded.
        ASSERT_NE(view, nullptr) << id;
        view->setFrame(w.ConvertToCocoaRect(view, x * s, y * s, width * s, height * s));
    }
    // A radio-button group of the id holding buttons id + 1 and id + 2.
    static std::shared_ptr<LCocoaRadioButtonGroupImpl> Group(RecordingWindow& w, int id) {
        // The group's frame starts at (20,20). Its buttons are placed at y 0 and y 30 inside it.
        auto group = LCocoaRadioButtonGroupImpl::make(LMakeRect(20, 20, 200, 60), &w);
        group->setTag(id);
        w.GetWindowHandle()->addSubview(group);
        group->addRadioButton(id + 1, "First", LMakeRect(0, 0, 150, 24));
        group->addRadioButton(id + 2, "Second", LMakeRect(0, 30, 150, 24));
        return group;
    }
    // Fails the test when the window cannot report pixels for the id.
    static void Pixels(RecordingWindow& w, int id, int& x, int& y, int& width, int& height) {
        ASSERT_TRUE(w.GetControlPixels(id, x, y, width, height)) << id;
    }
};

// Adds OK, Cancel, Help and the separator, lays out the whole client area, and compares each
// control's pixel frame with the figures worked out from the window's metrics.
TEST_F(ButtonsTest, TheStandardRowStandsWhereTheLayoutPutsIt) {
    RecordingWindow w;
    Open(w);
    w.AddOkCancel();
    w.AddHelpButton();
    w.AddButton(kSeparator);  // any control with the line's id
    const int s = Scale();
    EXPECT_EQ(w.MeasureOkButtonWidthPixels(), 96 * s) << "a short title: 96 points";
    EXPECT_EQ(w.MeasureCancelButtonWidthPixels(), 96 * s);
    int cw = 0, ch = 0;
    w.GetClientSize(cw, ch);
    // The client size is 400 x 300 points, so in pixels it is those figures times the scale.
    ASSERT_EQ(cw, 400 * s);
    ASSERT_EQ(ch, 300 * s);
    w.LayoutOkCancelHelp(0, 0, cw, ch);
    Pump(50);
    // The window's own character cell (the theme's font) gives the metrics;
    // with the cell of 8 x 17 points they are the figures of the row tests
    // without a window (OK at 288, Cancel at 182, the line at 246).
    const int margin = w.GetMarginWidthPixels();
    const int marginHeight = w.GetMarginHeightPixels();
    const int spacer = w.GetSpacerWidthPixels();
    const int buttonHeight = w.GetButtonHeightPixels();
    // The buttons' top is the client height minus the bottom margin and the button height, so the
    // row sits one margin above the bottom edge.
    const int top = ch - marginHeight - buttonHeight;
    struct Want {
        int id, x, y, width, height;
    };
    // OK sits against the right margin, and Cancel sits one spacer to its left. At scale 1 the
    // quoted figures give a margin of 16 (400 - 16 - 96 = 288) and a spacer of 10 (288 - 10 - 96 =
    // 182). Help starts at the left margin.
    const Want wants[] = {
        {kSeparator, margin, top - w.MapCharacterUnitsToPixelsY(1.0f), cw - 2 * margin, 2 * s},
        {kCmdHelp, margin, top, w.GetHelpButtonWidthPixels(), w.GetHelpButtonHeightPixels()},
        {kCmdOk, cw - margin - 96 * s, top, 96 * s, buttonHeight},
        {kCmdCancel, cw - margin - 96 * s - spacer - 96 * s, top, 96 * s, buttonHeight}};
    for (const Want& want : wants) {
        int x, y, width, height;
        Pixels(w, want.id, x, y, width, height);
        EXPECT_EQ(x, want.x) << want.id;
        EXPECT_EQ(y, want.y) << want.id;
        EXPECT_EQ(width, want.width) << want.id;
        EXPECT_EQ(height, want.height) << want.id;
    }
    // The OK button is the one Return presses; Help is the round kind.
    EXPECT_EQ(w.GetButtonImpl(kCmdOk)->keyEquivalent(), "\r");
    EXPECT_TRUE(w.GetButtonImpl(kCmdOk)->isTypePushButton());
    EXPECT_EQ(w.GetButtonImpl(kCmdCancel)->keyEquivalent(), "\x1B");
    EXPECT_TRUE(w.GetButtonImpl(kCmdHelp)->isTypeHelpButton());
    char text[260];
    EXPECT_STREQ(w.GetButtonText(kCmdCancel, text), "Cancel");
    w.Close();
}

// The special row places the named check box to the left of Cancel, at button height, and measures
// its width from its title.
TEST_F(ButtonsTest, TheSpecialRowPutsACheckBoxLeftOfCancel) {
    RecordingWindow w;
    Open(w);
    w.AddOkCancel();
    w.AddCheckBox(77, "Remember the choice");
    const int s = Scale();
    const int boxWidth = w.MeasureCheckBoxWidthPixels(77);
    // The width exceeds 24 points, which is 3 character units of 8 points, because the title adds
    // to it.
    EXPECT_GT(boxWidth, 24 * s) << "3 character units and the title";
    EXPECT_EQ(boxWidth, w.MeasureCheckBoxWidthPixels("Remember the choice")) << "measured by its title";
    // The box's width is the text space of a check box plus the measured width of its title as
    // static text.
    EXPECT_EQ(boxWidth, w.GetCheckBoxWidthPixelsWithTextSpace() + w.MeasureStaticTextWidthPixels("Remember the choice"));
    w.LayoutOkCancelHelpSpecial(77, 0, 0, 400 * s, 300 * s);
    const int margin = w.GetMarginWidthPixels();
    const int spacer = w.GetSpacerWidthPixels();
    const int buttonHeight = w.GetButtonHeightPixels();
    int x, y, width, height;
    Pixels(w, 77, x, y, width, height);
    // The box ends a spacer to the left of Cancel. Its x is the right edge minus the margin, minus
    // OK and Cancel each with a spacer, minus the box's own width.
    EXPECT_EQ(x, 400 * s - margin - 2 * (96 * s + spacer) - boxWidth);
    EXPECT_EQ(y, 300 * s - w.GetMarginHeightPixels() - buttonHeight);
    EXPECT_EQ(width, boxWidth);
    EXPECT_EQ(height, buttonHeight);
    // An id that names no button stays where it is.
    w.AddInput(78, LInputFlags(), 5, 5, 50);
    int before[4], after[4];
    Pixels(w, 78, before[0], before[1], before[2], before[3]);
    w.LayoutOkCancelHelpSpecial(78, 0, 0, 400 * s, 300 * s);
    Pixels(w, 78, after[0], after[1], after[2], after[3]);
    EXPECT_EQ(std::vector<int>(before, before + 4), std::vector<int>(after, after + 4));
    w.Close();
}

// Clicks on a cool button and on Cancel send their ids, and Return sends OK.
TEST_F(ButtonsTest, ClicksAndKeysSendTheButtonsIds) {
    RecordingWindow w;
    // The window refuses OK and Cancel, so the commands can be checked without the window closing.
    w.okAnswer = false;  // the window stays open
    w.cancelAnswer = false;
    Open(w);
    w.AddButton(300, "Cool");
    Place(w, 300, 20, 20, 100, 24);
    w.AddOkCancel();
    Place(w, kCmdOk, 280, 250, 96, 24);
    Place(w, kCmdCancel, 170, 250, 96, 24);
    Pump(100);
    // The click goes to (50,12) in the button's own coordinates, inside its 100 x 24 frame.
    Click(*w.GetControlHandle(300), 50, 12);
    // WaitFor polls because the command arrives through the event loop.
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 300); }));
    EXPECT_EQ(w.GetCheckTriState(300), 0) << "a cool button comes out again";
    w.commands.clear();
    Click(*w.GetControlHandle(kCmdCancel), 40, 12);
    ASSERT_TRUE(WaitFor([&] { return Sent(w, kCmdCancel); }));
    w.commands.clear();
    // Clearing the first responder leaves no control with the key focus before Return is typed.
    w.GetPlatformWindow()->makeFirstResponder(nullptr);
    Type(GDK_KEY_Return);
    EXPECT_TRUE(WaitFor([&] { return Sent(w, kCmdOk); })) << "Return presses the default button";
    w.Close();
}

// Button kinds are chosen by id and flags, check states are read as tri-state values, and image
// positions follow the title and its flags.
TEST_F(ButtonsTest, KindsStatesAndTexts) {
    RecordingWindow w;
    Open(w);
    LButtonFlags check;
    check.SetCheckStyle();
    // Check flags together with the help id still give a help button.
    w.AddButton(kCmdHelp, "Help", check);
    EXPECT_TRUE(w.GetButtonImpl(kCmdHelp)->isTypeHelpButton()) << "the help id wins over the flags";
    w.AddButton(401, "On or off", check);
    LCocoaButtonImpl* toggle = w.GetButtonImpl(401);
    EXPECT_TRUE(toggle->isTypeCheckButton());
    w.SetCheck(401, true);
    EXPECT_TRUE(w.GetCheck(401));
    // A tri-state value of 2 means on. Below, 1 means mixed and 0 means off.
    EXPECT_EQ(w.GetCheckTriState(401), 2);
    EXPECT_TRUE(toggle->isCheckTextHighlighted()) << "blue text while on";
    w.SetCheck(401, false);
    EXPECT_FALSE(toggle->isCheckTextHighlighted());
    w.AddCheckBox(402, "Box");
    LCocoaButtonImpl* box = w.GetButtonImpl(402);
    EXPECT_TRUE(box->isTypeCheckBox());
    EXPECT_TRUE(box->isTextAlignedLeft());
    // Setting state -1 makes the box mixed. It then reads as tri-state 1 and as not checked.
    box->setState(-1);
    EXPECT_EQ(w.GetCheckTriState(402), 1) << "mixed";
    EXPECT_FALSE(w.GetCheck(402));
    Place(w, 402, 20, 60, 120, 24);
    Pump(50);
    Click(*box, 10, 12);
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 402); }));
    EXPECT_NE(w.GetCheckTriState(402), 1) << "a click leaves the mixed state";
    w.SetButtonText(402, "Renamed");
    char text[260];
    EXPECT_STREQ(w.GetButtonText(402, text), "Renamed");
    // Images: only the image without a title; left of the title, or above
    // it when asked.
    LButtonFlags image;
    image.SetImageIcon();
    w.AddButton(403, "", image);
    // An image with an empty title is shown alone, and one with a title is shown to the left of
    // it.
    EXPECT_EQ(w.GetButtonImpl(403)->imagePosition(), LCocoaButtonImpl::kImageOnly);
    w.AddButton(405, "Title", image);
    EXPECT_EQ(w.GetButtonImpl(405)->imagePosition(), LCocoaButtonImpl::kImageLeft);
    image.SetTextBelowImage();
    w.AddButton(404, "Title", image);
    EXPECT_EQ(w.GetButtonImpl(404)->imagePosition(), LCocoaButtonImpl::kImageAbove);
    // Asking for the text left of the image turns the above position into kImageRight.
    w.GetButtonImpl(404)->setTextLeftOfImage();
    EXPECT_EQ(w.GetButtonImpl(404)->imagePosition(), LCocoaButtonImpl::kImageRight);
    // Made whole by id, parked until placed.
    const auto cool = LCocoaButtonImpl::coolButtonWithID(406, &w);
    EXPECT_TRUE(cool->isTypeCoolButton());
    EXPECT_EQ(cool->tag(), 406);
    EXPECT_DOUBLE_EQ(cool->frame().origin.y, -300);
    EXPECT_DOUBLE_EQ(cool->frame().size.width, 500);
    EXPECT_TRUE(LCocoaButtonImpl::checkButtonWithID(407, &w)->isTypeCheckButton());
    // Without a group the factory returns nullptr.
    EXPECT_EQ(LCocoaButtonImpl::radioButtonWithID(408, LMakeRect(0, 0, 10, 10), &w, "R", nullptr), nullptr)
        << "a radio button needs its group";
    w.Close();
}

// In the dark theme a placed push button keeps its frame exactly. Without it, the frame grows by 2
// on each side and 4 in height (x 10 to 8, width 80 to 84, height 24 to 28), while y stays 20.
// Check boxes never change.
TEST_F(ButtonsTest, PlacedButtonsWidenOnlyWithoutTheDarkThemeAndCheckBoxesNever) {
    RecordingWindow w;
    Open(w);
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    w.AddPushButton(500, "Go", 10, 20, 80, 24);
    LNativeRect f = w.GetButtonImpl(500)->frame();
    EXPECT_DOUBLE_EQ(f.origin.x, 10);
    EXPECT_DOUBLE_EQ(f.size.width, 80);
    EXPECT_TRUE(w.GetButtonImpl(500)->isTypePushButton());
    w.DisableDarkTheme();
    w.AddPushButton(501, "Go", 10, 20, 80, 24);
    f = w.GetButtonImpl(501)->frame();
    EXPECT_DOUBLE_EQ(f.origin.x, 8);
    EXPECT_DOUBLE_EQ(f.origin.y, 20);
    EXPECT_DOUBLE_EQ(f.size.width, 84);
    EXPECT_DOUBLE_EQ(f.size.height, 28);
    w.AddCheckBox(502, "Box", 10, 20, 80, 24);
    f = w.GetButtonImpl(502)->frame();
    EXPECT_DOUBLE_EQ(f.origin.x, 10);
    EXPECT_DOUBLE_EQ(f.size.width, 80);
    EXPECT_DOUBLE_EQ(f.size.height, 24);
    w.Close();
}

// Radio buttons are found through their group, and at most one of them is on. Clicks and arrow
// keys move the choice, and each sends the id of the button turned on.
TEST_F(ButtonsTest, RadioButtonsOfAGroupAreFoundAndTakeTurns) {
    RecordingWindow w;
    Open(w);
    auto group = Group(w, 600);
    ASSERT_NE(w.GetButtonImpl(601), nullptr) << "found inside its group";
    EXPECT_TRUE(w.GetButtonImpl(601)->isTypeRadioButton());
    EXPECT_EQ(w.GetButtonImpl(601)->radioButtonGroup(), group.get());
    EXPECT_FALSE(w.GetRadioCheck(601)) << "none is on at first";
    EXPECT_FALSE(w.GetRadioCheck(602));
    w.SetCheck(601, true);
    EXPECT_TRUE(w.GetRadioCheck(601));
    // Turning off a button that is off leaves the one that is on.
    w.SetRadioCheck(602, false);
    EXPECT_TRUE(w.GetRadioCheck(601));
    w.SetCheck(602, true);
    EXPECT_TRUE(w.GetRadioCheck(602));
    EXPECT_FALSE(w.GetRadioCheck(601)) << "one group: one button on";
    w.SetRadioCheck(602, false);
    EXPECT_FALSE(w.GetRadioCheck(602)) << "and none at all when it goes off";
    EXPECT_FALSE(w.GetRadioCheck(601));
    w.SetCheck(601, true);
    Pump(50);
    w.commands.clear();
    // The click is placed inside the second button, at (8,12) in its own coordinates.
    Click(*w.GetButtonImpl(602), 8, 12);
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 602); }));
    EXPECT_TRUE(w.GetRadioCheck(602));
    EXPECT_FALSE(w.GetRadioCheck(601)) << "the user's choice turns the other off";
    EXPECT_FALSE(Sent(w, 601)) << "the button that went off was not clicked";
    // A click on the button already on keeps it on and sends it again.
    w.commands.clear();
    // Clicking the button that is already on still sends its id.
    Click(*w.GetButtonImpl(602), 8, 12);
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 602); }));
    EXPECT_TRUE(w.GetRadioCheck(602));
    // Keys move within the group.
    w.commands.clear();
    // After the click the second button is on. Up moves the choice to the first button, which is
    // turned on and sends its id.
    Type(GDK_KEY_Up);
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 601); }));
    EXPECT_TRUE(w.GetRadioCheck(601));
    EXPECT_FALSE(w.GetRadioCheck(602));
    w.Close();
}

// Disabling a group remembers the buttons that were already disabled, and enabling it again leaves
// those buttons disabled.
TEST_F(ButtonsTest, DisablingARadioGroupKeepsItsDisabledButtonsDisabled) {
    RecordingWindow w;
    Open(w);
    auto group = Group(w, 630);
    EXPECT_TRUE(group->isEnabled()) << "enabled at first";
    // Button 632 is disabled before the group, so it goes on the group's list of already disabled
    // buttons.
    w.EnableControl(632, false);
    w.EnableControl(630, false);
    EXPECT_FALSE(group->isEnabled());
    EXPECT_FALSE(w.IsControlEnabled(631));
    EXPECT_FALSE(w.IsControlEnabled(632));
    // Again: nothing changes, the list of those already disabled included.
    w.EnableControl(630, false);
    w.EnableControl(630, true);
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(w.IsControlEnabled(631));
    EXPECT_FALSE(w.IsControlEnabled(632)) << "it was disabled before the group";
    // A disabled group's buttons take no clicks.
    w.EnableControl(630, false);
    Pump(50);
    w.commands.clear();
    Click(*w.GetButtonImpl(631), 8, 12);
    // Nothing is expected to arrive, so the test pumps for a fixed time instead of waiting for a
    // condition.
    Pump(200);
    EXPECT_FALSE(Sent(w, 631));
    EXPECT_FALSE(w.GetRadioCheck(631));
    w.Close();
}

// Only a box that allows the mixed state passes through it: on, off, mixed, on. A box that does
// not goes from mixed to on, then off and on.
TEST_F(ButtonsTest, ACheckBoxAllowingTheMixedStateCyclesOnOffMixed) {
    RecordingWindow w;
    Open(w);
    w.AddCheckBox(640, "Three", 20, 20, 150, 24);
    w.AddCheckBox(641, "Two", 20, 60, 150, 24);
    LCocoaButtonImpl* three = w.GetButtonImpl(640);
    LCocoaButtonImpl* two = w.GetButtonImpl(641);
    three->setAllowsMixedState(true);
    EXPECT_TRUE(three->allowsMixedState());
    EXPECT_FALSE(two->allowsMixedState());
    Pump(50);
    // Clicks the box, waits for its command, and returns its tri-state value (0 off, 1 mixed, 2
    // on).
    auto clickAndRead = [&](LCocoaButtonImpl& box, int id) {
        w.commands.clear();
        Click(box, 10, 12);
        EXPECT_TRUE(WaitFor([&] { return Sent(w, id); }));
        return w.GetCheckTriState(id);
    };
    w.SetCheck(640, true);
    EXPECT_EQ(clickAndRead(*three, 640), 0) << "on, then off";
    EXPECT_EQ(clickAndRead(*three, 640), 1) << "then mixed";
    EXPECT_EQ(clickAndRead(*three, 640), 2) << "then on";
    // Without it a mixed box goes on, and then off and on.
    two->setState(-1);
    EXPECT_EQ(clickAndRead(*two, 641), 2);
    EXPECT_EQ(clickAndRead(*two, 641), 0);
    EXPECT_EQ(clickAndRead(*two, 641), 2);
    w.Close();
}

// Outside the dark theme a red text colour shows as red ink in the title, and the toolkit draws
// the focus ring. In the dark theme a cool button's ring mask is its bounds.
TEST_F(ButtonsTest, TheTitleTakesTheTextColourAndTheDarkFocusRingTheBounds) {
    RecordingWindow light;
    Open(light);
    light.DisableDarkTheme();
    light.AddButton(650, "WWWWWW", LButtonFlags(), 20, 20, 160, 30, false);
    LCocoaButtonImpl* button = light.GetButtonImpl(650);
    // Red text on a six-W title gives plenty of red pixels to find.
    button->setTextColor(NSColor::DeviceRGB(1, 0, 0, 1));
    button->setNeedsDisplay(true);
    // Each call takes a new picture and samples the button in view coordinates at half-point
    // steps. It counts strongly red pixels across x 10 to 150 and y 5 to 25.
    auto redInk = [&] {
        const Picture picture;
        int red = 0;
        for (double y = 5; y < 25; y += 0.5) {
            for (double x = 10; x < 150; x += 0.5) {
                const Rgb p = picture.AtView(*button, x, y);
                if (p.r > 180 && p.g < 80 && p.b < 80) ++red;
            }
        }
        return red;
    };
    Pump(100);
    // The repaint is asynchronous, so the test polls until more than 5 red samples appear.
    EXPECT_TRUE(WaitFor([&] { return redInk() > 5; })) << "red title";
    if (HasFailure()) SaveScreenshot("ButtonsTest.RedTitle");
    LNativeRect mask;
    EXPECT_FALSE(button->focusRingMaskBounds(mask)) << "the toolkit's ring outside the dark theme";
    light.Close();

    RecordingWindow dark;
    Open(dark);
    dark.AddButton(651, "Cool", LButtonFlags(), 20, 20, 100, 24, false);
    dark.AddCheckBox(652, "Box", 20, 60, 100, 24);
    ASSERT_TRUE(dark.GetButtonImpl(651)->isDarkThemeEnabled());
    // The mask equals the button's own 100 x 24 bounds.
    ASSERT_TRUE(dark.GetButtonImpl(651)->focusRingMaskBounds(mask));
    EXPECT_DOUBLE_EQ(mask.size.width, 100);
    EXPECT_DOUBLE_EQ(mask.size.height, 24);
    EXPECT_FALSE(dark.GetButtonImpl(652)->focusRingMaskBounds(mask)) << "check boxes keep the toolkit's";
    dark.Close();
}

// Showing a radio button also shows its hidden group and with it the other button. Hiding a button
// hides only that button.
TEST_F(ButtonsTest, ShowingARadioButtonShowsItsGroupAndHidingItLeavesTheGroupVisible) {
    RecordingWindow w;
    Open(w);
    auto group = Group(w, 610);
    // Hiding the group makes its buttons invisible too.
    w.HideControl(610, true);
    EXPECT_FALSE(w.IsControlVisible(611));
    w.ShowControl(611, true);
    EXPECT_TRUE(w.IsControlVisible(610)) << "the group shows with its button";
    EXPECT_TRUE(w.IsControlVisible(611));
    EXPECT_TRUE(w.IsControlVisible(612));
    w.HideControl(611, true);
    EXPECT_FALSE(w.IsControlVisible(611));
    EXPECT_TRUE(w.IsControlVisible(610)) << "hiding a button leaves its group";
    EXPECT_TRUE(w.IsControlVisible(612));
    w.Close();
}

// Each button kind takes its window's theme, whether parked, placed, a check box, or OK and
// Cancel.
TEST_F(ButtonsTest, ButtonsAndCheckBoxesTakeTheWindowsDarkTheme) {
    RecordingWindow dark;
    Open(dark);
    ASSERT_TRUE(dark.IsDarkThemeEnabled());
    RecordingWindow light;
    Open(light);
    light.DisableDarkTheme();
    for (RecordingWindow* w : {&dark, &light}) {
        w->AddButton(620, "Parked");
        w->AddPushButton(621, "Placed", 10, 10, 80, 24);
        w->AddCheckBox(622, "Box");
        w->AddOkCancel();
        for (int id : {620, 621, 622, int(kCmdOk), int(kCmdCancel)}) {
            EXPECT_EQ(w->GetButtonImpl(id)->isDarkThemeEnabled(), w == &dark) << id;
        }
    }
    light.Close();
    dark.Close();
}

TEST_F(ButtonsTest, DisclosureTriangleOpensWithAClick) {
    RecordingWindow w;
    Open(w);
    // A disclosure triangle is made directly as a 24 x 24 button, given its id and type, and added
    // to the window's view.
    auto arrow = std::make_shared<LCocoaButtonImpl>(LMakeRect(20, 20, 24, 24), &w);
    arrow->setID(700);
    arrow->setTypeDisclosureTriangle();
    w.GetWindowHandle()->addSubview(arrow);
    EXPECT_TRUE(arrow->isTypeDisclosureTriangle());
    EXPECT_FALSE(w.DisclosureTriangleIsOpen(700));
    Pump(50);
    // A click at its centre opens it and sends its id.
    Click(*arrow, 12, 12);
    ASSERT_TRUE(WaitFor([&] { return w.DisclosureTriangleIsOpen(700); }));
    EXPECT_TRUE(Sent(w, 700));
    w.Close();
}

// With no OK or Cancel button the measured widths are 96 points, and the layout has nothing to
// place.
TEST_F(ButtonsTest, WidthsFallBackTo96PointsWithoutButtons) {
    RecordingWindow w;
    Open(w);
    EXPECT_EQ(w.MeasureOkButtonWidthPixels(), 96 * Scale());
    EXPECT_EQ(w.MeasureCancelButtonWidthPixels(), 96 * Scale());
    w.LayoutOkCancelHelp(0, 0, 400, 300);  // nothing to place
    w.AddSpecialButton(90, "Special");
    EXPECT_TRUE(w.GetButtonImpl(90)->isTypePushButton());
    // An OK added with its own title keeps that title and Return, and measures at least 96 points.
    w.AddOk(10, 10, 120, "Fine");
    char text[260];
    EXPECT_STREQ(w.GetButtonText(kCmdOk, text), "Fine");
    EXPECT_EQ(w.GetButtonImpl(kCmdOk)->keyEquivalent(), "\r");
    EXPECT_GE(w.MeasureOkButtonWidthPixels(), 96 * Scale());
    w.Close();
}

}  // namespace

namespace {

// A fixture for a button's down and up commands, its help identity, and drawing by a container.
class ButtonCommandsTest : public GuiTest {};

// Each case registers an optional down and up command, presses the button, and releases it inside
// or dragged out. It then compares the commands sent, in order.
TEST_F(ButtonCommandsTest, DownAndUpCommandsFollowTheRegistrationAndWhereTheMouseGoesUp) {
    const struct {
        const char* name;
        int down;  // 0: none set
        int up;    // 0: none set
        bool inside;
        std::vector<int> sent;
    } cases[] = {
        {"only the id, released inside", 0, 0, true, {5}},
        {"only the id, dragged out", 0, 0, false, {}},
        {"up 7, released inside", 0, 7, true, {7, 5}},
        {"up 7, dragged out", 0, 7, false, {}},
        {"down 8, released inside", 8, 0, true, {8, 5}},
        {"down 8, dragged out", 8, 0, false, {8, 5}},
        {"down 8 up 9, released inside", 8, 9, true, {8, 9, 5}},
        {"down 8 up 9, dragged out", 8, 9, false, {8, 9, 5}},
    };
    // A new window is made for each case, so no command or registration carries over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindow w;
        ShowAt(w, 60, 60, 300, 200);
        w.AddButton(5, "Press");
        const int s = Scale();
        LNativeView* view = w.GetControlHandle(5);
        ASSERT_NE(view, nullptr);
        view->setFrame(w.ConvertToCocoaRect(view, 20 * s, 20 * s, 100 * s, 24 * s));
        auto* button = w.GetButtonImpl(5);
        if (c.down != 0) button->setCommandDown(c.down);
        if (c.up != 0) button->setCommandUp(c.up);
        Pump(100);
        w.commands.clear();
        // The pointer moves inside the button, and mouse button 1 goes down.
        MovePointerTo(*view, 50, 12);
        Button(1, true);
        // When a down command is registered, it must arrive on the press alone. Otherwise the test
        // pumps for a fixed time to show that nothing came.
        if (c.down != 0) ASSERT_TRUE(WaitFor([&] { return !w.commands.empty(); }));
        else Pump(100);
        if (c.down != 0) EXPECT_EQ(w.commands, std::vector<int>{c.down}) << "the down command on press";
        else EXPECT_TRUE(w.commands.empty()) << "a press only refreshes the controls";
        // Dragging to y 120 leaves the 24-point-tall button before the release.
        if (!c.inside) MovePointerTo(*view, 50, 120);
        Pump(50);
        Button(1, false);
        // The wait's result is ignored. The pump that follows lets any extra command arrive before
        // the exact comparison.
        if (!c.sent.empty()) WaitFor([&] { return w.commands.size() >= c.sent.size(); });
        Pump(100);
        EXPECT_EQ(w.commands, c.sent);
        w.Close();
    }
}

// A disabled button sends nothing, by click or by direct call. An up command of -1 is kept only
// when a down command is registered.
TEST_F(ButtonCommandsTest, ADisabledButtonSendsNothingAndAnUnsetUpKeepsTheEarlierOne) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 300, 200);
    w.AddButton(5, "Press");
    const int s = Scale();
    LNativeView* view = w.GetControlHandle(5);
    view->setFrame(w.ConvertToCocoaRect(view, 20 * s, 20 * s, 100 * s, 24 * s));
    auto* button = w.GetButtonImpl(5);
    button->setCommandUp(7);
    // No down command is registered yet, so -1 leaves the up command at 7.
    button->setCommandUp(-1);
    EXPECT_EQ(button->getCommandId(&keyCmdCoolButtonCommandUp), 7) << "-1 without a down command changes nothing";
    button->setCommandDown(8);
    button->setCommandUp(-1);
    EXPECT_EQ(button->getCommandId(&keyCmdCoolButtonCommandUp), -1) << "with a down command -1 clears it";
    w.EnableControl(5, false);
    Pump(100);
    w.commands.clear();
    Click(*view, 50, 12);
    Pump(200);
    // Even direct calls to the click and command senders send nothing while the button is
    // disabled.
    button->handleClick();
    button->sendCommandDown();
    button->sendCommandUp();
    EXPECT_TRUE(w.commands.empty());
    w.Close();
}

// A help bezel alone does not make a help button; the help id is needed as well. Only a check
// button keeps the down look.
TEST_F(ButtonCommandsTest, HelpIsKnownByItsBezelAndItsId) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 300, 200);
    w.AddButton(6, "?");
    auto* button = w.GetButtonImpl(6);
    button->setTypeHelpButton();
    EXPECT_FALSE(button->isTypeHelpButton()) << "a help bezel without the id \"ahlp\"";
    button->setID(LCocoaButtonImpl::kHelpButtonID);
    EXPECT_TRUE(button->isTypeHelpButton());
    button->setTypeCheckButton();
    button->setDown(true);
    EXPECT_TRUE(button->isDown());
    button->setTypeCoolButton();
    EXPECT_FALSE(button->isDown()) << "only a check button shows the latched look";
    w.Close();
}

// A window that paints its own buttons, recording what it is asked.
class FakeContainer : public LCoolButtonContainer {
public:
    using LCoolButtonContainer::LCoolButtonContainer;
    // Records each painted id together with the paint context's bounds.
    void EvCoolButtonPaint(LPaintContext& context, int id) override {
        ids.push_back(id);
        bounds.push_back({context.GetLeft(), context.GetTop(), context.GetRight(), context.GetBottom()});
    }
    std::vector<int> ids;
    std::vector<RECT> bounds;
};

// The container paints a known button through its own paint call, in backing pixels with y
// mirrored. A container without a window and an unknown id both return false.
TEST_F(ButtonCommandsTest, ACustomDrawnButtonIsPaintedByItsContainerInPixels) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 300, 200);
    w.AddButton(5, "Painted");
    w.AddButton(6, "Nothing");
    const int s = Scale();
    LNativeView* view = w.GetControlHandle(5);
    view->setFrame(w.ConvertToCocoaRect(view, 20 * s, 20 * s, 100 * s, 24 * s));
    FakeContainer container(&w);
    FakeContainer invalid(nullptr);
    // A 10 x 10 RGBA buffer with 40 bytes per row backs the graphics context.
    std::vector<unsigned char> pixels(4 * 10 * 10);
    auto graphics = zephon::paint::GraphicsContext::CreateBitmap(pixels.data(), 10, 10, 40);
    ASSERT_NE(graphics, nullptr);
    // A container made without a window refuses, as does an unknown id (99).
    EXPECT_FALSE(invalid.EvCoolButtonCustomDraw(5, *graphics, zephon::paint::MakeRect(0, 0, 10, 10)));
    EXPECT_FALSE(container.EvCoolButtonCustomDraw(99, *graphics, zephon::paint::MakeRect(0, 0, 10, 10)));
    ASSERT_TRUE(container.EvCoolButtonCustomDraw(5, *graphics, zephon::paint::MakeRect(0, 0, 100, 24)));
    ASSERT_EQ(container.ids, std::vector<int>{5});
    // Backing pixels, y mirrored for the flipped button.
    EXPECT_EQ(container.bounds[0].left, 0);
    // The bounds are 100 x 24 points scaled to pixels, with y mirrored. At scale 2 they read left
    // 0, top -48, right 200, bottom 0.
    EXPECT_EQ(container.bounds[0].top, -24 * s);
    EXPECT_EQ(container.bounds[0].right, 100 * s);
    EXPECT_EQ(container.bounds[0].bottom, 0);
    // A depth of 0 means the container call restored every graphics state it saved.
    EXPECT_EQ(graphics->GetGStateDepth(), 0u);

    // Drawn by the container from then on; with no container, nothing.
    container.ids.clear();
    // The container is handed over. The next repaint, which is asynchronous, then calls the
    // container for button 5.
    w.GetButtonImpl(5)->handleCustomDrawWith(&container);
    EXPECT_TRUE(w.GetButtonImpl(5)->isCustomDraw());
    ASSERT_TRUE(WaitFor([&] { return !container.ids.empty(); }));
    EXPECT_EQ(container.ids[0], 5);
    // Given no container, the button is still marked custom draw.
    w.GetButtonImpl(6)->handleCustomDrawWith(nullptr);
    Pump(100);
    EXPECT_TRUE(w.GetButtonImpl(6)->isCustomDraw());
    w.Close();
}

}  // namespace
