// The up/down controls: the layout of field and arrows, stepping within the
// limits, what the integer and the double form answer, typing into the
// field, the commands passed to the parent, and the arrows' pixels.

#include <gtest/gtest.h>

#include <string>

#include "library/viewcontrols/view_up_down_double.h"
#include "library/viewcontrols/view_up_down_integer.h"
#include "tests/library/viewcontrols/numeric_locale.h"
#include "tests/mac/paint/canvas.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

using IntUpDown = LViewUpDownIntegerTemplate<Control>;
using DoubleUpDown = LViewUpDownDoubleTemplate<Control>;

// A 100 x 20 control at (20, 40) of the surface: the arrows are 14 wide.
template <class U>
struct UpDownHost : Hosted {
    // Id 9 is the id the window's commands carry in the tests below, as the pair (9, 0).
    UpDownHost() : upDown(surface.AddNewChildView<U>(9, Box(20, 40, 120, 60))) {}
    std::string Shown() {
        char text[kViewTextSize] = "";
        // The control answers its text through a message into a buffer of kViewTextSize
        // characters; the host returns it as a string.
        upDown.MessageSendGetString(kViewMsgGetText, text);
        return text;
    }
    // A click in the middle of an arrow, in surface coordinates.
    void ClickUp() { Click(20 + 93, 40 + 5); }
    // The arrows take x 86 to 100 of the control, so x 93 is their middle. The up arrow spans y 0
    // to 10 and the down arrow y 10 to 20, so y 5 and y 15 are their centres.
    void ClickDown() { Click(20 + 93, 40 + 15); }
    void Click(int x, int y) {
        // A click is a press and a release at the same point; the tests send both.
        surface.EventSendPosition(kViewEvLButtonDown, x, y);
        surface.EventSendPosition(kViewEvLButtonUp, x, y);
    }
    void Type(const std::string& keys) {
        // x 80 lies in the field (0 to 86), to the right of the short texts used here, so typed
        // characters are appended.
        Click(20 + 80, 40 + 10);  // into the field, after its text: it takes the focus
        // Casting through unsigned char keeps characters above 127 from being sign-extended into
        // LKey.
        for (char c : keys) surface.EventSendKey(kViewEvChar, LKey(static_cast<unsigned char>(c)));
    }
    Box ChildRect(int id) {
        Box box;
        // Children are asked by id: 3 is the field, 1 the up arrow and 2 the down arrow.
        upDown.MessageChildGetData(id, kViewMsgGetRect, box);
        return box;
    }
    U& upDown;
};

int GetInt(View& view, int msgId) {
    int value = 0;
    view.MessageSendGetInt(msgId, value);
    return value;
}

double GetDouble(View& view, int msgId) {
    double value = 0;
    // The message carries the address of value, and the handler writes the double through it.
    view.MessageHandler(LViewMessage(msgId, LViewPointerWord(&value), 0));
    return value;
}

}  // namespace

TEST(ViewUpDown, TheFieldAndTheArrowsShareTheControl) {
    UpDownHost<IntUpDown> host;
    // The field takes 100 - 14 = 86 of the width, and each arrow takes half of the 20-pixel
    // height.
    EXPECT_EQ(host.ChildRect(3), Box(0, 0, 86, 20));
    EXPECT_EQ(host.ChildRect(1), Box(86, 0, 100, 10));
    EXPECT_EQ(host.ChildRect(2), Box(86, 10, 100, 20));
    host.upDown.MessageSendSetData(kViewMsgSetRect, Box(20, 40, 220, 80));
    // At 200 x 40 the arrows become 28 wide (200 - 172) and 20 high, half of 40.
    EXPECT_EQ(host.ChildRect(1), Box(172, 0, 200, 20)) << "a new size lays them out again";
}

TEST(ViewUpDown, ClicksStepWithinTheLimits) {
    UpDownHost<IntUpDown> host;
    host.upDown.InitRangeSet(0, 10, 9);
    host.upDown.MessageSendSetInt(kViewMsgSetIntStep, 3);
    EXPECT_EQ(host.Shown(), "9");
    // 9 + 3 = 12 passes the maximum, so the value stops at 10. The second click also stays at 10.
    host.ClickUp();
    EXPECT_EQ(host.Shown(), "10");
    host.ClickUp();
    EXPECT_EQ(host.Shown(), "10");
    host.upDown.MessageSendSetInt(kViewMsgSetInt, 1);
    host.ClickDown();
    // 1 - 3 = -2 would fall below the minimum, so the value stops at 0.
    EXPECT_EQ(host.Shown(), "0");
    EXPECT_EQ(GetInt(host.upDown, kViewMsgGetInt), 0);
    // Each click reached the window once, as the up/down control's command.
    ASSERT_EQ(host.window.commands.size(), 3u);
    // The three clicks, including the one that left the value at 10, each produced the command (9,
    // 0).
    for (const auto& command : host.window.commands) EXPECT_EQ(command, std::make_pair(9, 0));

    host.upDown.InitRangeSet(INT_MIN, INT_MAX, INT_MAX - 1);
    host.upDown.MessageSendSetInt(kViewMsgSetIntStep, 100);
    host.ClickUp();
    // INT_MAX - 1 + 100 cannot be held in an int. The step still ends exactly at the maximum.
    EXPECT_EQ(GetInt(host.upDown, kViewMsgGetInt), INT_MAX) << "no overflow";
}

TEST(ViewUpDown, ADisabledControlOnlyPassesCommandsOn) {
    UpDownHost<IntUpDown> host;
    host.upDown.InitRangeSet(0, 10, 5);
    host.upDown.MessageSendSetBool(kViewMsgSetEnabled, false);
    host.ClickUp();
    // The command goes straight to the control with the up arrow's id, 1. The value still stays at
    // 5.
    host.upDown.Command(1, 0);
    EXPECT_EQ(host.upDown.GetValue(), 5);
    EXPECT_EQ(host.Shown(), "5");
    EXPECT_EQ(host.window.commands.size(), 2u) << "the button reports while disabled; so does the command";
}

TEST(ViewUpDown, TheIntegerFormLimitsItsAnswer) {
    UpDownHost<IntUpDown> host;
    host.upDown.MessageSendSetInt(kViewMsgSetIntMaximum, 100);
    host.upDown.MessageSendSetInt(kViewMsgSetIntMinimum, 0);
    host.upDown.MessageSendSetInt(kViewMsgSetInt, 500);
    EXPECT_EQ(host.upDown.GetValue(), 500) << "a set value is taken as it is";
    // GetValue keeps 500, but kViewMsgGetInt answers it clamped to the maximum of 100. The
    // unlimited message answers the raw 500.
    EXPECT_EQ(GetInt(host.upDown, kViewMsgGetInt), 100);
    EXPECT_EQ(GetInt(host.upDown, kViewMsgUpDownGetIntUnlimited), 500);
    EXPECT_EQ(GetInt(host.upDown, kViewMsgUpDownGetIntMaximum), 100);
    EXPECT_EQ(GetInt(host.upDown, kViewMsgUpDownGetIntMinimum), 0);
    host.upDown.MessageSendSetString(kViewMsgSetText, "1.5");
    EXPECT_EQ(host.Shown(), "1.5");
    // "1.5" is taken as text but is not a whole number, so the integer answer is 0.
    EXPECT_EQ(GetInt(host.upDown, kViewMsgGetInt), 0) << "not a whole number";
    EXPECT_EQ(host.upDown.GetValue(), 500) << "the text message leaves the value";
    host.upDown.MessageSendSetString(kViewMsgSetText, "x");
    // A text that is not a number is refused, and "1.5" stays shown.
    EXPECT_EQ(host.Shown(), "1.5");
}

TEST(ViewUpDown, TypingSetsTheValueAndReportsEachCharacter) {
    NumericLocale c("C");
    UpDownHost<IntUpDown> host;
    host.upDown.MessageSendSetString(kViewMsgSetText, "");
    // The commands from emptying the field are dropped, so only the typing is counted.
    host.window.commands.clear();
    host.Type("4a2");
    EXPECT_EQ(host.Shown(), "42");
    EXPECT_EQ(host.upDown.GetValue(), 42);
    EXPECT_EQ(host.window.commands.size(), 2u) << "the refused letter is not reported";
    for (const auto& command : host.window.commands) EXPECT_EQ(command, std::make_pair(9, 0));
}

TEST(ViewUpDown, TheDoubleFormAnswersItsValueFieldUnlimited) {
    struct Case {
        const char* locale;
        const char* shown;
        const char* typed;
    };
    // The C locale and a German locale differ only in the decimal separator. Two decimals are
    // shown, and a typed '1' is appended after them.
    const Case cases[] = {{"C", "2.50", "2.501"}, {"de_DE.UTF-8", "2,50", "2,501"}};
    for (const Case& c : cases) {
        NumericLocale locale(c.locale);
        // A locale the system cannot set is skipped instead of failing the test.
        if (!locale.ok) continue;
        UpDownHost<DoubleUpDown> host;
        host.upDown.MessageSendSetDouble(kViewMsgSetDoubleMaximum, 1.0);
        host.upDown.MessageSendSetDouble(kViewMsgSetDoubleMinimum, 0.0);
        host.upDown.MessageSendSetDouble(kViewMsgSetDouble, 2.5);
        // 2.5 lies above the maximum of 1.0, yet it is shown as set.
        EXPECT_EQ(host.Shown(), c.shown) << c.locale;
        host.Type("1");
        EXPECT_EQ(host.Shown(), c.typed) << c.locale;
        // The typed text gives 2.501 as the answer, even though it is above the maximum.
        EXPECT_DOUBLE_EQ(GetDouble(host.upDown, kViewMsgGetDouble), 2.501) << c.locale;
        EXPECT_DOUBLE_EQ(GetDouble(host.upDown, kViewMsgUpDownGetDoubleMaximum), 1.0);
        host.ClickDown();
        // 2.501 - 1 = 1.501 stays above the minimum of 0, so the full step is taken.
        EXPECT_DOUBLE_EQ(GetDouble(host.upDown, kViewMsgGetDouble), 1.501) << "one step, above the minimum";
        host.upDown.MessageSendSetDouble(kViewMsgUpDownSetDoubleStep, 5.0);
        host.ClickDown();
        // 1.501 - 5 = -3.499 would pass the minimum, so the step stops at 0.
        EXPECT_DOUBLE_EQ(GetDouble(host.upDown, kViewMsgGetDouble), 0.0) << "a step stops at the limit";
    }
}

TEST(ViewUpDown, TheFocusGoesOnToTheField) {
    UpDownHost<IntUpDown> host;
    host.upDown.InitRangeSet(0, 100, 12);
    host.surface.KeyboardFocusSet(host.upDown.GetViewHandle(), true);
    // Focus given to the control's own view is handed on to its field.
    EXPECT_EQ(host.surface.GetKeyboardFocus(), host.upDown.GetFieldHandle());
    host.upDown.MessageSendSet(kViewMsgFocusByKeyboard);
    host.surface.EventSendKey(kViewEvChar, LKey('7'));
    // "12" is selected when focus arrives by keyboard, so '7' replaces it instead of giving "127".
    EXPECT_EQ(host.Shown(), "7") << "by keyboard the field's text is selected, and typing replaces it";
}

TEST(ViewUpDown, TheTipGoesToTheField) {
    UpDownHost<IntUpDown> host;
    host.upDown.MessageSendSetString(kViewMsgSetTooltip, "Frequency");
    char tip[kViewTextSize] = "";
    // The tip is read from child 3, the field, not from the control.
    host.upDown.MessageChildGetString(3, kViewMsgGetTooltip, tip);
    EXPECT_STREQ(tip, "Frequency");
}

TEST(ViewUpDown, TheArrowsPointTheirWayInTheMainColourOfTheirState) {
    for (const bool enabled : {true, false}) {
        UpDownHost<IntUpDown> host;
        host.upDown.MessageSendSetBool(kViewMsgSetEnabled, enabled);
        // The 140 x 80 canvas covers the control, which lies at (20, 40) to (120, 60) of the
        // surface.
        paint_test::Canvas canvas(140, 80);
        canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, 140, 80));
        host.upDown.Paint(canvas.ctx());
        const LGuiColor main = enabled ? LGuiColor(LViewColorThemeControlMain())
                                       : LGuiColor(LViewColorThemeControlMainDisabled());
        // The ink is the theme's main colour for the state, fully opaque, compared exactly per
        // pixel.
        const paint_test::Pixel ink{main.GetRed(), main.GetGreen(), main.GetBlue(), 255};
        // The width of the triangle in a row of the buttons (x 106 to 120), off
        // the frame and the separating line.
        auto width = [&](int y) {
            int n = 0;
            // x 108 to 117 stays inside the buttons' 106 to 120, clear of their edges.
            for (int x = 108; x < 118; ++x) n += canvas.At(x, y) == ink;
            return n;
        };
        // Up button: centre y 45, q 3.5: apex at 43, base at 46 (pixel
        // centres half a pixel further), so it widens downward.
        EXPECT_GT(width(44), 0) << "enabled " << enabled;
        // The up arrow widens downward, so row 45 holds more ink than row 44.
        EXPECT_GT(width(45), width(44)) << "up arrow, enabled " << enabled;
        // Down button: centre y 55: base at 53, apex at 56.
        EXPECT_GT(width(55), 0) << "enabled " << enabled;
        // The down arrow narrows downward, so row 54 holds more ink than row 55.
        EXPECT_GT(width(54), width(55)) << "down arrow, enabled " << enabled;
    }
}

}  // namespace view_test
