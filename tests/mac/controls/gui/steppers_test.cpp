// Number inputs with arrows and date pickers in real windows, driven through
// the X server: the ids of the input and its arrows, the range check when
// editing ends, the Up and Down keys, clicks on the arrows with their
// commands and repeats, the dark stepper's hover and press, and the date
// picker's reports.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/cocoa_text_input_impl.h"
#include "mac/controls/steppers/cocoa_date_time_impl.h"
#include "mac/controls/steppers/cocoa_input_up_down_impl.h"
#include "mac/controls/steppers/cocoa_stepper_impl.h"
#include "mac/controls/steppers/up_down_dark.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/native_window.h"
#include "test_window.h"

namespace {

// The number input is created with kUpDownId only, and the first test checks that its text input
// takes the next id, so these two values must stay one apart.
constexpr int kUpDownId = 40;
constexpr int kInputId = 41;
constexpr int kOtherInputId = 60;
// Registered on the text input with keyCmdTextChanged in two tests and counted apart from
// kInputId, which shows the change command and the input's id are separate sends.
constexpr int kTextChangedCommand = 77;
// The date tests expect kDateCommand to be sent and expect kDateId never to be sent.
constexpr int kDateId = 90;
constexpr int kDateCommand = 91;

// Counts the number input's callbacks so tests can compare totals, for example three changes after
// the three value setters.
class Listener : public LDecimalInputControlNotify {
public:
    void EvEnter() override { ++enters; }
    void EvValueChanged() override { ++changes; }
    int enters = 0;
    int changes = 0;
};

class SteppersTest : public GuiTest {
protected:
    void TearDown() override {
        // The handle check skips Close for a window that was never created or is already closed.
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    // A number input from 0 to 10 with two decimals, and a plain input to
    // move the focus to.
    LCocoaInputUpDownImpl* Open() {
        // The window is shown before the controls are added, and every position below is in points
        // inside its client area.
        ShowAt(w, 60, 60, 400, 300);
        w.AddInputUpDown(kUpDownId, 20, 20, 120, 22);
        w.AddInput(kOtherInputId, LInputFlags(), 20, 80, 120);
        LCocoaInputUpDownImpl* upDown = w.GetInputUpDownImpl(kUpDownId);
        // A range of 0 to 10 with two decimals is what makes the tip read "between 0.00 and 10.00"
        // in the range tests.
        upDown->setMin(0);
        upDown->setMax(10);
        upDown->setStep(1);
        upDown->setFormatDouble(2);
        Pump(100);
        // Setup may record commands, so the list is cleared and each test counts only what it
        // triggers.
        w.commands.clear();
        return upDown;
    }
    // Counts how often an id was recorded, ignoring the order of the sends.
    size_t Count(int id) const { return size_t(std::count(w.commands.begin(), w.commands.end(), id)); }
    static void TypeText(const char* text) {
        // Each character is typed as one key press, and the period goes through its named keysym.
        for (const char* c = text; *c != 0; ++c) Type(*c == '.' ? GDK_KEY_period : unsigned(*c));
        Pump(50);
    }
    void FocusInput() {
        LNativeView* input = w.GetControlHandle(kInputId);
        ASSERT_NE(input, nullptr);
        Click(*input, 30, 10);
        // Waiting for the first responder makes sure later keys reach the number input and not the
        // window.
        ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->firstResponder() == input; }));
        Pump(50);
    }
    // Moving the focus to the other input ends editing of the number input, which is when its
    // range check runs.
    void LeaveInput() {
        LNativeView* other = w.GetControlHandle(kOtherInputId);
        Click(*other, 30, 10);
        ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->firstResponder() == other; }));
        Pump(50);
    }
    // Replaces the input's text as the user types it.
    void Enter(const char* text) {
        FocusInput();
        // Control+A selects everything and Delete clears it, so the typed text replaces the old
        // text instead of being appended.
        Type('a', {GDK_KEY_Control_L});
        Type(GDK_KEY_Delete);
        TypeText(text);
        // Waits until the text matches exactly, so a key the input has not yet handled cannot leak
        // into the next step.
        ASSERT_TRUE(WaitFor([&] { return InputText() == text; })) << InputText();
        Pump(50);
    }
    // The cast yields null when there is no panel or the panel is of another type, and TipShown
    // treats both cases as hidden.
    LCocoaTooltipImpl* Tip() { return dynamic_cast<LCocoaTooltipImpl*>(w.GetBubbleTip().panel.get()); }
    bool TipShown() {
        LCocoaTooltipImpl* tip = Tip();
        return tip != nullptr && tip->isVisible();
    }
    std::string InputText() { return w.GetInputImpl(kInputId)->text(); }

    // Records every command id the window receives in commands, in order of arrival, and the date
    // tests also read its enables counter.
    RecordingWindow w;
};

TEST_F(SteppersTest, TheViewTakesTheIdAndItsInputTheNextAndBothAreFoundByIt) {
    LCocoaInputUpDownImpl* upDown = Open();
    EXPECT_EQ(upDown->tag(), kUpDownId);
    EXPECT_EQ(upDown->textField()->tag(), kInputId);
    EXPECT_EQ(w.GetInputImpl(kInputId), upDown->textField());
    EXPECT_EQ(w.GetControlHandle(kUpDownId), upDown);
    // kInputId belongs to a plain text input, so looking it up as a number input gives null.
    EXPECT_EQ(w.GetInputUpDownImpl(kInputId), nullptr) << "another kind";
    // The arrows sit 3 points right of the input, centred in the height.
    const LNativeRect input = upDown->textField()->frame(), arrows = upDown->stepper()->frame();
    // Worked number: the 120-point view loses the 3-point gap and the arrows' fit width, and the
    // rest is the input's width.
    EXPECT_DOUBLE_EQ(input.size.width, 120 - 3 - LCocoaStepperImpl::kFitWidth);
    EXPECT_DOUBLE_EQ(arrows.origin.x, input.size.width + 3);
    // Centring example: in the 22-point-high view the arrows start half of (22 minus their fit
    // height) from the top.
    EXPECT_DOUBLE_EQ(arrows.origin.y, (22 - LCocoaStepperImpl::kFitHeight) / 2);
    // Inside the number input the arrows stop at the limits, although a bare stepper wraps by
    // default, as a later test shows.
    EXPECT_FALSE(upDown->stepper()->valueWraps());
}

TEST_F(SteppersTest, SettingTheValueSendsTheInputsIdAndMovesTheArrows) {
    LCocoaInputUpDownImpl* upDown = Open();
    Listener listener;
    upDown->setNotify(&listener);
    upDown->setValue(2.5);
    // The text drops trailing zeros ("2.5", not "2.50"), while the range tip shows both decimals.
    EXPECT_EQ(InputText(), "2.5");
    EXPECT_DOUBLE_EQ(upDown->value(), 2.5);
    EXPECT_DOUBLE_EQ(upDown->stepper()->doubleValue(), 2.5);
    EXPECT_EQ(Count(kInputId), 1u);
    EXPECT_EQ(Count(kUpDownId), 0u) << "the view's own id is never sent";
    // setTextFieldValue changes only the text and setStepperValue changes only the arrows, which
    // lets the text and arrows hold different values.
    upDown->setTextFieldValue(4);
    EXPECT_DOUBLE_EQ(upDown->stepper()->doubleValue(), 2.5) << "the arrows stay";
    upDown->setStepperValue(6);
    EXPECT_EQ(InputText(), "4");
    // Across the three setters the input's id was sent twice, but the listener heard a change from
    // each setter.
    EXPECT_EQ(Count(kInputId), 2u);
    EXPECT_EQ(listener.changes, 3);
}

TEST_F(SteppersTest, AnEntryAboveTheRangeIsNamedInTheTipAndKept) {
    Open();
    // 12 is above the maximum of 10, and the check runs only once the focus leaves the input.
    Enter("12");
    LeaveInput();
    ASSERT_TRUE(WaitFor([&] { return TipShown(); }));
    EXPECT_EQ(Tip()->text(), "Please input a number between 0.00 and 10.00");
    // The out-of-range text is left as typed and is not clamped.
    EXPECT_EQ(InputText(), "12");
}

TEST_F(SteppersTest, AnEntryEqualToTheMaximumWithinTheToleranceIsClampedWithoutATip) {
    LCocoaInputUpDownImpl* upDown = Open();
    upDown->textField()->setCommandId(kTextChangedCommand, &keyCmdTextChanged);
    Enter("10.00000001");
    // Clearing after typing keeps only the commands that ending the edit produces.
    w.commands.clear();
    LeaveInput();
    // 10.00000001 is above 10 only by a tiny amount, so the input takes 10 as its value and shows
    // it as "10" with no tip.
    ASSERT_TRUE(WaitFor([&] { return InputText() == "10"; })) << InputText();
    EXPECT_FALSE(TipShown());
    EXPECT_DOUBLE_EQ(upDown->value(), 10);
    // The input's own end-of-editing command, then the clamped value's.
    EXPECT_EQ(Count(kInputId), 2u);
    EXPECT_EQ(Count(kTextChangedCommand), 1u) << "and the change reported";
}

TEST_F(SteppersTest, UpAtTheMaximumGoesAboveItUntilEditingEnds) {
    LCocoaInputUpDownImpl* upDown = Open();
    upDown->setValue(10);
    FocusInput();
    w.commands.clear();
    // The Up key is not limited by the maximum while editing, so 10 becomes 11.
    Type(GDK_KEY_Up);
    ASSERT_TRUE(WaitFor([&] { return InputText() == "11"; })) << InputText();
    EXPECT_EQ(Count(kInputId), 1u);
    Type(GDK_KEY_Down);
    Type(GDK_KEY_Down);
    // Two Downs from 11 pass back through the range to 9, and two Ups return to 11, which is out
    // of range again.
    ASSERT_TRUE(WaitFor([&] { return InputText() == "9"; })) << InputText();
    Type(GDK_KEY_Up);
    Type(GDK_KEY_Up);
    ASSERT_TRUE(WaitFor([&] { return InputText() == "11"; })) << InputText();
    LeaveInput();
    // Only ending the edit brings up the range tip for the 11 left in the input.
    ASSERT_TRUE(WaitFor([&] { return TipShown(); }));
    EXPECT_EQ(Tip()->text(), "Please input a number between 0.00 and 10.00");
}

TEST_F(SteppersTest, ReturnGoesToTheListenerAndWithoutOneOnToTheWindow) {
    LCocoaInputUpDownImpl* upDown = Open();
    FocusInput();
    // Builds a Return key-down by hand and passes it straight to performKeyEquivalent, without
    // going through the X server.
    LNativeEvent event;
    event.type = zephon::ui::EventType::kKeyDown;
    event.keyval = GDK_KEY_Return;
    event.hardwareKeycode = 36;  // the Return key's X key code
    // With no listener the key is not consumed, so the window goes on to handle it.
    EXPECT_FALSE(upDown->performKeyEquivalent(event)) << "no listener: not consumed";
    Listener listener;
    upDown->setNotify(&listener);
    EXPECT_TRUE(upDown->performKeyEquivalent(event));
    EXPECT_EQ(listener.enters, 1);
    LeaveInput();
    // After the focus leaves the input, Return is no longer consumed and EvEnter is not called
    // again.
    EXPECT_FALSE(upDown->performKeyEquivalent(event)) << "only while the input is edited";
    EXPECT_EQ(listener.enters, 1);
}

TEST_F(SteppersTest, AnArrowClickFocusesTheInputStepsAndSendsItsIdThenItsChangeCommand) {
    LCocoaInputUpDownImpl* upDown = Open();
    upDown->textField()->setCommandId(kTextChangedCommand, &keyCmdTextChanged);
    upDown->setValue(3);
    w.commands.clear();
    LCocoaStepperImpl* arrows = upDown->stepper();
    const LNativeRect f = arrows->frame();
    // A quarter of the height down lies in the upper half, which holds the up arrow, and three
    // quarters down lies in the lower half, which holds the down arrow.
    Click(*arrows, f.size.width / 2, f.size.height / 4);
    ASSERT_TRUE(WaitFor([&] { return InputText() == "4"; })) << InputText();
    EXPECT_EQ(w.GetPlatformWindow()->firstResponder(), upDown->textField());
    // The input's id must come before the change command.
    ASSERT_GE(w.commands.size(), 2u);
    EXPECT_EQ(w.commands[0], kInputId);
    EXPECT_EQ(w.commands[1], kTextChangedCommand);
    EXPECT_TRUE(upDown->textField()->isChanged());
    Click(*arrows, f.size.width / 2, f.size.height * 3 / 4);
    Click(*arrows, f.size.width / 2, f.size.height * 3 / 4);
    // Two down clicks from 4 give 2.
    ASSERT_TRUE(WaitFor([&] { return InputText() == "2"; })) << InputText();
    // At the minimum the arrows stop: they do not wrap.
    for (int i = 0; i < 3; ++i) Click(*arrows, f.size.width / 2, f.size.height * 3 / 4);
    ASSERT_TRUE(WaitFor([&] { return InputText() == "0"; })) << InputText();
    // The extra pump catches any late step before the text is checked again.
    Pump(100);
    EXPECT_EQ(InputText(), "0");
}

TEST_F(SteppersTest, HoldingAnArrowRepeatsUntilReleased) {
    LCocoaInputUpDownImpl* upDown = Open();
    // Raising the maximum keeps the held arrow from stopping at 10 before three steps have been
    // counted.
    upDown->setMax(1000);
    LCocoaStepperImpl* arrows = upDown->stepper();
    const LNativeRect f = arrows->frame();
    MovePointerTo(*arrows, f.size.width / 2, f.size.height / 4);
    Button(1, true);
    // The wait allows up to 3000 ms for the repeat to add at least three steps while the button
    // stays down.
    ASSERT_TRUE(WaitFor([&] { return upDown->value() >= 3; }, 3000)) << upDown->value();
    Button(1, false);
    // A step already pending at release may still land, so the value is read only after this pump,
    // and the next 400 ms must leave it unchanged.
    Pump(100);
    const double held = upDown->value();
    Pump(400);
    EXPECT_DOUBLE_EQ(upDown->value(), held) << "no step after the release";
}

TEST_F(SteppersTest, TheStepperWrapsOrStopsAtItsLimits) {
    Open();
    // A stepper made on its own, outside any number input, shows the platform defaults checked
    // below.
    auto stepper = std::make_shared<LCocoaStepperImpl>(LMakeRect(200, 20, 15, 23));
    w.GetWindowHandle()->addSubview(stepper);
    int actions = 0;
    stepper->setAction([&] { ++actions; });
    EXPECT_DOUBLE_EQ(stepper->maxValue(), 59) << "the platform's default range";
    EXPECT_TRUE(stepper->valueWraps());
    struct Case {
        bool wraps;
        double start;
        int direction;
        double want;
    };
    // Each case is wrap setting, start, direction, result: with wrapping 59 up gives 0 and 0 down
    // gives 59; without it both stay put; 58.5 up is capped at 59 rather than becoming 59.5; and
    // 30 up is an ordinary step to 31.
    const Case cases[] = {
        {true, 59, +1, 0}, {true, 0, -1, 59}, {false, 59, +1, 59}, {false, 0, -1, 0}, {false, 58.5, +1, 59},
        {true, 30, +1, 31},
    };
    for (const Case& c : cases) {
        stepper->setValueWraps(c.wraps);
        stepper->setDoubleValue(c.start);
        c.direction > 0 ? stepper->stepUp() : stepper->stepDown();
        EXPECT_DOUBLE_EQ(stepper->doubleValue(), c.want) << c.start << (c.wraps ? " wrapping" : "");
    }
    EXPECT_EQ(actions, 6) << "every step runs the action, also at a limit";
    // 100 lies past the default maximum, so setting it gives 59.
    stepper->setDoubleValue(100);
    EXPECT_DOUBLE_EQ(stepper->doubleValue(), 59) << "a set value stays in the range";
}

TEST_F(SteppersTest, DisablingTheInputDisablesTheArrowsWhichThenTakeNoClick) {
    LCocoaInputUpDownImpl* upDown = Open();
    upDown->setValue(5);
    // Disabling the number input also disables its arrows.
    upDown->setEnabled(false);
    EXPECT_FALSE(upDown->isEnabled());
    EXPECT_FALSE(upDown->stepper()->isEnabled());
    w.commands.clear();
    const LNativeRect f = upDown->stepper()->frame();
    // The click on the up half changes nothing and records no command.
    Click(*upDown->stepper(), f.size.width / 2, f.size.height / 4);
    Pump(150);
    EXPECT_EQ(InputText(), "5");
    EXPECT_TRUE(w.commands.empty());
    upDown->setEnabled(true);
    EXPECT_TRUE(upDown->stepper()->isEnabled());
}

TEST_F(SteppersTest, InTheDarkThemeTheHalfUnderThePointerIsHotAndTheOnePressedClicked) {
    LCocoaInputUpDownImpl* upDown = Open();
    auto* content = dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle());
    ASSERT_NE(content, nullptr);
    // The content view gets a dark background before the dark theme is turned on for the number
    // input.
    content->setHasDarkBackground(true);
    upDown->enableDarkTheme(true);
    LCocoaStepperImpl* arrows = upDown->stepper();
    ASSERT_TRUE(arrows->isDarkThemeEnabled());
    ASSERT_TRUE(upDown->textField()->isDarkThemeEnabled());
    // The dark painter holds the hot and clicked state of each half, and it exists only while the
    // dark theme is on.
    LUpDownDark* painter = arrows->darkPainter();
    ASSERT_NE(painter, nullptr);
    const LNativeRect f = arrows->frame();
    MovePointerTo(*arrows, f.size.width / 2, f.size.height * 3 / 4);
    ASSERT_TRUE(WaitFor([&] { return painter->IsDownHot(); }));
    EXPECT_FALSE(painter->IsUpHot());
    MovePointerTo(*arrows, f.size.width / 2, f.size.height / 4);
    ASSERT_TRUE(WaitFor([&] { return painter->IsUpHot(); }));
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return painter->IsUpClicked(); }));
    // While a half is pressed it counts as clicked and not as hot.
    EXPECT_FALSE(painter->IsUpHot());
    // The pressed look shows the darker top of the up half.
    Pump(100);
    Button(1, false);
    // After release the pointer is still over the up half, so that half turns hot again.
    ASSERT_TRUE(WaitFor([&] { return !painter->IsUpClicked() && painter->IsUpHot(); }));
    MovePointerTo(*w.GetControlHandle(kOtherInputId), 10, 10);
    ASSERT_TRUE(WaitFor([&] { return !painter->IsUpHot() && !painter->IsDownHot(); }));
    // On the screen: each half runs from a lighter top to a darker bottom.
    Pump(300);
    // x sits 3.5 points in from the left edge, and s scales the 23-point height of the design to
    // the actual frame height.
    const double x = 3.5, s = f.size.height / 23;
    // Compares the red channel near the top and near the bottom of each half, with a margin of
    // more than 10.
    EXPECT_GT(ViewPixel(*arrows, x, 2.5 * s).r, ViewPixel(*arrows, x, 10 * s).r + 10);
    EXPECT_GT(ViewPixel(*arrows, x, 12.5 * s).r, ViewPixel(*arrows, x, 21 * s).r + 10);
    upDown->enableDarkTheme(false);
    EXPECT_FALSE(arrows->isDarkThemeEnabled());
    EXPECT_FALSE(upDown->textField()->isDarkThemeEnabled());
    // Turning the theme off removes the painter.
    EXPECT_EQ(arrows->darkPainter(), nullptr);
}

TEST_F(SteppersTest, OutsideTheThemeTheArrowsAreDrawnLightAndThePressedHalfDarkens) {
    LCocoaInputUpDownImpl* upDown = Open();
    LCocoaStepperImpl* arrows = upDown->stepper();
    ASSERT_FALSE(arrows->isDarkThemeEnabled());
    const LNativeRect f = arrows->frame();
    Pump(100);
    // The up arrow's middle, the body beside it, and the down half.
    EXPECT_LT(ViewPixel(*arrows, f.size.width / 2, 7).r, 120);
    EXPECT_GT(ViewPixel(*arrows, 3.5, 4).r, 230);
    EXPECT_GT(ViewPixel(*arrows, 3.5, 17).r, 230);
    MovePointerTo(*arrows, f.size.width / 2, f.size.height * 3 / 4);
    Button(1, true);
    // Polling the screen at scale 2 leaves the window little time to paint.
    Pump(300);
    // Pressing the down half darkens the point at y 17 into the range 181 to 214.
    ASSERT_TRUE(WaitFor([&] {
        const int g = ViewPixel(*arrows, 3.5, 17).r;
        return g > 180 && g < 215;
    })) << ViewPixel(*arrows, 3.5, 17).r;
    EXPECT_GT(ViewPixel(*arrows, 3.5, 4).r, 230) << "the other half stays";
    Button(1, false);
    Pump(300);
    // After release the lower half returns to the light body colour.
    ASSERT_TRUE(WaitFor([&] { return ViewPixel(*arrows, 3.5, 17).r > 230; }));
}

// ---- Date pickers -----------------------------------------------------------

class DatePickerTest : public SteppersTest {
protected:
    LCocoaDateTimeImpl* OpenPicker() {
        ShowAt(w, 60, 60, 600, 200);
        // The picker spans 560 of the window's 600 points so every field is laid out.
        w.AddDateTime(kDateId, 10, 20, 560, 30);
        LCocoaDateTimeImpl* picker = w.GetDateTimeImpl(kDateId);
        Pump(100);
        w.commands.clear();
        return picker;
    }
    // Each field is assumed to be a GtkSpinButton, looked up through the platform picker so tests
    // can focus it and read it directly.
    static GtkSpinButton* Spin(LCocoaDateTimeImpl* picker, zephon::ui::DatePicker::Field field) {
        return GTK_SPIN_BUTTON(picker->platformPicker().FieldNative(field));
    }
};

TEST_F(DatePickerTest, AUsersChangeOfTheDateSendsItsCommand) {
    LCocoaDateTimeImpl* picker = OpenPicker();
    picker->setCommandId(kDateCommand, &keyCmdDTPChanged);
    // A date set by the program sends no command, so only the user's step below is counted.
    picker->setDateTime(LDateTimeTimeFromFields({2026, 3, 14, 12, 0, 0}));
    EXPECT_TRUE(w.commands.empty()) << "a date set by the program is not reported";
    // The user steps the day up with the spin button's own arrow.
    GtkSpinButton* day = Spin(picker, zephon::ui::DatePicker::kDay);
    gtk_widget_grab_focus(GTK_WIDGET(day));
    Pump(50);
    Type(GDK_KEY_Up);
    // Up on the focused day field moves 14 to 15, and the test waits for both reports.
    ASSERT_TRUE(WaitFor([&] { return Count(kDateCommand) >= 2; }));
    EXPECT_EQ(Count(kDateCommand), 2u) << "the check of the date and the action";
    EXPECT_EQ(Count(kDateId), 0u) << "never the control's id";
    EXPECT_EQ(LDateTimeFieldsFromTime(picker->dateValue()).day, 15);
}

TEST_F(DatePickerTest, WithoutARegisteredCommandAChangeSendsNothing) {
    LCocoaDateTimeImpl* picker = OpenPicker();
    GtkSpinButton* minute = Spin(picker, zephon::ui::DatePicker::kMinute);
    gtk_widget_grab_focus(GTK_WIDGET(minute));
    Pump(50);
    // Without a registered command there is nothing to wait for, so the rise in the window's
    // enables counter shows that the change was handled.
    const int before = w.enables;
    Type(GDK_KEY_Up);
    ASSERT_TRUE(WaitFor([&] { return w.enables > before; }));
    EXPECT_TRUE(w.commands.empty());
}

TEST_F(DatePickerTest, AMonthTooShortForTheDayTakesItsLastDay) {
    LCocoaDateTimeImpl* picker = OpenPicker();
    // The date starts on January 31 at 8:30.
    picker->setDateTime(LDateTimeTimeFromFields({2026, 1, 31, 8, 30, 0}));
    GtkSpinButton* month = Spin(picker, zephon::ui::DatePicker::kMonth);
    gtk_widget_grab_focus(GTK_WIDGET(month));
    Pump(50);
    // Up on the month gives February, which in 2026 has 28 days, so the day becomes 28.
    Type(GDK_KEY_Up);
    ASSERT_TRUE(WaitFor([&] { return LDateTimeFieldsFromTime(picker->dateValue()).month == 2; }));
    const zephon::ui::DateFields f = LDateTimeFieldsFromTime(picker->dateValue());
    EXPECT_EQ(f.day, 28);
    // The day spin button shows the same corrected day, and the time of day is kept.
    EXPECT_EQ(gtk_spin_button_get_value_as_int(Spin(picker, zephon::ui::DatePicker::kDay)), 28);
    EXPECT_EQ(f.hour, 8);
    EXPECT_EQ(f.minute, 30);
}

TEST_F(DatePickerTest, ADisabledPickerTakesNoFocusOnAClick) {
    LCocoaDateTimeImpl* picker = OpenPicker();
    picker->setEnabled(false);
    EXPECT_FALSE(picker->isEnabled());
    // A disabled picker refuses to become first responder, so the click on its year field leaves
    // the focus where it was.
    EXPECT_FALSE(picker->acceptsFirstResponder());
    ClickWidgetCentre(Spin(picker, zephon::ui::DatePicker::kYear));
    Pump(150);
    EXPECT_NE(w.GetPlatformWindow()->firstResponder(), picker);
    EXPECT_FALSE(gtk_widget_has_focus(GTK_WIDGET(Spin(picker, zephon::ui::DatePicker::kYear))));
}

}  // namespace
