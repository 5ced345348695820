// Text inputs and edit views in real windows, typed into through the X
// server: change and paste commands, filters, prompts, focus, Tab, undo,
// the texts by id, and the list click handler.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/controls/buttons/button_flags.h"
#include "mac/controls/control_command_keys.h"
#include "mac/lists/edit/cocoa_edit_view_impl.h"
#include "mac/controls/lists/cocoa_list_control_click_handler.h"
#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/controls/inputs/cocoa_text_input_impl.h"
#include "mac/controls/inputs/cocoa_text_input_passwd_impl.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "mac/controls/inputs/edit_control_formatter.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/inputs/input_flags.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/controls/statics/text_measure.h"
#include "mac/paint/font_size.h"
#include "mac/paint/gui_font.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "platform/ui/controls/control_font.h"
#include "test_window.h"

namespace {

// Fixture helpers shared by every test below. Each test builds a RecordingWindow, opens it, adds
// controls by id, drives them with real clicks and key presses, and then reads w.commands and the
// texts by id.
class InputsTest : public GuiTest {
protected:
    // The window is 400 by 300 at (x, 60); the dark theme test passes 500 so that its second
    // window lies beside the first. Clearing the commands after the pump keeps anything sent while
    // the window first shows from counting in a test.
    static void Open(RecordingWindow& w, int x = 60) {
        ShowAt(w, x, 60, 400, 300);
        Pump(100);
        w.commands.clear();
    }
    // This is true if the id was sent at least once, whatever its position or count in the list.
    static bool Sent(const RecordingWindow& w, int id) {
        return std::find(w.commands.begin(), w.commands.end(), id) != w.commands.end();
    }
    // A plain input at a row of the window, in points.
    static LCocoaTextInputImpl* Input(RecordingWindow& w, int id, int row, const LInputFlags& flags = LInputFlags()) {
        // Rows are 30 points apart from y = 20, so row 0 is at 20, row 1 at 50 and row 2 at 80,
        // each 200 wide.
        w.AddInput(id, flags, 20, 20 + 30 * row, 200);
        return w.GetInputImpl(id);
    }
    // Clicks into the control, which takes the focus.
    static void Focus(RecordingWindow& w, int id) {
        LNativeView* view = w.GetControlHandle(id);
        // An ASSERT failure returns from this helper only; the calling test goes on and fails on
        // its own later checks.
        ASSERT_NE(view, nullptr);
        Pump(50);
        // The click at (100, 10) lands inside any control placed by Input, which is 200 wide.
        Click(*view, 100, 10);
        // Streaming the id names the control whose focus never arrived.
        ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->firstResponder() == view; })) << id;
        Pump(50);
    }
    static void TypeText(const char* text) {
        for (const char* c = text; *c != 0; ++c) {
            // Capital letters are sent as their key with Shift held; every other character is sent
            // as its own byte value, and space as GDK_KEY_space.
            if (*c >= 'A' && *c <= 'Z') {
                Type(unsigned(*c), {GDK_KEY_Shift_L});
            } else {
                Type(*c == ' ' ? GDK_KEY_space : unsigned(*c));
            }
        }
        // This pump lets the last key's effect settle before the caller reads the text.
        Pump(50);
    }
    static std::string Text(RecordingWindow& w, int id) {
        char out[260];
        // GetText returns nullptr when the id names no text field, so "(none)" tells a missing
        // field apart from an empty one.
        return w.GetText(id, out) != nullptr ? out : "(none)";
    }
};

TEST_F(InputsTest, TypingSendsTheChangeCommandOrElseTheInputsId) {
    RecordingWindow w;
    Open(w);
    Input(w, 200, 0);
    Focus(w, 200);
    TypeText("a");
    // No change command has been registered on input 200 yet, so a change is reported with the
    // input's own id.
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 200); })) << "without a change command: the id";
    EXPECT_TRUE(w.GetInputImpl(200)->isChanged());
    // The bubble tip of another control hides; one at this input stays.
    w.BubbleTipRunWarning(200, "Check this", nullptr);
    auto* tip = dynamic_cast<LCocoaTooltipImpl*>(w.GetBubbleTip().panel.get());
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    int posted = 0;
    // This counts each change notification posted for input 200's handle, so the test knows when a
    // keystroke has been processed.
    const int token = LNotificationCenter::Default().addObserver(
        kTextInputChangedNotification, w.GetControlHandle(200), [&posted](const void*) { ++posted; });
    TypeText("c");
    ASSERT_TRUE(WaitFor([&] { return posted == 1; })) << "LCocoaTextInputChanged";
    EXPECT_TRUE(tip->isVisible()) << "the tip points at this input";
    // Pointing the tip's control at the window instead of the input makes the tip belong to
    // another control, and the next change must hide it.
    w.GetBubbleTip().control = w.GetWindowHandle()->weak_from_this();
    Type(GDK_KEY_BackSpace);
    ASSERT_TRUE(WaitFor([&] { return posted == 2; }));
    EXPECT_FALSE(tip->isVisible()) << "a tip at another control hides";
    LNotificationCenter::Default().removeObserver(token);
    w.commands.clear();
    // Once command 500 is registered for text changes, it replaces the input's id in what a change
    // sends.
    w.HandleEditTextChange(200, 500);
    TypeText("b");
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 500); }));
    EXPECT_FALSE(Sent(w, 200));
    // The text "ab" comes from typing a, then c, then Backspace removing the c, then b.
    EXPECT_EQ(Text(w, 200), "ab");
    // Text set by the window reports as typing does.
    w.commands.clear();
    w.SetText(200, "set");
    Pump(100);
    EXPECT_TRUE(Sent(w, 500));
    w.Close();
}

TEST_F(InputsTest, PasteWithAPasteCommandLeavesTheTextAndSendsTheCommand) {
    RecordingWindow w;
    Open(w);
    Input(w, 201, 0);
    Input(w, 202, 1);
    w.SetText(201, "kept");
    // The paste command goes on input 201 only; input 202 keeps the default paste.
    w.HandleEditRightClickMenuPaste(201, 501);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "pasted", -1);
    Pump(50);
    Focus(w, 201);
    Type(GDK_KEY_v, {GDK_KEY_Control_L});
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 501); }));
    Pump(100);
    // With a paste command the text is left as it was ("kept"), and the command is sent in place
    // of inserting the clipboard.
    EXPECT_EQ(Text(w, 201), "kept");
    auto* editor = dynamic_cast<LCocoaTextInputFieldEditor*>(
        LAssociatedData::GetDataDirect(w.GetControlHandle(201), &kFieldEditorKey));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->readFromPasteboardDisabled());
    // Without the command the paste goes in.
    Focus(w, 202);
    Type(GDK_KEY_v, {GDK_KEY_Control_L});
    // The text is polled because the clipboard read completes only after some event loop turns.
    ASSERT_TRUE(WaitFor([&] { return Text(w, 202) == "pasted"; }));
    w.Close();
}

// This filter accepts a candidate text only if it has no alphabetic character; for example "12"
// passes and "1a" fails. The byte is cast to unsigned char before std::isalpha because passing a
// negative char is undefined behaviour.
bool NoLetters(LWindow&, const char* text) {
    for (const char* c = text; *c != 0; ++c) {
        if (std::isalpha(static_cast<unsigned char>(*c))) return false;
    }
    return true;
}

TEST_F(InputsTest, AFilterRefusingLettersKeepsTheField) {
    RecordingWindow w;
    Open(w);
    Input(w, 210, 0);
    w.HandleEditControlFilter(210, NoLetters);
    Focus(w, 210);
    TypeText("1a2");
    // Each keystroke is filtered on its own, so the refused a drops out of "1a2" and leaves "12".
    EXPECT_EQ(Text(w, 210), "12");
    // A letter typed over a selection leaves the selected text as it was.
    w.GetInputImpl(210)->entry().SelectRange(0, 2);
    TypeText("x");
    EXPECT_EQ(Text(w, 210), "12");
    // A number-only input keeps its own formatter and takes no filter.
    LInputFlags number;
    number.SetNumber();
    Input(w, 211, 1, number);
    // The filter is ignored here, and the number formatter stays as it was.
    w.HandleEditControlFilter(211, NoLetters);
    EXPECT_TRUE(w.GetInputImpl(211)->formatter()->isNumberFormatter());
    Focus(w, 211);
    TypeText("4a5");
    // The number formatter alone refuses the a, so "4a5" becomes "45".
    EXPECT_TRUE(WaitFor([&] { return Text(w, 211) == "45"; })) << Text(w, 211);
    w.Close();
}

TEST_F(InputsTest, ALetterInANumberOnlyInputIsRefusedAndTheErrorTipNamesWhy) {
    RecordingWindow w;
    Open(w);
    LInputFlags number;
    number.SetNumber();
    Input(w, 212, 0, number);
    Focus(w, 212);
    TypeText("12a");
    EXPECT_EQ(Text(w, 212), "12");
    auto* tip = dynamic_cast<LCocoaTooltipImpl*>(w.GetBubbleTip().panel.get());
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    // This is the error text the number formatter shows in the window's bubble tip.
    EXPECT_EQ(tip->text(), "You can only type a number here.");
    EXPECT_EQ(w.GetBubbleTip().control.lock().get(), w.GetControlHandle(212)) << "the tip points at the input";
    // A refused length (no error text) shows nothing.
    tip->hide();
    // With a limit of 2, the c in "abc" is refused. A length refusal has no error text, so no tip
    // appears.
    Input(w, 213, 1)->setMaximumTextLength(2);
    Focus(w, 213);
    TypeText("abc");
    EXPECT_EQ(Text(w, 213), "ab");
    Pump(100);
    EXPECT_FALSE(tip->isVisible());
    w.Close();
}

TEST_F(InputsTest, WithoutCommandsAPlainInputSendsItsIdAndAPasswordInputNothing) {
    RecordingWindow w;
    Open(w);
    Input(w, 214, 0);
    LInputFlags password;
    password.SetPassword();
    w.AddInput(215, password, 20, 50, 200);
    Focus(w, 214);
    TypeText("a");
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 214); })) << "a change";
    w.commands.clear();
    Focus(w, 215);
    // Moving the focus to the password input ends editing in input 214, which sends 214 again.
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 214); })) << "the end of editing";
    w.commands.clear();
    TypeText("pw");
    w.SetText(215, "set");
    Focus(w, 214);
    Pump(150);
    // Neither typing, SetText nor losing the focus sends anything for the password input.
    EXPECT_EQ(std::count(w.commands.begin(), w.commands.end(), 215), 0);
    // gtest streams the message only when the check fails, so front() is read only when the list
    // is not empty.
    EXPECT_TRUE(w.commands.empty()) << "the password input sent " << w.commands.front();
    // A registered change command is sent.
    w.HandleEditTextChange(215, 520);
    Focus(w, 215);
    TypeText("x");
    EXPECT_TRUE(WaitFor([&] { return Sent(w, 520); }));
    w.Close();
}

// A menu of GTK's shown anywhere.
bool AnyMenuShown() {
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* top = GTK_WIDGET(item->data);
        GtkWidget* child = GTK_IS_BIN(top) ? gtk_bin_get_child(GTK_BIN(top)) : nullptr;
        if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_visible(top)) shown = true;
    }
    g_list_free(windows);
    return shown;
}

TEST_F(InputsTest, ARightClickSendsItsCommandAndOpensNoMenu) {
    RecordingWindow w;
    Open(w);
    // Only the plain input gets the right-click command; the password input gets none.
    Input(w, 216, 0)->setCommandId(530, &keyCmdCtrlRightClick);
    LInputFlags password;
    password.SetPassword();
    w.AddInput(217, password, 20, 50, 200);
    for (int id : {216, 217}) {
        SCOPED_TRACE(id);
        w.SetText(id, "some text");
        Focus(w, id);
        // Button 3 is the right button.
        Click(*w.GetControlHandle(id), 60, 10, 3);
        Pump(200);
        EXPECT_FALSE(AnyMenuShown());
        Type(GDK_KEY_Menu);
        Pump(200);
        EXPECT_FALSE(AnyMenuShown()) << "nor from the keyboard";
        // If a menu did open, Escape closes it so that it cannot affect the next iteration.
        if (AnyMenuShown()) Type(GDK_KEY_Escape);
    }
    // Exactly one 530 is expected: the right click on 216. The Menu key sends none, and neither
    // does the password input.
    EXPECT_EQ(std::count(w.commands.begin(), w.commands.end(), 530), 1);
    w.Close();
}

TEST_F(InputsTest, APasswordStaysMaskedHasNoUndoAndNeverReachesTheClipboard) {
    RecordingWindow w;
    Open(w);
    LInputFlags password;
    password.SetPassword();
    w.AddInput(218, password, 20, 20, 200);
    // A paste command gives the password input a field editor as well.
    w.HandleEditRightClickMenuPaste(218, 540);
    w.SetText(218, "secret");
    Focus(w, 218);
    // The field editor exists only because a paste command was registered on this input.
    ASSERT_NE(LAssociatedData::GetDataDirect(w.GetControlHandle(218), &kFieldEditorKey), nullptr);
    auto* entry = GTK_ENTRY(w.GetControlHandle(218)->widget().native());
    EXPECT_FALSE(gtk_entry_get_visibility(entry));
    const std::string shown = pango_layout_get_text(gtk_entry_get_layout(entry));
    EXPECT_EQ(shown.find("secret"), std::string::npos) << "bullets, not the password";
    // Six masking characters are expected, one for each character of "secret".
    EXPECT_EQ(g_utf8_strlen(shown.c_str(), -1), 6);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // The clipboard is seeded first, so an unchanged "before" afterwards proves that neither copy
    // nor cut wrote to it.
    gtk_clipboard_set_text(clipboard, "before", -1);
    Pump(50);
    Type(GDK_KEY_a, {GDK_KEY_Control_L});
    Type(GDK_KEY_c, {GDK_KEY_Control_L});
    Type(GDK_KEY_x, {GDK_KEY_Control_L});
    Pump(150);
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    EXPECT_STREQ(text, "before");
    g_free(text);
    EXPECT_EQ(Text(w, 218), "secret") << "nothing cut";
    // No undo history.
    Type(GDK_KEY_End);
    // The 9 is appended after End, so the check can see whether undo removes it.
    TypeText("9");
    ASSERT_TRUE(WaitFor([&] { return Text(w, 218) == "secret9"; })) << Text(w, 218);
    // With no undo history, Ctrl+Z leaves "secret9" as it is.
    Type(GDK_KEY_z, {GDK_KEY_Control_L});
    Pump(100);
    EXPECT_EQ(Text(w, 218), "secret9");
    EXPECT_FALSE(gtk_entry_get_visibility(entry)) << "still masked while edited";
    w.Close();
}

TEST_F(InputsTest, APasswordInputGivesItsLengthLimitOnlyToALengthOrNumberFormatter) {
    RecordingWindow w;
    Open(w);
    LInputFlags password;
    password.SetPassword();
    w.AddInput(219, password, 20, 20, 200);
    auto* hidden = dynamic_cast<LCocoaTextInputPasswdImpl*>(w.GetControlHandle(219));
    ASSERT_NE(hidden, nullptr);
    hidden->setMaximumTextLength(4);
    // A plain password input hands its limit to its formatter.
    EXPECT_EQ(hidden->formatterMaximumTextLength(), 4u);
    // The filter installs an LEditControlFormatter on the password input.
    w.HandleEditControlFilter(219, NoLetters);
    hidden->setMaximumTextLength(2);  // the filter has no limit: left alone
    EXPECT_NE(dynamic_cast<LEditControlFormatter*>(hidden->formatter()), nullptr);
    Focus(w, 219);
    TypeText("123a");
    // The limit of 2 never reached the filter's formatter, so three digits fit. The filter still
    // refuses the a, leaving "123".
    EXPECT_EQ(Text(w, 219), "123");
    w.Close();
}

TEST_F(InputsTest, TextsByIdReachEveryTextFieldAndCutToTheBuffer) {
    RecordingWindow w;
    Open(w);
    Input(w, 220, 0);
    LInputFlags password;
    password.SetPassword();
    w.AddInput(221, password);
    w.SetText(220, "0123456789");
    char out[260];
    // With a size of 8, at most 7 characters plus the terminating zero are written, and the buffer
    // itself is returned.
    EXPECT_EQ(w.GetText(220, out, 8), out);
    EXPECT_STREQ(out, "0123456");
    w.SetText(221, "secret");
    EXPECT_STREQ(w.GetText(221, out), "secret") << "a password input by its id";
    EXPECT_EQ(w.GetInputImpl(221), nullptr) << "not a plain input";
    auto* hidden = dynamic_cast<LCocoaTextInputPasswdImpl*>(w.GetControlHandle(221));
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->entry().IsPassword());
    w.SetText(220, "  two  words ");
    // Trimming removes the leading and trailing spaces but keeps the double space between the
    // words.
    EXPECT_STREQ(w.GetTextAndTrim(220, out), "two  words");
    LStringLongTemplate<char> whole;
    const std::string longText(400, 'x');
    w.SetText(220, longText.c_str());
    w.GetText(220, whole);
    // The long-string form returns all 400 characters.
    EXPECT_EQ(whole.GetLength(), 400u);
    // The buffer form without a size uses 260 bytes, which is 259 characters plus the terminating
    // zero.
    EXPECT_EQ(std::strlen(w.GetText(220, out)), 259u);
    LStringLongTemplate<char> edit("from a long string");
    w.SetEditText(220, edit);
    EXPECT_EQ(Text(w, 220), "from a long string");
    // Static texts and hyperlinks are text fields too.
    w.AddStatic(222, "Label");
    w.SetText(222, "Relabelled");
    EXPECT_EQ(Text(w, 222), "Relabelled");
    EXPECT_STREQ(w.GetStaticImpl(222)->text().c_str(), "Relabelled");
    w.AddHyperLink(223, "Link");
    w.SetText(223, "Home page");
    w.GetText(223, whole);
    EXPECT_STREQ(whole.c_str(), "Home page");
    w.Close();
}

TEST_F(InputsTest, InputsAndEditViewsTakeTheWindowsDarkTheme) {
    RecordingWindow dark;
    Open(dark);
    // A new RecordingWindow starts with the dark theme on; only the second window turns it off.
    ASSERT_TRUE(dark.IsDarkThemeEnabled());
    RecordingWindow light;
    Open(light, 500);
    light.DisableDarkTheme();
    for (RecordingWindow* w : {&dark, &light}) {
        const bool on = w == &dark;
        LInputFlags password;
        password.SetPassword();
        // These controls are added after the theme is set, so each must take its window's current
        // theme.
        w->AddInput(230, LInputFlags());
        w->AddInput(231, password, 20, 20, 200);
        w->AddEditUnlimited(232);
        for (int id : {230, 231}) EXPECT_EQ(w->GetControlHandle(id)->isDarkThemeEnabled(), on) << id;
        EXPECT_EQ(w->GetEditViewImpl(232)->isDarkThemeEnabled(), on);
        // The handle of an edit view by id is its scroll view, which must carry the theme as well
        // as the edit view.
        EXPECT_EQ(w->GetControlHandle(232)->isDarkThemeEnabled(), on) << "its scroll view";
    }
    light.Close();
    dark.Close();
}

TEST_F(InputsTest, TabMovesTheFocusAndLeavingCollapsesTheSelection) {
    RecordingWindow w;
    Open(w);
    Input(w, 230, 0);
    Input(w, 231, 1);
    w.SetText(230, "first");
    Focus(w, 230);
    // The selection covers characters 1 to 3 of "first" before Tab is pressed.
    w.GetInputImpl(230)->entry().SelectRange(1, 3);
    Type(GDK_KEY_Tab);
    ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->firstResponder() == w.GetControlHandle(231); }));
    EXPECT_EQ(Text(w, 230), "first") << "no tab typed";
    int start = -1, length = -1;
    w.GetInputImpl(230)->entry().SelectedRange(start, length);
    // Leaving the input collapses the selection to start 0 and length 0.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    Type(GDK_KEY_Tab, {GDK_KEY_Shift_L});
    ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->firstResponder() == w.GetControlHandle(230); }));
    w.Close();
}

TEST_F(InputsTest, TheFieldEditorSendsFocusAndClickCommandsAndUndoesTyping) {
    RecordingWindow w;
    Open(w);
    LCocoaTextInputImpl* input = Input(w, 240, 0);
    input->setCommandId(610, &keyCmdTextFocusSet);
    input->setCommandId(611, &keyCmdTextClick);
    Focus(w, 240);
    // The click made by Focus both gives the focus and counts as a click, so both commands are
    // sent.
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 610) && Sent(w, 611); }));
    TypeText("ab");
    ASSERT_EQ(Text(w, 240), "ab");
    w.commands.clear();
    Type(GDK_KEY_z, {GDK_KEY_Control_L});
    // One undo removes only the last typed character, so "ab" becomes "a".
    ASSERT_TRUE(WaitFor([&] { return Text(w, 240) == "a"; }));
    EXPECT_TRUE(Sent(w, 240)) << "an undone edit is a change too";
    // Ctrl+Shift+Z redoes the undone typing.
    Type(GDK_KEY_z, {GDK_KEY_Control_L, GDK_KEY_Shift_L});
    ASSERT_TRUE(WaitFor([&] { return Text(w, 240) == "ab"; }));
    w.Close();
}

TEST_F(InputsTest, TheEmptyInputShowsItsPromptAndReadOnlyInputsRefuseTyping) {
    RecordingWindow w;
    Open(w);
    Input(w, 250, 0);
    w.TextPromptSet(250, "Search");
    EXPECT_EQ(w.GetInputImpl(250)->prompt(), "Search");
    LInputFlags password;
    password.SetPassword();
    w.AddInput(251, password);
    // A password input is not a plain input, so setting its prompt does nothing.
    w.TextPromptSet(251, "nothing");  // not a plain input: nothing changes
    EXPECT_EQ(w.GetInputImpl(251), nullptr);
    // The prompt is drawn while the input is empty: on the line through the
    // middle of the input the prompt's letters differ from the background;
    // once a character is typed the prompt's place is background again.
    LNativeView& field = *w.GetControlHandle(250);
    // This counts prompt ink. It takes the colour at x = 190 on the input's middle line as
    // background, then counts the pixels from x = 40 to 159 on that line whose summed red, green
    // and blue difference from it exceeds 60.
    auto inked = [&field] {
        Pump(150);
        const Picture picture;
        const Rgb background = picture.AtView(field, 190, 10.5);
        int count = 0;
        for (double x = 40; x < 160; x += 1) {
            const Rgb p = picture.AtView(field, x, 10.5);
            if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 60) ++count;
        }
        return count;
    };
    w.TextPromptSet(250, "");
    EXPECT_EQ(inked(), 0) << "an empty input without a prompt";
    // The long run of wide letters makes the prompt reach across the sampled span.
    w.TextPromptSet(250, "MMMMMMMMMMMMMMMMMMMM");
    EXPECT_GT(inked(), 0) << "the prompt shows";
    Focus(w, 250);
    TypeText(".");
    // After a character is typed, the sampled span must be all background again.
    EXPECT_EQ(inked(), 0) << "gone once a character is typed";
    LInputFlags readOnly;
    readOnly.SetReadOnly();
    w.AddInput(252, readOnly);
    // AddInput without a position sets the read-only flag, and the input is not editable.
    EXPECT_TRUE(w.GetInputImpl(252)->readOnlyFlag()) << "the unplaced form sets the flag";
    EXPECT_FALSE(w.GetInputImpl(252)->isEditable());
    Input(w, 253, 2, readOnly);
    EXPECT_FALSE(w.GetInputImpl(253)->readOnlyFlag()) << "the placed form only refuses editing";
    Focus(w, 253);
    TypeText("abc");
    // The placed read-only input clears no flag, but it still refuses every typed key.
    EXPECT_EQ(Text(w, 253), "");
    w.Close();
}

TEST_F(InputsTest, AnInputLaysItsTextOutInTheLabelFontAtItsSize) {
    RecordingWindow w;
    Open(w);
    // s converts points to pixels.
    const int s = Scale();
    const char* text = "Wide Wordy Text";
    LCocoaTextInputImpl* input = Input(w, 260, 0);
    ASSERT_NE(input, nullptr);
    w.SetText(260, text);
    w.AddStatic(261, text, LStaticFlags(), 20, 60, 200, 20);
    Pump(50);
    // The width the static text measures, in points of the input.
    const double label =
        LMeasureTextWidthPixels(zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, false), text, s);
    EXPECT_EQ(w.MeasureTextWidth(261), int(label));
    // The entry's width is in points, so it is scaled by s and compared within s + 0.5 pixels.
    EXPECT_NEAR(input->entry().TextWidth() * s, label, s + 0.5) << "the label font at 13 points";
    EXPECT_NEAR(input->font().PointSize(), zephon::paint::Font::kSystemFontSize, 1e-9);
    // A font set by the window reaches what the entry lays out.
    LGuiFont big(LMacFontPixelsFromSize(20) * s, false, false, false, nullptr, false);
    w.SetControlFont(260, big);
    Pump(50);
    const std::optional<zephon::paint::Font> set = zephon::ui::ControlFont::Get(input->widget());
    ASSERT_TRUE(set.has_value());
    // Reading the control font back gives about 20 points, so the pixel size was turned back into
    // points and not into a larger point size.
    EXPECT_NEAR(set->PointSize(), 20, 0.5);
    const double wide = LMeasureTextWidthPixels(*set, text, s);
    EXPECT_NEAR(input->entry().TextWidth() * s, wide, s + 0.5) << "not a third larger, as points of the screen";
    w.Close();
}

TEST_F(InputsTest, EditViewsHoldTheirTextInAScrollViewThatCarriesTheId) {
    RecordingWindow w;
    Open(w);
    LEditFlags single;
    single.SetSingleLine();
    single.SetAutoHScroll();
    single.SetAutoVScroll();
    single.SetBorder();
    w.AddEdit(260, single, 20, 20, 200, 24);
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(w.GetControlHandle(260));
    ASSERT_NE(scroll, nullptr);
    // These flags give a single-line edit without scroll bars.
    EXPECT_FALSE(scroll->hasHorizontalScroller()) << "single-line: no scroll bars";
    EXPECT_FALSE(scroll->hasVerticalScroller());
    ASSERT_NE(w.GetEditViewImpl(260), nullptr);
    // The single-line edit view has a limit of 0x7FFF characters; the unlimited one below has
    // UINT32_MAX.
    EXPECT_EQ(w.GetEditViewImpl(260)->maximumTextLength(), 0x7FFFu);
    w.AddEditUnlimited(261);
    auto* unlimited = dynamic_cast<LCustomCocoaScrollView*>(w.GetControlHandle(261));
    ASSERT_NE(unlimited, nullptr);
    EXPECT_TRUE(unlimited->hasVerticalScroller());
    EXPECT_EQ(w.GetEditViewImpl(261)->maximumTextLength(), UINT32_MAX);
    const std::string lines = "line one\nline two\n" + std::string(300, 'y');
    w.SetText(261, lines.c_str());
    LStringLongTemplate<char> whole;
    w.GetText(261, whole);
    // The long-string form returns the multi-line text unchanged.
    EXPECT_EQ(std::string(whole.c_str()), lines);
    char out[1000];
    // Even with a 1000-byte buffer, the edit view's text by id is capped at 259 characters plus
    // the terminating zero.
    EXPECT_EQ(std::strlen(w.GetText(261, out, sizeof out)), 259u) << "the edit view's own copy: 260 at most";
    EXPECT_EQ(w.GetInputImpl(261), nullptr);
    w.Close();
}

TEST_F(InputsTest, EditControlFocusIsTrueOnlyWhileAnEditableTextFieldHasIt) {
    RecordingWindow w;
    Open(w);
    w.AddPushButton(270, "Push", 20, 200, 100, 24);
    Input(w, 271, 0);
    // Giving the focus directly to the push button means no text field has it.
    w.GetPlatformWindow()->makeFirstResponder(w.GetControlHandle(270));
    Pump(50);
    EXPECT_FALSE(w.IsEditControlFocus());
    Focus(w, 271);
    EXPECT_TRUE(w.IsEditControlFocus());
    w.Close();
}

TEST_F(InputsTest, EveryGetterIsNeutralOnAMissingIdOrAControlOfAnotherKind) {
    RecordingWindow w;
    Open(w);
    constexpr int kMissing = 1, kButton = 2, kInput = 3, kEdit = 4;
    w.AddButton(kButton, "A button");
    w.AddInput(kInput, LInputFlags());
    w.AddEditUnlimited(kEdit);
    using Check = std::function<bool(RecordingWindow&, int)>;
    // Each row pairs a getter with a check of its neutral result and with a control kind the
    // getter does not take.
    struct Row {
        const char* getter;
        int otherKind;  // an id of a control the getter does not take
        Check neutral;
    };
    const Row rows[] = {
        {"GetButtonImpl", kInput, [](RecordingWindow& w, int id) { return w.GetButtonImpl(id) == nullptr; }},
        {"GetButtonText", kInput,
         [](RecordingWindow& w, int id) {
             char out[260] = "old";
             // A button text read from a non-button clears the buffer and still returns it.
             return w.GetButtonText(id, out) == out && out[0] == 0;
         }},
        {"GetCheck", kInput, [](RecordingWindow& w, int id) { return !w.GetCheck(id); }},
        {"GetRadioCheck", kInput, [](RecordingWindow& w, int id) { return !w.GetRadioCheck(id); }},
        {"GetCheckTriState", kInput, [](RecordingWindow& w, int id) { return w.GetCheckTriState(id) == -1; }},
        {"DisclosureTriangleIsOpen", kInput, [](RecordingWindow& w, int id) { return !w.DisclosureTriangleIsOpen(id); }},
        {"MeasureButtonWidthPixels", kInput, [](RecordingWindow& w, int id) { return w.MeasureButtonWidthPixels(id) == 0; }},
        {"GetInputImpl", kEdit, [](RecordingWindow& w, int id) { return w.GetInputImpl(id) == nullptr; }},
        {"GetEditViewImpl", kInput, [](RecordingWindow& w, int id) { return w.GetEditViewImpl(id) == nullptr; }},
        {"GetText into a buffer", kButton,
         [](RecordingWindow& w, int id) {
             char out[260] = "old";
             // A text read from a non-text-field returns nullptr and clears the buffer.
             return w.GetText(id, out) == nullptr && out[0] == 0;
         }},
        {"GetText into a long string", kButton,
         [](RecordingWindow& w, int id) {
             LStringLongTemplate<char> out("old");
             w.GetText(id, out);
             return out.GetLength() == 0;
         }},
    };
    for (const Row& row : rows) {
        // Every getter is checked twice: once with an id that names nothing, and once with a
        // control of the wrong kind.
        EXPECT_TRUE(row.neutral(w, kMissing)) << row.getter << " of a missing id";
        EXPECT_TRUE(row.neutral(w, row.otherKind)) << row.getter << " of another kind";
    }
    // The setters change nothing of another kind; the command keys are kept
    // on a control of any kind, and on no control nothing happens.
    for (int id : {kMissing, kButton}) {
        w.SetText(id, "x");
        w.TextPromptSet(id, "x");
        w.HandleEditControlFilter(id, NoLetters);
    }
    w.HandleEditTextChange(kMissing, 5);
    w.HandleEditRightClickMenuPaste(kMissing, 6);
    // The button setters go to a missing id and to the input; the input's text is checked still
    // empty below.
    for (int id : {kMissing, kInput}) {
        w.SetButtonText(id, "x");
        w.SetCheck(id, true);
        w.SetRadioCheck(id, true);
        w._SetButtonStyleOk(id);
        w._SetButtonStyleCancel(id);
    }
    char out[260];
    EXPECT_STREQ(w.GetButtonText(kButton, out), "A button");
    EXPECT_STREQ(w.GetText(kInput, out), "");
    w.HandleEditTextChange(kEdit, 7);
    // The change command registered on an edit view is kept on the edit view itself, not on its
    // scroll view.
    EXPECT_EQ(w.GetEditViewImpl(kEdit)->getCommandId(&keyCmdTextChanged), 7) << "kept on the edit view itself";
    // No click has been made in this window, so no edit control has the focus.
    EXPECT_FALSE(w.IsEditControlFocus()) << "nothing has the focus";
    w.Close();
}

TEST_F(InputsTest, AnEditViewsTextNeverOverrunsTheCallersBuffer) {
    RecordingWindow w;
    Open(w);
    w.AddEditUnlimited(5);
    w.SetText(5, "0123456789");
    char out[8];
    // An 8-byte buffer holds 7 characters plus the terminating zero.
    EXPECT_STREQ(w.GetText(5, out, sizeof out), "0123456");
    w.Close();
}

TEST_F(InputsTest, AListDoubleClickPostsTheClickThenTheDoubleClickOnlyInTheKeyWindow) {
    RecordingWindow w, other;
    Open(w);
    // The list is a scroll view carrying id 290 with a plain subview, added straight to the
    // window's handle.
    auto list = std::make_shared<LCustomCocoaScrollView>(LMakeRect(20, 20, 200, 150), 290);
    list->setSubView(std::make_shared<LNativeView>(LMakeRect(0, 0, 200, 150)));
    w.GetWindowHandle()->addSubview(list);
    // The handler finds control 290 in the window; it watches only when that control is a scroll
    // view.
    LCocoaListControlClickHandler handler(290, &w);
    ASSERT_TRUE(handler.isWatching());
    handler.setClickCommand(601);
    handler.setDoubleClickCommand(602);
    handler.setRightClickCommand(603);
    Pump(100);
    Click(*list, 50, 50);
    Click(*list, 50, 50);
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 602); }));
    const auto first = std::find(w.commands.begin(), w.commands.end(), 601);
    const auto second = std::find(w.commands.begin(), w.commands.end(), 602);
    // The single click's 601 must come before the double click's 602.
    EXPECT_TRUE(first < second) << "the click, then the double click";
    // Waiting past the double-click time stops the next click from joining the earlier pair.
    Pump(600);  // past the double-click time
    w.commands.clear();
    Click(*list, 50, 50, 3);
    ASSERT_TRUE(WaitFor([&] { return Sent(w, 603); }));
    // Outside the list nothing is posted.
    Pump(600);
    w.commands.clear();
    Click(*w.GetWindowHandle(), 300, 250);
    Pump(200);
    EXPECT_FALSE(Sent(w, 601));
    // Another window is key: the list's window hears nothing.
    ShowAt(other, 600, 60, 200, 150);
    ASSERT_FALSE(w.IsKey());
    w.commands.clear();
    // The first handler is invalidated so that it cannot post 601 when the list is clicked below.
    handler.invalidate();
    LCocoaListControlClickHandler watching(290, &w);
    watching.setClickCommand(604);
    Pump(600);
    Click(*list, 50, 50);
    Pump(300);
    // The list's window is not key, so the new handler posts nothing.
    EXPECT_FALSE(Sent(w, 604));
    EXPECT_FALSE(Sent(w, 601)) << "an invalidated handler posts nothing";
    // A missing control or one that is not a scroll view is not watched.
    w.AddButton(291, "x");
    // A button is not a scroll view, id 292 names nothing, and a null window has no controls, so
    // none of these three handlers watches.
    EXPECT_FALSE(LCocoaListControlClickHandler(291, &w).isWatching());
    EXPECT_FALSE(LCocoaListControlClickHandler(292, &w).isWatching());
    EXPECT_FALSE(LCocoaListControlClickHandler(290, nullptr).isWatching());
    other.Close();
    w.Close();
}

}  // namespace
