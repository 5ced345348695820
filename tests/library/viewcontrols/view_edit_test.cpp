// The edit control: its keys as one table over a fake clipboard (Ctrl is the
// Command bit), typing and the surrogate pairs of characters outside the
// basic plane, the messages, focus and the blinking caret, the mouse,
// horizontal scrolling and the painted selection.

#include <gtest/gtest.h>

#include <string>

#include "library/viewcontrols/view_edit.h"
#include "tests/mac/paint/canvas.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

using Edit = LViewEditTemplate<Control>;

// Modifiers are OR-ed into a key value, so one unsigned in a table row carries both the key and,
// for example, Ctrl and Shift.
constexpr unsigned kCtrl = LKey::kCommand;
constexpr unsigned kShift = LKey::kShift;
constexpr unsigned kBackspace = 0x33000000;
constexpr unsigned kForwardDelete = 0x75000000;
constexpr unsigned kHome = 0x73000000;
constexpr unsigned kEnd = 0x77000000;
constexpr unsigned kLeft = 0x7B000000;
constexpr unsigned kRight = 0x7C000000;

// U+1F600, two UTF-16 units.
const std::string kSmile = "\xF0\x9F\x98\x80";

struct EditHost : Hosted {
    // The edit gets id 5, the id that appears in window.commands when it reports a change. Calling
    // Reset in the constructor discards whatever adding the view recorded.
    EditHost() : edit(surface.AddNewChildView<Edit>(5, Box(10, 10, 210, 30))) { Reset(); }

    // The text, with the selection from anchor to caret (none when equal).
    void Set(const std::string& text, unsigned anchor, unsigned caret) {
        // The long-text message is used so that texts past the short limit are set whole. It
        // leaves the caret at the end of the text, so both CursorMove calls are needed.
        edit.MessageSendSetString(kViewMsgSetLongText, text.c_str());
        edit.CursorMove(anchor, false, false);
        // The caret is moved with the extend flag only when it differs from the anchor. Equal
        // values therefore leave no selection.
        if (caret != anchor) edit.CursorMove(caret, true, false);
        // Clearing after the setup means Commands and Repaints count only what the step under test
        // does.
        Reset();
    }
    std::string Text() {
        LStringLongTemplate<char> text;
        // The control fills a UTF-8 long string through the pointer word, and the copy returned
        // here is what the tables compare against.
        edit.MessageHandler(LViewMessage(kViewMsgGetLongText, LViewPointerWord(&text), 0));
        return text.c_str();
    }
    // The selection is written as low..high whatever its direction, so anchor 3 with caret 1 reads
    // "1..3". Its units are UTF-16 units, so one kSmile selected reads "0..2".
    std::string Selection() {
        if (!edit.HasSelection()) return "";
        const unsigned a = edit.GetSelectionAnchor();
        const unsigned e = edit.GetSelectionEnd();
        return std::to_string(std::min(a, e)) + ".." + std::to_string(std::max(a, e));
    }
    void Reset() {
        window.commands.clear();
        surface.GetPaintAdapter().updates.clear();
    }
    // Each entry is one change report the edit sent to the window.
    size_t Commands() const { return window.commands.size(); }
    size_t Repaints() { return surface.GetPaintAdapter().updates.size(); }
    // Returns the handler's result: 1 when the edit took the key, 0 when it leaves it to the
    // window.
    int Key(unsigned value) { return edit.EventSendKey(kViewEvKeyDown, LKey(value)); }
    // A character event carries one UTF-16 unit, so a character outside the basic plane takes two
    // calls.
    int Char(unsigned short c) { return edit.EventSendKey(kViewEvChar, LKey(c)); }

    Edit& edit;
};

// The fake clipboard holds UTF-16, and it is turned into UTF-8 here so it can be compared with the
// table's strings.
std::string Utf8(const LStringLongTemplate<unsigned short>& text) {
    LStringLongTemplate<char> utf8;
    LCopyFromUnicode(utf8, text.c_str());
    return utf8.c_str();
}

}  // namespace

TEST(ViewEdit, KeysEditMoveAndSelectAsTheTableSays) {
    // Positions are UTF-16 units. commands is the number of change reports expected, which is 1
    // for every deleting key even when nothing is removed, and 0 for every move.
    struct Case {
        const char* what;
        std::string text;
        unsigned anchor, caret;
        unsigned key;
        std::string after;
        unsigned caretAfter;
        const char* selection;
        size_t commands;
    };
    // Reading a row: "ctrl+forward delete to the next word" starts at 0 in "abc  def" and removes
    // "abc" with both spaces, leaving "def". Note that right with the selection 2..5 lands on 6,
    // one past the caret, while left lands on the start, 2.
    const Case cases[] = {
        {"left with a selection goes to its start", "abcdefg", 2, 5, kLeft, "abcdefg", 2, "", 0},
        {"right with a selection goes one past the caret", "abcdefg", 2, 5, kRight, "abcdefg", 6, "", 0},
        {"left at 0 stays", "abc", 0, 0, kLeft, "abc", 0, "", 0},
        {"shift+right at the end changes nothing", "abc", 3, 3, kRight | kShift, "abc", 3, "", 0},
        {"shift+left selects one back", "abc", 3, 3, kLeft | kShift, "abc", 2, "2..3", 0},
        {"home", "abc", 2, 2, kHome, "abc", 0, "", 0},
        {"shift+home", "abc", 2, 2, kHome | kShift, "abc", 0, "0..2", 0},
        {"end", "abc", 1, 1, kEnd, "abc", 3, "", 0},
        {"shift+end", "abc", 1, 1, kEnd | kShift, "abc", 3, "1..3", 0},
        {"ctrl+a selects all", "abc", 1, 1, kCtrl | 'A', "abc", 3, "0..3", 0},
        {"backspace", "abc", 2, 2, kBackspace, "ac", 1, "", 1},
        {"backspace at 0 still reports", "abc", 0, 0, kBackspace, "abc", 0, "", 1},
        {"backspace removes the selection", "abcdef", 1, 4, kBackspace, "aef", 1, "", 1},
        {"forward delete", "abc", 1, 1, kForwardDelete, "ac", 1, "", 1},
        {"forward delete at the end still reports", "abc", 3, 3, kForwardDelete, "abc", 3, "", 1},
        {"forward delete of a selection reports", "abcdef", 1, 4, kForwardDelete, "aef", 1, "", 1},
        {"ctrl+delete to the last space", "abc def", 7, 7, kBackspace | kCtrl, "abc", 3, "", 1},
        {"ctrl+delete without a space empties and reports", "abc", 3, 3, kBackspace | kCtrl, "", 0, "", 1},
        {"ctrl+delete of a selection reports", "abcdef", 1, 4, kBackspace | kCtrl, "aef", 1, "", 1},
        {"ctrl+forward delete to the next word", "abc  def", 0, 0, kForwardDelete | kCtrl, "def", 0, "", 1},
        {"ctrl+forward delete on spaces takes the run", "ab   cd", 2, 2, kForwardDelete | kCtrl, "abcd", 2, "", 1},
        {"ctrl+forward delete of a selection reports", "abcdef", 1, 4, kForwardDelete | kCtrl, "aef", 1, "", 1},
        {"ctrl+left", "  ab cd", 7, 7, kLeft | kCtrl, "  ab cd", 5, "", 0},
        {"ctrl+left over spaces", "ab   cd", 5, 5, kLeft | kCtrl, "ab   cd", 0, "", 0},
        {"ctrl+shift+left selects the word", "ab cd", 5, 5, kLeft | kCtrl | kShift, "ab cd", 3, "3..5", 0},
        {"ctrl+right", "  ab cd", 0, 0, kRight | kCtrl, "  ab cd", 5, "", 0},
        {"ctrl+right with only spaces after", "ab   ", 0, 0, kRight | kCtrl, "ab   ", 5, "", 0},
        {"ctrl+right at the end", "ab", 2, 2, kRight | kCtrl, "ab", 2, "", 0},
        {"ctrl+shift+right selects", "ab cd", 0, 0, kRight | kCtrl | kShift, "ab cd", 3, "0..3", 0},
        // A character outside the basic plane is one step and one deletion.
        {"backspace removes a whole pair", "a" + kSmile, 3, 3, kBackspace, "a", 1, "", 1},
        {"forward delete removes a whole pair", kSmile + "b", 0, 0, kForwardDelete, "b", 0, "", 1},
        {"left steps over a pair", "a" + kSmile, 3, 3, kLeft, "a" + kSmile, 1, "", 0},
        {"right steps over a pair", kSmile + "b", 0, 0, kRight, kSmile + "b", 2, "", 0},
        {"shift+left selects a pair", kSmile, 2, 2, kLeft | kShift, kSmile, 0, "0..2", 0},
        {"shift+right selects a pair", kSmile, 0, 0, kRight | kShift, kSmile, 2, "0..2", 0},
    };
    for (const Case& c : cases) {
        // A fresh host per case keeps the caret, selection and recorded commands of one row out of
        // the next.
        EditHost host;
        host.Set(c.text, c.anchor, c.caret);
        // Every key in the table is consumed, including those that change nothing, such as left at
        // 0.
        EXPECT_EQ(host.Key(c.key), 1) << c.what;
        EXPECT_EQ(host.Text(), c.after) << c.what;
        EXPECT_EQ(host.edit.GetCaret(), c.caretAfter) << c.what;
        EXPECT_EQ(host.Selection(), c.selection) << c.what;
        EXPECT_EQ(host.Commands(), c.commands) << c.what;
    }
}

TEST(ViewEdit, CopyAndPasteGoThroughTheClipboard) {
    // clipboardBefore is loaded into the shared fake clipboard, and clipboardAfter is what it must
    // hold after the key.
    struct Case {
        const char* what;
        std::string text;
        unsigned anchor, caret;
        const char* clipboardBefore;
        unsigned key;
        std::string after;
        unsigned caretAfter;
        const char* clipboardAfter;
        size_t commands;
    };
    // "ctrl+c copies the selection" has anchor 3 and caret 1, so units 1..3 give "el" and the
    // caret stays at 1. Copying with no selection empties "old" rather than keeping it.
    const Case cases[] = {
        {"ctrl+c copies the selection", "hello", 3, 1, "", kCtrl | 'C', "hello", 1, "el", 0},
        {"ctrl+c without a selection copies nothing", "hello", 2, 2, "old", kCtrl | 'C', "hello", 2, "", 0},
        {"ctrl+v inserts at the caret", "abcd", 2, 2, "XY", kCtrl | 'V', "abXYcd", 4, "XY", 1},
        {"ctrl+v replaces the selection", "abcd", 1, 3, "XY", kCtrl | 'V', "aXYd", 3, "XY", 1},
        {"ctrl+v keeps line breaks", "", 0, 0, "a\nb", kCtrl | 'V', "a\nb", 3, "a\nb", 1},
        {"an empty clipboard pastes nothing but reports", "ab", 1, 1, "", kCtrl | 'V', "ab", 1, "", 1},
    };
    for (const Case& c : cases) {
        EditHost host;
        host.Set(c.text, c.anchor, c.caret);
        // The clipboard is shared by every host, so each case loads it before the key.
        LCopyToUnicode(clipboard.text, c.clipboardBefore);
        EXPECT_EQ(host.Key(c.key), 1) << c.what;
        EXPECT_EQ(host.Text(), c.after) << c.what;
        EXPECT_EQ(host.edit.GetCaret(), c.caretAfter) << c.what;
        EXPECT_EQ(Utf8(clipboard.text), c.clipboardAfter) << c.what;
        EXPECT_EQ(host.Commands(), c.commands) << c.what;
    }
}

TEST(ViewEdit, APasteIsCappedWithoutSplittingAPair) {
    EditHost host;
    // Cleared because the clipboard still holds whatever the previous test left in it.
    clipboard.text.Clear();
    // 70000 units are more than the edit takes, and the paste stops at 65536 with the caret at
    // that end.
    for (int i = 0; i < 70000; ++i) clipboard.text.Append(static_cast<unsigned short>('x'));
    host.Key(kCtrl | 'V');
    EXPECT_EQ(host.edit.GetText().GetLength(), 65536u);
    EXPECT_EQ(host.edit.GetCaret(), 65536u);

    EditHost paired;
    clipboard.text.Clear();
    // 65535 units plus a two-unit pair make 65537. Cutting at 65536 would keep only the high half,
    // so the whole pair is dropped and 65535 remain.
    for (int i = 0; i < 65535; ++i) clipboard.text.Append(static_cast<unsigned short>('x'));
    LStringLongTemplate<unsigned short> pair;
    LCopyToUnicode(pair, kSmile.c_str());
    clipboard.text.Append(pair);
    paired.Key(kCtrl | 'V');
    EXPECT_EQ(paired.edit.GetText().GetLength(), 65535u);
}

TEST(ViewEdit, ReadOnlyRefusesChangesButCopiesAndSelects) {
    const unsigned changes[] = {kBackspace, kForwardDelete, kBackspace | kCtrl, kForwardDelete | kCtrl, kCtrl | 'V'};
    EditHost host;
    host.Set("abc def", 4, 4);
    // Set after the caret is placed. The changing keys below still return 1, so they are swallowed
    // rather than passed to the window.
    host.edit.MessageSendSetBool(kViewMsgEditSetReadOnly, true);
    LCopyToUnicode(clipboard.text, "XY");
    // std::hex prints a failing key value in hexadecimal, matching the constants.
    for (unsigned key : changes) EXPECT_EQ(host.Key(key), 1) << std::hex << key;
    EXPECT_EQ(host.Char('q'), 1);
    EXPECT_EQ(host.Text(), "abc def");
    // No report either, since nothing changed.
    EXPECT_EQ(host.Commands(), 0u);
    EXPECT_EQ(host.Key(kCtrl | 'A'), 1);
    EXPECT_EQ(host.Selection(), "0..7");
    EXPECT_EQ(host.Key(kCtrl | 'C'), 1);
    EXPECT_EQ(Utf8(clipboard.text), "abc def");
}

// A result of 0 tells the sender the edit did not handle the key. Up, return, cut and undo all
// fall through this way.
TEST(ViewEdit, UnknownKeysAreLeftToTheWindow) {
    EditHost host;
    EXPECT_EQ(host.Key(0x7E000000), 0) << "up arrow";
    EXPECT_EQ(host.Key(0x24000000), 0) << "return";
    EXPECT_EQ(host.Key(kCtrl | 'X'), 0) << "no cut";
    EXPECT_EQ(host.Key(kCtrl | 'Z'), 0) << "no undo";
}

TEST(ViewEdit, TypingReplacesTheSelectionAndReportsOnce) {
    EditHost host;
    // The hint is not text: after one character Text() reads only "a".
    host.edit.MessageSendSetString(kViewMsgEditSetHint, "Type here");
    // Drops the repaint caused by setting the hint so the checks below see only the typing.
    host.Reset();
    EXPECT_EQ(host.Char('a'), 1);
    EXPECT_EQ(host.Text(), "a");
    EXPECT_EQ(host.edit.GetCaret(), 1u);
    EXPECT_EQ(host.Commands(), 1u);
    // The report is the pair of the edit's id 5 and 0.
    EXPECT_EQ(host.window.commands[0], std::make_pair(5, 0));
    EXPECT_GT(host.Repaints(), 0u);

    // Typing over the selection 1..3 replaces "bc" with one character and puts the caret after it,
    // at 2, with a single report.
    host.Set("abcd", 1, 3);
    host.Char('X');
    EXPECT_EQ(host.Text(), "aXd");
    EXPECT_EQ(host.edit.GetCaret(), 2u);
    EXPECT_EQ(host.Commands(), 1u);
}

TEST(ViewEdit, CharacterEventsOfControlKeys) {
    struct Case {
        const char* what;
        unsigned key;
        int result;
        const char* after;
        size_t commands;
    };
    // Return and tab, whether sent as characters or as key codes, return 0 so the dialog and focus
    // navigation can act on them. Escape (27) is consumed without any change or report.
    const Case cases[] = {
        {"return is left to the dialog", '\r', 0, "ab", 0},
        {"a return key code too", 0x24000000, 0, "ab", 0},
        {"tab is left to focus navigation", '\t', 0, "ab", 0},
        {"a tab key code too", 0x30000000, 0, "ab", 0},
        {"the delete key code is a backspace", 0x33000000, 1, "a", 1},
        {"a backspace character too", 8, 1, "a", 1},
        {"other control characters are swallowed", 27, 1, "ab", 0},
        {"a letter is typed", 'c', 1, "abc", 1},
        {"a character of the first plane beyond ASCII", 0xE9, 1, "ab\xC3\xA9", 1},
    };
    for (const Case& c : cases) {
        EditHost host;
        host.Set("ab", 2, 2);
        // EventSendKey is called directly because Char takes an unsigned short, and key codes such
        // as 0x24000000 do not fit in it.
        EXPECT_EQ(host.edit.EventSendKey(kViewEvChar, LKey(c.key)), c.result) << c.what;
        EXPECT_EQ(host.Text(), c.after) << c.what;
        EXPECT_EQ(host.Commands(), c.commands) << c.what;
    }
}

TEST(ViewEdit, ASurrogatePairIsTypedAndReportedOnce) {
    EditHost host;
    // A high half alone changes nothing and reports nothing until the next unit arrives.
    host.Char(0xD83D);
    EXPECT_EQ(host.Commands(), 0u) << "half a character waits for its other half";
    // The completed pair is inserted as one character: the caret moves two units and one report is
    // sent.
    EXPECT_EQ(host.Char(0xDE00), 1);
    EXPECT_EQ(host.Text(), kSmile);
    EXPECT_EQ(host.edit.GetCaret(), 2u);
    EXPECT_EQ(host.Commands(), 1u);

    // From here only the typed 'a' may report, which is why the count after it is 1.
    host.Reset();
    host.Char(0xDE00);
    EXPECT_EQ(host.Text(), kSmile) << "a lone low half is dropped";
    host.Char(0xD83D);
    host.Char('a');
    EXPECT_EQ(host.Text(), kSmile + "a") << "a high half not followed by its low half is dropped";
    EXPECT_EQ(host.Commands(), 1u);
}

TEST(ViewEdit, MessagesSetAndAnswerTheText) {
    EditHost host;
    // A text set by message returns 1 and repaints but sends no change report.
    EXPECT_EQ(host.edit.MessageSendSetString(kViewMsgSetText, "hello"), 1);
    EXPECT_EQ(host.Text(), "hello");
    EXPECT_GT(host.Repaints(), 0u);
    EXPECT_EQ(host.Commands(), 0u) << "a text set by message is not reported";
    host.Reset();
    host.edit.MessageSendSetString(kViewMsgSetText, "hello");
    EXPECT_EQ(host.Repaints(), 0u) << "the same text does nothing";
    // A null string pointer in the message sets the empty text.
    host.edit.MessageHandler(LViewMessage(kViewMsgSetText, 0, 0));
    EXPECT_EQ(host.Text(), "") << "no text sets the empty text";

    const std::string long300(300, 'x');
    host.edit.MessageSendSetString(kViewMsgSetLongText, long300.c_str());
    char shortText[kViewTextSize];
    // The short answer holds 259 of the 300 characters, while the long answer below still returns
    // all 300.
    host.edit.MessageSendGetString(kViewMsgGetText, shortText);
    EXPECT_EQ(std::string(shortText), std::string(259, 'x'));
    EXPECT_EQ(host.Text(), long300);
    int length = 0;
    // The length is counted in units of the text, here 300 for 300 ASCII characters.
    host.edit.MessageSendGetInt(kViewMsgEditGetLength, length);
    EXPECT_EQ(length, 300);
    EXPECT_EQ(host.edit.GetCaret(), 300u) << "a long text puts the caret at its end";
    EXPECT_EQ(host.Commands(), 0u);

    // The short answer ends before a character that does not fit whole.
    std::string accents;
    // 200 characters of two bytes each make 400 bytes. At 259 bytes the 130th character would be
    // split, so the short answer stops after 129 whole characters, which is 258 bytes.
    for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
    host.edit.MessageSendSetString(kViewMsgSetLongText, accents.c_str());
    host.edit.MessageSendGetString(kViewMsgGetText, shortText);
    EXPECT_EQ(std::string(shortText), accents.substr(0, 258));
}

TEST(ViewEdit, SettingAShorterTextLimitsTheCaret) {
    EditHost host;
    host.Set("abcdef", 6, 6);
    // The caret at 6 is clamped to the new length of 2.
    host.edit.MessageSendSetString(kViewMsgSetText, "ab");
    EXPECT_EQ(host.edit.GetCaret(), 2u);
}

TEST(ViewEdit, FocusStartsAndStopsTheBlinkingCaret) {
    EditHost host;
    auto& timer = host.edit.GetBlinkTimer();
    EXPECT_FALSE(timer.IsArmed());
    EXPECT_FALSE(host.edit.IsCaretShown());
    // Focus shows the caret at once and arms a 530 ms blink.
    host.edit.MessageSendSet(kViewMsgFocusGained);
    EXPECT_TRUE(host.edit.IsCaretShown());
    EXPECT_EQ(timer.Delay(), 530);
    // Fire reports success, hides the caret and re-arms for the next toggle.
    EXPECT_TRUE(timer.Fire());
    EXPECT_FALSE(host.edit.IsCaretShown());
    EXPECT_EQ(timer.Delay(), 530) << "the blink re-arms itself";
    // Any caret move makes it visible again and restarts the 530 ms wait.
    host.Key(kEnd);
    EXPECT_TRUE(host.edit.IsCaretShown()) << "a move shows the caret at once";
    EXPECT_EQ(timer.Delay(), 530);

    host.Set("abc", 0, 3);
    // Here the selection was made with the caret, not with the mouse, so losing focus clears it
    // along with stopping the blink.
    host.edit.MessageSendSet(kViewMsgFocusLost);
    EXPECT_FALSE(timer.IsArmed());
    EXPECT_FALSE(host.edit.IsCaretShown());
    EXPECT_EQ(host.Selection(), "") << "losing the focus clears the selection";
}

TEST(ViewEdit, ASelectionWithTheMouseOutlivesTheFocus) {
    EditHost host;
    host.Set("abcdef", 0, 0);
    // The press at x 1 lies left of the box, which starts at 10, and maps to index 0. The move to
    // 190 maps to the end, 6.
    host.edit.EventSendPosition(kViewEvLButtonDown, 1, 5);
    host.edit.EventSendPosition(kViewEvMouseMove, 190, 5);
    EXPECT_EQ(host.Selection(), "0..6");
    // Focus lost in the middle of a drag leaves the mouse selection in place.
    host.edit.MessageSendSet(kViewMsgFocusLost);
    EXPECT_EQ(host.Selection(), "0..6");
    host.edit.EventSendPosition(kViewEvLButtonUp, 190, 5);
    EXPECT_TRUE(host.edit.HasFocus()) << "the release takes the focus";
    // The press captures the mouse once and the release frees it once.
    EXPECT_EQ(host.surface.GetPaintAdapter().captures, 1);
    EXPECT_EQ(host.surface.GetPaintAdapter().releases, 1);
    EXPECT_EQ(host.Commands(), 0u) << "a click is no change";
}

TEST(ViewEdit, DisablingHidesTheCaretAndAReleaseOnADisabledEditReports) {
    EditHost host;
    host.Set("abc", 0, 2);
    host.edit.MessageSendSet(kViewMsgFocusGained);
    // Disabling while focused hides the caret and clears the selection 0..2, but the caret stays
    // at 2.
    host.edit.MessageSendSetBool(kViewMsgSetEnabled, false);
    EXPECT_FALSE(host.edit.IsCaretShown());
    EXPECT_EQ(host.Selection(), "");
    host.Reset();
    host.edit.EventSendPosition(kViewEvLButtonDown, 5, 5);
    EXPECT_EQ(host.edit.GetCaret(), 2u) << "a press on a disabled edit does nothing";
    host.edit.EventSendPosition(kViewEvLButtonUp, 5, 5);
    // A release on the disabled edit still sends one report, although the press before it did
    // nothing.
    EXPECT_EQ(host.Commands(), 1u);
}

TEST(ViewEdit, ADoubleClickSelectsTheWord) {
    EditHost host;
    host.Set("one two three", 0, 0);
    // The press places the caret inside "two".
    const float x = host.edit.MapCharacterIndexToViewPosX(5);
    host.edit.EventSendPosition(kViewEvLButtonDown, int(x), 5);
    host.edit.EventSendPosition(kViewEvLButtonUp, int(x), 5);
    // Asserted so the double-click is known to start inside "two", at unit 5.
    ASSERT_EQ(host.edit.GetCaret(), 5u);
    host.edit.EventSendPosition(kViewEvDoubleClick, int(x), 5);
    // The word "two" is 4..7, with no neighbouring space.
    EXPECT_EQ(host.Selection(), "4..7");
}

TEST(ViewEdit, ClicksMapToTheNearestCharacterBoundary) {
    EditHost host;
    host.Set("abcdefgh", 0, 0);
    for (unsigned i = 0; i <= 8; ++i) {
        const float x = host.edit.MapCharacterIndexToViewPosX(i);
        // The offset of 10, the box's left, is added to the mapped x before it is fed back. One
        // pixel right of each boundary still maps to that boundary, so for i = 3 the answer is 3,
        // not 4.
        EXPECT_EQ(host.edit.MapViewPosXToCharacterIndex(10 + x + 1), i) << i;
    }
    EXPECT_EQ(host.edit.MapViewPosXToCharacterIndex(0), 0u) << "left of the box";
    EXPECT_EQ(host.edit.MapViewPosXToCharacterIndex(500), 8u) << "right of the text";
    host.Set(kSmile + kSmile, 0, 0);
    const float middle = host.edit.MapCharacterIndexToViewPosX(3);
    // Index 3 lies between the two halves of the second kSmile, and the mapping must answer an
    // even index instead.
    EXPECT_NE(host.edit.MapViewPosXToCharacterIndex(10 + middle) % 2, 1u) << "never inside a pair";
}

TEST(ViewEdit, ALongTextScrollsWithTheCaret) {
    EditHost host;
    host.Set(std::string(80, 'm'), 0, 0);
    const float margin = 16;  // two character units of 8 pixels
    // m is the width of one 'm', used as the tolerance for where the caret ends up.
    const float m = host.edit.MapCharacterIndexToViewPosX(1) - host.edit.MapCharacterIndexToViewPosX(0);
    host.Key(kEnd);
    EXPECT_GT(host.edit.GetFirstVisible(), 0u);
    EXPECT_LE(host.edit.GetCaretX(), 210 - margin);
    // After End the text is scrolled, and the caret lies within two characters left of box right
    // 210 minus the margin.
    EXPECT_GT(host.edit.GetCaretX(), 210 - margin - 2 * m) << "the caret sits at the right edge";
    host.Key(kHome);
    EXPECT_EQ(host.edit.GetFirstVisible(), 0u);
    // At Home nothing is scrolled and the caret sits at the box left 10 plus the margin.
    EXPECT_EQ(host.edit.GetCaretX(), 10 + margin);

    // Within two characters of the left edge the text comes back by four.
    host.Key(kEnd);
    const unsigned first = host.edit.GetFirstVisible();
    // A caret two characters right of the first visible one does not scroll yet. The Left after it
    // enters that band and scrolls.
    host.edit.CursorMove(first + 2, false, true);
    EXPECT_EQ(host.edit.GetFirstVisible(), first);
    host.Key(kLeft);
    EXPECT_EQ(host.edit.GetFirstVisible(), first - 4);
}

TEST(ViewEdit, ACentredShortTextIsDrawnAndClickedInTheMiddle) {
    EditHost host;
    // Alignment 1 centres the text: for "ab" the midpoint of its start and end is within a pixel
    // of 100, half of the 200-wide box.
    host.edit.MessageSendSetInt(kViewMsgSetAlignmentX, 1);
    host.Set("ab", 0, 0);
    const float start = host.edit.MapCharacterIndexToViewPosX(0);
    const float end = host.edit.MapCharacterIndexToViewPosX(2);
    EXPECT_NEAR((start + end) / 2, 100, 1);
    // Clicks past either end of the centred text clamp to 2 and to 0.
    EXPECT_EQ(host.edit.MapViewPosXToCharacterIndex(10 + end + 1), 2u);
    EXPECT_EQ(host.edit.MapViewPosXToCharacterIndex(10 + start - 1), 0u);
}

TEST(ViewEdit, ThePointerOverTheEditIsAnIBeam) {
    EditHost host;
    // The point (50, 20) lies inside the edit's box 10..210 by 10..30, so the adapter records the
    // edit's pointer.
    host.surface.EventSendPosition(kViewEvMouseMove, 50, 20);
    EXPECT_EQ(host.surface.GetPaintAdapter().cursor, "i-beam");
}

TEST(ViewEdit, TheCaretRectangleAndTheArrowKeysAnswer) {
    EditHost host;
    host.Set("abc", 1, 1);
    Box caret;
    // Focus navigation asks for the caret rectangle: one pixel wide at the caret's x and spanning
    // the box height, 10 to 30.
    EXPECT_EQ(host.edit.MessageSendGetData(kViewMsgToFocusedView, caret), 1);
    EXPECT_EQ(caret, Box(host.edit.GetCaretX(), 10, host.edit.GetCaretX() + 1, 30));
    bool arrows = false;
    // The edit claims the arrow keys, so they move the caret instead of moving focus.
    host.edit.MessageSendGetBool(kViewMsgWantsArrows, arrows);
    EXPECT_TRUE(arrows);
}

TEST(ViewEdit, PaintsTheSelectedTextWhiteOnTheSelectionColour) {
    EditHost host;
    host.Set("MMMM", 0, 4);
    paint_test::Canvas canvas(220, 40);
    canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, 220, 40));
    host.edit.Paint(canvas.ctx());
    const Box band = host.edit.GetSelectionBand();
    ASSERT_FALSE(band.IsEmpty());
    int blue = 0, white = 0;
    // The band's one-pixel rim is skipped so that edge blending does not count. Inside it, both
    // the selection colour and white glyph pixels must occur.
    for (int y = int(band.GetTop()) + 1; y < int(band.GetBottom()) - 1; ++y) {
        for (int x = int(band.GetLeft()) + 1; x < int(band.GetRight()) - 1; ++x) {
            const paint_test::Pixel p = canvas.At(x, y);
            blue += p == paint_test::Pixel{30, 144, 255, 255};
            white += p == paint_test::kWhite;
        }
    }
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);
    // Outside the band only the background and the frame.
    EXPECT_NE(canvas.At(int(band.GetRight()) + 4, 20), (paint_test::Pixel{30, 144, 255, 255}));
}

}  // namespace view_test

namespace view_test {

TEST(ViewEdit, PaintsTheTextOrTheHintInTheirColours) {
    struct Case {
        const char* what;
        const char* text;
        const char* hint;
        LGuiColor colour;
    };
    const Case cases[] = {
        {"the text", "MMMM", "", LGuiColor(LViewColorThemeText())},
        {"the hint while empty", "", "MMMM", LGuiColor(LViewColorThemeTextSecondary())},
    };
    for (const Case& c : cases) {
        EditHost host;
        host.edit.MessageSendSetString(kViewMsgEditSetHint, c.hint);
        // The hint is set before Set so that Set's Reset and the empty text leave the hint showing
        // in the second case.
        host.Set(c.text, 0, 0);
        paint_test::Canvas canvas(220, 40);
        canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, 220, 40));
        host.edit.Paint(canvas.ctx());
        const paint_test::Pixel ink{c.colour.GetRed(), c.colour.GetGreen(), c.colour.GetBlue(), 255};
        int inked = 0;
        // The strip x 26..119, y 10..29 lies where the first characters are drawn, and more than
        // 20 pixels in the expected colour are required.
        for (int y = 10; y < 30; ++y) {
            for (int x = 26; x < 120; ++x) inked += canvas.At(x, y) == ink;
        }
        EXPECT_GT(inked, 20) << c.what;
    }
}

}  // namespace view_test
