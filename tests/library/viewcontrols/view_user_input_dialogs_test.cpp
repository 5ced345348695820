// The value and text input dialogs over the fake native dialogs: what typing
// into the field and moving the slider do to the value, the range check of
// the no-clamp forms at OK with its bubble tip, the error format, and the
// text dialogs' answers.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/viewcontrols/view_user_text_input_no_empty_dialog.h"
#include "library/viewcontrols/view_user_value_input_no_clamp_dialog.h"
#include "tests/library/viewcontrols/numeric_locale.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

using IntDialog = LViewUserValueInputDialogTemplate<Control, int>;
using DoubleDialog = LViewUserValueInputDialogTemplate<Control, double>;
using IntNoClampDialog = LViewUserValueInputNoClampDialogTemplate<Control, int>;
using DoubleNoClampDialog = LViewUserValueInputNoClampDialogTemplate<Control, double>;
using TextDialog = LViewUserTextInputDialog<Control>;
using NoEmptyDialog = LViewUserTextInputNoEmptyDialog<Control>;

struct DuringRun {
    // The hook is static on Dialog and runs while the dialog is open. The destructor clears it so
    // later dialogs in the same test binary do not run a stale step.
    explicit DuringRun(std::function<void(Dialog&)> step) { Dialog::duringRun = std::move(step); }
    ~DuringRun() { Dialog::duringRun = nullptr; }
};

// This is the key code the tests send to confirm the dialog, as OK.
constexpr unsigned kReturn = 0x24000000;
// Select-all is the command modifier with 'A'.
constexpr unsigned kSelectAll = LKey::kCommand | 'A';

// Keys as the focused view receives them: the field's text selected, then
// the characters typed over it.
void TypeOver(Container& dialog, const std::string& text) {
    // Selecting first makes the typed characters replace the field's text instead of adding to it.
    dialog.EventSendKey(kViewEvKeyDown, LKey(kSelectAll));
    for (char c : text) dialog.EventSendKey(kViewEvChar, LKey(static_cast<unsigned char>(c)));
}

std::string FieldText(Container& dialog) {
    char text[kViewTextSize] = "";
    // Child 111 is the up/down's field, 112 the slider and 101 the label.
    dialog.MessageChildGetString(111, kViewMsgGetText, text);
    return text;
}

}  // namespace

TEST(ViewUserValueInputDialog, TheClampingFormReplacesAnOutOfRangeValueAtOnce) {
    NumericLocale c("C");
    DoubleDialog dialog(0.01f, 20.0, 1.0, "Bandwidth:", "Set Bandwidth");
    std::string shown;
    double slider = 0;
    DuringRun run([&](Dialog& window) {
        EXPECT_EQ(window.caption, "Set Bandwidth");
        // 25 passes the maximum of 20. The clamping form rewrites the field to "20.00" and moves
        // the slider to 20 before OK.
        TypeOver(dialog, "25");
        shown = FieldText(dialog);
        slider = dialog.PSGetPositionDouble(112);
        // Return confirms, so the open call answers true.
        dialog.EventSendKey(kViewEvKeyDown, LKey(kReturn));
    });
    EXPECT_TRUE(dialog.OpenBlankNonResizable(1, 70, 5));
    EXPECT_EQ(shown, "20.00");
    EXPECT_DOUBLE_EQ(slider, 20.0);
    EXPECT_DOUBLE_EQ(dialog.GetCurValue(), 20.0);
}

TEST(ViewUserValueInputDialog, TheSliderSetsTheFieldAndTheValue) {
    IntDialog dialog(10, 20000, 1000, "Frequency:", "Set Frequency");
    std::string shown;
    DuringRun run([&](Dialog&) {
        dialog.PSSetPosition(112, 440);
        // A slider move is passed on as the slider's own command, id 112, which updates the field.
        dialog.Command(112, 0);
        shown = FieldText(dialog);
    });
    // No key ends the run here, so the open call answers false, as after Cancel.
    EXPECT_FALSE(dialog.OpenBlankNonResizable(1, 70, 5)) << "the run ends as the window's close does";
    EXPECT_EQ(shown, "440");
    EXPECT_EQ(dialog.GetCurValue(), 440) << "after Cancel the value the controls last held";
}

TEST(ViewUserValueInputDialog, TheRowIsPlacedInCharacterUnits) {
    IntDialog dialog(0, 10, 5, "Value:", "Set");
    Box label, upDown, slider;
    DuringRun run([&](Dialog&) {
        dialog.MessageChildGetData(101, kViewMsgGetRect, label);
        dialog.MessageChildGetData(111, kViewMsgGetRect, upDown);
        dialog.MessageChildGetData(112, kViewMsgGetRect, slider);
    });
    dialog.OpenBlankNonResizable(1, 70, 5);
    // Cells of 8 x 17: m 16, t 12, h 26, a 160, u 120; the dialog 560 wide.
    EXPECT_EQ(label, Box(16, 12, 176, 38));
    // The up/down starts one margin after the label, at 176 + 16 = 192, and is 120 wide, ending at
    // 312.
    EXPECT_EQ(upDown, Box(192, 12, 312, 38));
    // The slider starts at 312 + 16 = 328 and ends one margin before the dialog's edge, at 560 -
    // 16 = 544.
    EXPECT_EQ(slider, Box(328, 12, 544, 38));
}

TEST(ViewUserValueInputNoClampDialog, AnOutOfRangeValueIsRefusedAtOkWithTheBubble) {
    NumericLocale c("C");
    // Each call builds a fresh dialog and hook, so no state carries between rows.
    const auto openDouble = [](const char* typed, std::string& bubble, std::string& shown) {
        DoubleNoClampDialog dialog(0.01f, 20.0, 1.0, "Bandwidth:", "Set Bandwidth",
                                   "Bandwidth must be between %.2f and %.2f.");
        DuringRun run([&](Dialog& window) {
            TypeOver(dialog, typed);
            shown = FieldText(dialog);
            dialog.EventSendKey(kViewEvKeyDown, LKey(kReturn));
            // Only the last bubble is kept, or an empty string if none was shown.
            bubble = window.bubbles.empty() ? "" : window.bubbles.back();
        });
        return dialog.OpenBlankNonResizable(1, 70, 5);
    };
    const auto openInt = [](const char* typed, std::string& bubble, std::string& shown) {
        IntNoClampDialog dialog(10, 20000, 1000, "Frequency:", "Set Frequency", "Frequency must be between %d and %d.");
        DuringRun run([&](Dialog& window) {
            TypeOver(dialog, typed);
            shown = FieldText(dialog);
            dialog.EventSendKey(kViewEvKeyDown, LKey(kReturn));
            bubble = window.bubbles.empty() ? "" : window.bubbles.back();
        });
        return dialog.OpenBlankNonResizable(1, 70, 5);
    };
    struct Row {
        const char* what;
        bool isInt;
        const char* typed;
        bool closed;
        const char* bubbleStart;
    };
    const Row rows[] = {
        {"bandwidth 25 stays open", false, "25", false, "Bandwidth must be between 0.01 and 20.00.@"},
        {"bandwidth 5 closes", false, "5", true, ""},
        {"frequency 30000 stays open", true, "30000", false, "Frequency must be between 10 and 20000.@"},
        {"frequency 440 closes", true, "440", true, ""},
    };
    for (const Row& r : rows) {
        std::string bubble, shown;
        const bool closed = r.isInt ? openInt(r.typed, bubble, shown) : openDouble(r.typed, bubble, shown);
        EXPECT_EQ(closed, r.closed) << r.what;
        EXPECT_EQ(shown, r.typed) << r.what << ": the field keeps what was typed";
        // Only the leading part is compared. An empty start makes the substring empty, so rows
        // that close do not check the bubble.
        EXPECT_EQ(bubble.substr(0, std::string(r.bubbleStart).size()), r.bubbleStart) << r.what;
    }
}

TEST(ViewUserValueInputNoClampDialog, AFormatNotMadeForTheRangeIsShownAsItIs) {
    struct Case {
        const char* format;
        const char* shown;
    };
    const Case intCases[] = {
        {"From %d to %d.", "From 10 to 20000."},
        {"From %5d to %-3i, 100%%", "From    10 to 20000, 100%"},
        {"From %s to %s.", "From %s to %s."},
        {"From %f to %f.", "From %f to %f."},
        {"Only %d.", "Only %d."},
        {"%d %d %d", "%d %d %d"},
        {"From %*d to %d", "From %*d to %d"},
        {"From %ld to %d", "From %ld to %d"},
        {"Trailing %", "Trailing %"},
    };
    for (const Case& c : intCases) {
        IntNoClampDialog dialog(10, 20000, 10, "", "", c.format);
        // Only formats with exactly two int conversions (flags, width and %% allowed) are filled
        // with 10 and 20000. %s, %f, one or three conversions, %*d, %ld and a trailing % are shown
        // unchanged.
        EXPECT_STREQ(dialog.GetErrorText(), c.shown) << c.format;
    }
    DoubleNoClampDialog doubles(0.01f, 20.0, 1.0, "", "", "Between %.2f and %g.");
    // %g prints 20.0 as "20", while %.2f keeps two decimals for 0.01.
    EXPECT_STREQ(doubles.GetErrorText(), "Between 0.01 and 20.");
    DoubleNoClampDialog wrongKind(0.01f, 20.0, 1.0, "", "", "Between %d and %d.");
    // Integer conversions in the double form are left as written.
    EXPECT_STREQ(wrongKind.GetErrorText(), "Between %d and %d.");
}

TEST(ViewUserTextInputDialog, TheTextComesBackAsTyped) {
    struct Case {
        const char* what;
        bool noEmpty;
        const char* typed;
        bool closed;
        const char* text;    // GetEditText after the run
        const char* bubble;  // the last bubble's text
    };
    const Case cases[] = {
        {"three spaces stay open", true, "   ", false, "", "Please enter a name for your preset."},
        {"a name keeps its spaces", true, " Bass ", true, " Bass ", ""},
        {"the plain dialog takes an empty text", false, "", true, "", ""},
        {"and spaces", false, "  ", true, "  ", ""},
    };
    for (const Case& c : cases) {
        NoEmptyDialog noEmpty("Preset name", "Save Preset", "Please enter a name for your preset.");
        TextDialog plain("Preset name", "Save Preset");
        // Both dialogs are built in each pass, and the reference picks the form the row tests.
        TextDialog& dialog = c.noEmpty ? noEmpty : plain;
        std::string bubble;
        bool help = true;
        DuringRun run([&](Dialog& window) {
            // The characters go to the focused view one by one, with no select-all first.
            for (const char* p = c.typed; *p != 0; ++p) dialog.EventSendKey(kViewEvChar, LKey(unsigned(*p)));
            dialog.EventSendKey(kViewEvKeyDown, LKey(kReturn));
            // The bubble's text is cut at its '@' so only the message is compared.
            if (!window.bubbles.empty()) bubble = window.bubbles.back().substr(0, window.bubbles.back().find('@'));
            help = window.helpButton;
            EXPECT_TRUE(dialog.DoesChildViewExist(kViewCommandOk));
            EXPECT_TRUE(dialog.DoesChildViewExist(kViewCommandCancel));
            // Only OK and Cancel are created; there is no Help button.
            EXPECT_FALSE(dialog.DoesChildViewExist(kViewCommandHelp));
        });
        EXPECT_EQ(dialog.OpenBlankNonResizable(1, 60, 5), c.closed) << c.what;
        LStringLongTemplate<char> text;
        dialog.GetEditText(text);
        EXPECT_STREQ(text.c_str(), c.text) << c.what;
        EXPECT_EQ(bubble, c.bubble) << c.what;
        if (c.noEmpty) {
            // The help flag is checked only for the no-empty form.
            EXPECT_FALSE(help) << c.what;
        }
    }
}

}  // namespace view_test
