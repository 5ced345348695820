// The edit view in a real window: filters, the limit, change reports, focus
// and the saved selection, getters, attributes with undo, lines, UTF-16
// ranges, and a dark rich view loaded from RTF.
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "gui_fixture.h"
#include "library/foundation/text/rtf_reader.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/lists/edit/cocoa_edit_view_impl.h"
#include "mac/shell/native_window.h"
#include "test_window.h"
#include "platform/ui/ui.h"
#include "tests/test_folders.h"

namespace {

// Ids of the two edit views and of the commands they are told to send; one test reuses kChanged
// and kLimit as focus command ids.
constexpr int kEdit = 300, kOther = 301;
constexpr int kChanged = 900, kLimit = 901;

// Helpers that build edit views in a RecordingWindow and count the command ids it records in
// w.commands.
class EditViewTest : public GuiTest {
protected:
    // Adds an edit of that id and flags at (20, 20), width by 150, and returns its implementation;
    // callers check the pointer against null before use.
    static LCocoaEditViewImpl* Add(RecordingWindow& w, const LEditFlags& flags, int id = kEdit, int width = 300) {
        w.AddEdit(id, flags, 20, 20, width, 150);
        return w.GetEditViewImpl(id);
    }
    // The commands are cleared after showing, so counts start from what the test itself causes.
    static void Open(RecordingWindow& w, int x = 60) {
        ShowAt(w, x, 60, 400, 300);
        Pump(50);
        w.commands.clear();
    }
    // Focus goes through the native window's first responder; the pump lets the focus commands
    // arrive before the caller counts them.
    static void Focus(RecordingWindow& w, LNativeView* view) {
        ASSERT_TRUE(w.GetPlatformWindow()->makeFirstResponder(view));
        Pump(30);
    }
    static int Count(const RecordingWindow& w, int id) {
        return int(std::count(w.commands.begin(), w.commands.end(), id));
    }
    // A second plain view right of the first, to take the focus.
    static LCocoaEditViewImpl* AddBeside(RecordingWindow& w) {
        w.AddEdit(kOther, LEditFlags(), 200, 20, 150, 150);
        return w.GetEditViewImpl(kOther);
    }
    // Rich text with a vertical scroll bar, the flags most tests below use.
    static LEditFlags Rich() {
        LEditFlags flags;
        flags.SetRichEdit();
        flags.SetVScroll();
        return flags;
    }
};

TEST_F(EditViewTest, SingleLineSetTextTurnsLineFeedsIntoSpaces) {
    RecordingWindow w;
    Open(w);
    LEditFlags single;
    single.SetSingleLine();
    LCocoaEditViewImpl* edit = Add(w, single);
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* in;
        const char* out;
    };
    // Only line feeds become spaces, one each: a CR passes unchanged and "\na\n\n" gives four
    // characters.
    const Case cases[] = {{"a\nb", "a b"}, {"a\rb", "a\rb"}, {"\na\n\n", " a  "}, {"", ""}};
    for (const Case& c : cases) {
        edit->setText(c.in);
        EXPECT_EQ(edit->text(), c.out) << c.in;
    }
    // Return and Tab type nothing in a single-line view.
    edit->setText("ab");
    Focus(w, edit);
    Type(GDK_KEY_Return);
    Type(GDK_KEY_Tab);
    Type(GDK_KEY_c);
    // Waiting for the c means the Return and Tab typed before it have been handled.
    ASSERT_TRUE(WaitFor([&] { return edit->text().find('c') != std::string::npos; }));
    EXPECT_EQ(edit->text().find_first_of("\n\t"), std::string::npos) << edit->text();
    // A multi-line view takes both.
    w.AddEdit(kOther, LEditFlags(), 20, 200, 300, 60);
    LCocoaEditViewImpl* multi = w.GetEditViewImpl(kOther);
    Focus(w, multi);
    Type(GDK_KEY_Return);
    Type(GDK_KEY_Tab);
    // The multi-line view keeps both keys as characters.
    ASSERT_TRUE(WaitFor([&] { return multi->text() == "\n\t"; })) << multi->text();
    w.Close();
}

TEST_F(EditViewTest, TheLimitRefusesOnlyEditsThatGrowTheText) {
    RecordingWindow w;
    Open(w);
    LEditFlags single;
    single.SetSingleLine();
    LCocoaEditViewImpl* edit = Add(w, single);
    ASSERT_NE(edit, nullptr);
    // The default maximum is 0x7FFF, 32767; 32766 characters plus one would reach it, and that
    // insert is refused.
    EXPECT_EQ(edit->maximumTextLength(), 0x7FFFu);
    // Each refused growing edit sends kLimit once: 1 after the y, 2 after the "ab".
    edit->setCommandId(kLimit, &keyCmdTextMaximumLength);
    const std::string full(32766, 'x');
    edit->setText(full.c_str());
    Focus(w, edit);
    edit->setSelectedRange({32766, 0});
    edit->insertTextAsUser("y");
    EXPECT_EQ(edit->text(), full) << "one more character is refused";
    EXPECT_EQ(Count(w, kLimit), 1);
    // Replacing one character with one keeps the length at 32766, so it passes.
    edit->setSelectedRange({0, 1});
    edit->insertTextAsUser("z");
    EXPECT_EQ(edit->text(), "z" + full.substr(1)) << "replacing a character is accepted";
    // Replacing one character with two would grow the text to 32767 and is refused whole.
    edit->setSelectedRange({1, 1});
    edit->insertTextAsUser("ab");
    EXPECT_EQ(edit->text(), "z" + full.substr(1)) << "a growing replacement is refused, the selection kept";
    EXPECT_EQ(Count(w, kLimit), 2);
    // Over the limit (set by the program) the text can still shrink.
    const std::string over(32800, 'o');
    edit->setText(over.c_str());
    edit->setSelectedRange({0, 3});
    edit->insertTextAsUser("q");
    EXPECT_EQ(edit->text(), "q" + over.substr(3));
    edit->setSelectedRange({0, 1});
    Type(GDK_KEY_BackSpace);
    ASSERT_TRUE(WaitFor([&] { return edit->text().size() == over.size() - 3; })) << "deleting works";
    EXPECT_EQ(Count(w, kLimit), 2);
    w.Close();
}

TEST_F(EditViewTest, FiltersWriteTheirTextAsAnEditThatReportsAndUndoes) {
    RecordingWindow w;
    Open(w);
    struct Case {
        const char* name;
        void (LEditFlags::*flag)(bool);
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {"digits", &LEditFlags::SetNumber, "a1b2c3", "123"},
        {"upper case", &LEditFlags::SetUpperCase, "abc\u00e9", "ABC\u00c9"},
        {"lower case", &LEditFlags::SetLowerCase, "ABC", "abc"},
    };
    // Each case gets its own view id, kEdit, kEdit + 1, kEdit + 2, so the digits view at kEdit is
    // still there after the loop.
    int id = kEdit;
    for (const Case& c : cases) {
        LEditFlags flags;
        (flags.*c.flag)(true);
        LCocoaEditViewImpl* edit = Add(w, flags, id);
        ASSERT_NE(edit, nullptr) << c.name;
        // Registers kChanged as this view's change command; the commands are cleared after
        // focusing, so only the typed edit is counted.
        w.HandleEditTextChange(id, kChanged);
        Focus(w, edit);
        w.commands.clear();
        // The filtered text goes in as one edit: one change report, and a single undo takes the
        // view back to empty.
        edit->insertTextAsUser(c.typed);
        EXPECT_EQ(edit->text(), c.result) << c.name;
        EXPECT_EQ(Count(w, kChanged), 1) << c.name << ": the change is reported";
        EXPECT_TRUE(edit->isTextChanged()) << c.name;
        ASSERT_TRUE(edit->performEditAction("undo")) << c.name << ": an undo step";
        EXPECT_EQ(edit->text(), "") << c.name;
        ASSERT_TRUE(edit->performEditAction("redo")) << c.name;
        EXPECT_EQ(edit->text(), c.result) << c.name;
        ++id;
    }
    // A letter typed over a selection of a digits view deletes the selection.
    LCocoaEditViewImpl* digits = w.GetEditViewImpl(kEdit);
    Focus(w, digits);
    // In "123", the "2" is selected and "x" typed; the filter drops the x, the empty replacement
    // deletes the selection and "13" is left.
    digits->setSelectedRange({1, 1});
    digits->insertTextAsUser("x");
    EXPECT_EQ(digits->text(), "13");
    w.Close();
}

TEST_F(EditViewTest, SetTextReportsOnlyForFocusOrRichText) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* plain = Add(w, LEditFlags(), kEdit, 150);
    w.AddEdit(kOther, Rich(), 200, 20, 150, 150);
    LCocoaEditViewImpl* rich = w.GetEditViewImpl(kOther);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(rich, nullptr);
    w.commands.clear();
    // Without focus, setText on a plain view sends nothing and leaves the changed flag clear; a
    // rich view reports either way.
    plain->setText("no focus");
    EXPECT_TRUE(w.commands.empty());
    EXPECT_FALSE(plain->isTextChanged());
    rich->setText("rich");
    // With no change command registered, the report is the control id itself.
    EXPECT_EQ(Count(w, kOther), 1) << "no change command: the control id";
    EXPECT_TRUE(rich->isTextChanged());
    Focus(w, plain);
    w.commands.clear();
    plain->setText("with focus");
    EXPECT_EQ(Count(w, kEdit), 1);
    w.commands.clear();
    // Once a change command is registered, only that id is sent, not the control id.
    w.HandleEditTextChange(kEdit, kChanged);
    plain->setText("x");
    EXPECT_EQ(Count(w, kChanged), 1) << "the change command, once";
    EXPECT_EQ(Count(w, kEdit), 0);
    w.Close();
}

TEST_F(EditViewTest, TheSelectionComesBackWithTheFocusWhileItStillFits) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, LEditFlags(), kEdit, 150);
    LCocoaEditViewImpl* other = AddBeside(w);
    // Here kChanged and kLimit serve as the focus-lost and focus-set command ids.
    edit->setCommandId(kChanged, &keyCmdTextFocusLost);
    edit->setCommandId(kLimit, &keyCmdTextFocusSet);
    edit->setText("0123456789ab");
    Focus(w, edit);
    edit->setSelectedRange({5, 5});
    Focus(w, other);
    EXPECT_EQ(Count(w, kChanged), 1) << "focus lost";
    // A selection set while the view is unfocused does not replace the one kept from before the
    // focus left.
    edit->setSelectedRange({0, 0});
    Focus(w, edit);
    // Two focus-set commands so far: the first Focus and this one.
    EXPECT_EQ(Count(w, kLimit), 2) << "focus set";
    EXPECT_EQ(edit->getSelectionRange(), (LTextRange{5, 5})) << "restored";
    Focus(w, other);
    // With 8 characters, the kept range of 5 from 5 would end at 10, past the end, so it is not
    // restored.
    edit->setText("01234567");
    Focus(w, edit);
    EXPECT_NE(edit->getSelectionRange(), (LTextRange{5, 5})) << "characters 5-9 no longer fit";
    w.Close();
}

TEST_F(EditViewTest, ClicksSendTheirCommandsAndAClickIntoTheFormerSelectionKeepsIt) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, LEditFlags(), kEdit, 150);
    LCocoaEditViewImpl* other = AddBeside(w);
    constexpr int kClick = 910, kDouble = 911, kRight = 912;
    edit->setCommandId(kClick, &keyCmdTextClick);
    edit->setCommandId(kDouble, &keyCmdTextDoubleClick);
    edit->setCommandId(kRight, &keyCmdCtrlRightClick);
    edit->setText("word another");
    Pump(50);
    Click(*edit, 100, 8);
    Click(*edit, 100, 8);
    ASSERT_TRUE(WaitFor([&] { return Count(w, kDouble) == 1; }));
    // Waiting past the double-click time shows no single click follows the pair later.
    Pump(zephon::ui::DoubleClickTimeMs() + 200);
    EXPECT_EQ(Count(w, kClick), 0) << "a double click sends no single click";
    Click(*edit, 100, 8);
    ASSERT_TRUE(WaitFor([&] { return Count(w, kClick) == 1; }));
    EXPECT_EQ(w.GetPlatformWindow()->firstResponder(), edit);
    // Button 3 is the right button; the view sends kRight and opens no context menu.
    Click(*edit, 100, 8, 3);
    ASSERT_TRUE(WaitFor([&] { return Count(w, kRight) == 1; })) << "no context menu, the command";
    // Characters 5-11 selected, the focus away and back by a click into them.
    edit->setSelectedRange({5, 7});
    Focus(w, other);
    Click(*edit, 60, 8);
    ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->firstResponder() == edit; }));
    Pump(50);
    EXPECT_EQ(edit->getSelectionRange(), (LTextRange{5, 7}));
    // A disabled view ignores clicks.
    edit->setEnabled(false);
    EXPECT_FALSE(edit->isEnabled());
    w.commands.clear();
    Click(*edit, 100, 8);
    Pump(zephon::ui::DoubleClickTimeMs() + 200);
    EXPECT_EQ(Count(w, kClick), 0);
    w.Close();
}

TEST_F(EditViewTest, GettersCutOnWholeCharactersAndReadNumbers) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, LEditFlags());
    ASSERT_NE(edit, nullptr);
    const std::string long_ = std::string(258, 'a') + "\u00e9z";
    edit->setText(long_.c_str());
    char out[260];
    // The cut falls on a character boundary, before the é, never inside its two UTF-8 bytes.
    edit->getText(out);
    EXPECT_EQ(std::string(out), std::string(258, 'a')) << "the two bytes of the accent do not fit";
    edit->setText("a\u00e9\u20ac");
    char small[5];
    // In five bytes, "a" (1) and "é" (2) fit with the terminator; the euro sign's three bytes
    // would make 7, so it is left out.
    edit->getText(small, sizeof small);
    EXPECT_STREQ(small, "a\u00e9");
    LStringLongTemplate<char> whole;
    edit->getTextLong(whole);
    EXPECT_STREQ(whole.c_str(), "a\u00e9\u20ac");
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces are skipped, a sign is taken and reading stops at the first non-digit; no
    // digits give 0, and values out of int range clamp to INT_MAX or INT_MIN.
    const Case numbers[] = {{"  42abc", 42}, {"-7", -7}, {"+3", 3}, {"abc", 0},
                            {"", 0},         {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const Case& c : numbers) {
        edit->setText(c.text);
        EXPECT_EQ(edit->getInt(), c.value) << c.text;
    }
    edit->setInt(-123);
    EXPECT_EQ(edit->text(), "-123");
    w.Close();
}

TEST_F(EditViewTest, AttributeUndoPutsBackMixedRuns) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, Rich());
    ASSERT_NE(edit, nullptr);
    edit->setText("abcdef");
    edit->setBold(true, {2, 2});
    // Bolding all of "abcdef" over an already bold "cd" is one undo step that remembers the runs,
    // so undo gives back bold "cd" and plain text around it, not all plain.
    edit->setBold(true, {0, 6});
    EXPECT_TRUE(edit->getBoldForRange({0, 6}));
    ASSERT_TRUE(edit->performEditAction("undo"));
    EXPECT_TRUE(edit->getBoldForRange({2, 2})) << "the part that was bold stays bold";
    EXPECT_FALSE(edit->getBoldForRange({0, 1}));
    EXPECT_FALSE(edit->getBoldForRange({0, 6}));
    ASSERT_TRUE(edit->performEditAction("redo"));
    EXPECT_TRUE(edit->getBoldForRange({0, 6}));
    // Colours and sizes come back run by run too.
    edit->setFontColor(0xFF0000, {0, 3});
    edit->setFontSize(20, {3, 3});
    edit->setFontColor(0x00FF00, {0, 6});
    edit->setFontSize(30, {0, 6});
    // Two undos take back the size 30 and the green, leaving red on 0 to 2 and size 20 on 3 to 5;
    // the colour at 4 reads 0 since none was set there.
    ASSERT_TRUE(edit->performEditAction("undo"));
    ASSERT_TRUE(edit->performEditAction("undo"));
    EXPECT_EQ(edit->getFontColorForRange({0, 1}), 0xFF0000u);
    EXPECT_EQ(edit->getFontColorForRange({4, 1}), 0u);
    EXPECT_EQ(edit->getFontSizeForRange({4, 1}), 20);
    EXPECT_NE(edit->getFontSizeForRange({0, 1}), 20);
    // Mixed families: the getter says no, and undo still works.
    edit->setFont("Serif", {0, 2});
    // The buffer starts as "old" to show that a mixed range empties it while returning false.
    char family[260] = "old";
    EXPECT_FALSE(edit->getFontForRange({0, 4}, family));
    EXPECT_STREQ(family, "");
    EXPECT_TRUE(edit->getFontForRange({0, 2}, family));
    EXPECT_STREQ(family, "Serif");
    // Partial underline, and a range not within the text.
    edit->setUnderline(true, {0, 2});
    EXPECT_FALSE(edit->getUnderlineForRange({0, 4}));
    EXPECT_TRUE(edit->getUnderlineForRange({0, 2}));
    // Range 4 to 13 runs past the six characters; nothing changes, not even 4 and 5.
    edit->setItalic(true, {4, 9});
    EXPECT_FALSE(edit->getItalicForRange({4, 2})) << "nothing changes outside the text";
    // An empty range sets what is typed next.
    edit->setSelectedRange({6, 0});
    edit->setBold(false, {6, 0});
    edit->setItalic(true, {6, 0});
    edit->insertTextAsUser("g");
    EXPECT_TRUE(edit->getItalicForRange({6, 1}));
    EXPECT_FALSE(edit->getBoldForRange({6, 1}));
    w.Close();
}

TEST_F(EditViewTest, FontColourReportsOnlyAChange) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, Rich());
    edit->setText("abc");
    w.commands.clear();
    // A nullopt colour on text still in its default colour changes nothing, so no report is sent.
    edit->setFontColor(std::nullopt, {0, 3});
    EXPECT_EQ(Count(w, kEdit), 0) << "black over black";
    edit->setFontColor(0x0000FF, {0, 3});
    EXPECT_EQ(Count(w, kEdit), 1);
    w.Close();
}

TEST_F(EditViewTest, ParagraphAttributes) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, Rich());
    edit->setText("one\ntwo\nthree");
    // "one\n" spans 0 to 3, "two\n" 4 to 7, "three" 8 to 12; -1 means the paragraph has no
    // paragraph style.
    EXPECT_EQ(edit->getAlignmentX({5, 1}), -1) << "no paragraph style";
    edit->setAlignmentX(1, {5, 1});
    EXPECT_EQ(edit->getAlignmentX({4, 3}), 1);
    EXPECT_EQ(edit->getAlignmentX({0, 1}), -1) << "only the paragraph touched";
    // An alignment of 7 is not kept as 7; the paragraph then reads 0.
    edit->setAlignmentX(7, {5, 0});
    EXPECT_EQ(edit->getAlignmentX({5, 0}), 0) << "another value is left";
    // Range 0 to 4 touches "one\n" and the "t" of "two", so both paragraphs take the indent;
    // "three" keeps 0.
    edit->setFirstLineHeadIndent(12, {0, 5});
    EXPECT_EQ(edit->getFirstLineHeadIndent({0, 0}), 12);
    EXPECT_EQ(edit->getFirstLineHeadIndent({4, 0}), 12) << "both paragraphs of the range";
    EXPECT_EQ(edit->getFirstLineHeadIndent({9, 0}), 0);
    // Range 9 to 10 lies in "three"; the read over 8 to 12 covers just that paragraph.
    edit->setParagraphSpaceBefore(4, {9, 2});
    edit->setParagraphSpaceAfter(6, {9, 2});
    EXPECT_EQ(edit->getParagraphSpaceBefore({12, 0}), 4);
    EXPECT_EQ(edit->getParagraphSpaceAfter({8, 5}), 6);
    // One undo takes back the last change, the space after, to 0.
    ASSERT_TRUE(edit->performEditAction("undo"));
    EXPECT_EQ(edit->getParagraphSpaceAfter({8, 5}), 0);
    edit->setText("");
    edit->setAlignmentX(2, {0, 0});
    // With no paragraph, the set has nothing to change and the read gives 0.
    EXPECT_EQ(edit->getAlignmentX({0, 0}), 0) << "an empty text has no paragraph";
    w.Close();
}

TEST_F(EditViewTest, LineHelpers) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, Rich(), kEdit, 120);
    edit->setText("");
    EXPECT_EQ(edit->getNumberOfLinesBasedOnLineBreaks(), 0u);
    EXPECT_EQ(edit->getNumberOfLinesWrappedText(), 0u);
    // Lines start at 0, 2 and 5; the trailing break adds no fourth line, and a line or index out
    // of range reads 0.
    edit->setText("a\nbc\ndef\n");
    EXPECT_EQ(edit->getNumberOfLinesBasedOnLineBreaks(), 3u);
    EXPECT_EQ(edit->getCharIndexOfLine(1), 2u);
    EXPECT_EQ(edit->getCharIndexOfLine(7), 0u);
    // getLineLength takes a character index: index 3 lies in "bc\n", three units with its break.
    EXPECT_EQ(edit->getLineLength(3), 3u);
    EXPECT_EQ(edit->getLineFromCharIndex(6), 2u);
    EXPECT_EQ(edit->getLineFromCharIndex(99), 0u);
    Pump(50);
    // Wrapped lines are counted after layout, hence the pump before reading.
    EXPECT_EQ(edit->getNumberOfLinesWrappedText(), 3u);
    edit->setText("many words that will never fit on one line of a narrow view");
    Pump(50);
    EXPECT_EQ(edit->getNumberOfLinesBasedOnLineBreaks(), 1u);
    EXPECT_GT(edit->getNumberOfLinesWrappedText(), 1u);
    w.Close();
}

TEST_F(EditViewTest, RangesCountUtf16UnitsAroundEmoji) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, Rich());
    edit->setText("a\U0001F600b\U0001F600\nc");
    // UTF-16: a 0, emoji 1-2, b 3, emoji 4-5, line feed 6, c 7.
    edit->setBold(true, {1, 2});
    EXPECT_TRUE(edit->getBoldForRange({1, 2}));
    EXPECT_FALSE(edit->getBoldForRange({3, 1}));
    EXPECT_FALSE(edit->getBoldForRange({0, 1}));
    edit->setSelectedRange({3, 3});
    EXPECT_EQ(edit->getSelectionRange(), (LTextRange{3, 3}));
    edit->setSelectedRange({3, 0});
    // An empty selection reads as the one unit before the caret: a caret at 3 gives {2, 1}, the
    // emoji's second unit; at 0 it gives {0, 1}.
    EXPECT_EQ(edit->getSelectionRange(), (LTextRange{2, 1})) << "the unit before the caret";
    edit->setSelectedRange({0, 0});
    EXPECT_EQ(edit->getSelectionRange(), (LTextRange{0, 1}));
    EXPECT_EQ(edit->getCharIndexOfLine(1), 7u);
    EXPECT_EQ(edit->getLineLength(5), 7u);
    EXPECT_FALSE(edit->getBoldForRange({7, 2})) << "past the end";
    edit->setText("");
    EXPECT_EQ(edit->getSelectionRange(), (LTextRange{0, 0}));
    w.Close();
}

TEST_F(EditViewTest, RtfInAndOutAndOnlyWebAndMailLinks) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, Rich());
    const std::string fixture = zephon_test::DataDir() + "/rtf/styles.rtf";
    edit->setRTFTextFromFile(fixture.c_str());
    EXPECT_EQ(edit->text().rfind("Plain text with bold words", 0), 0u) << edit->text();
    // Offsets 16 to 25 are "bold words" in the fixture's first line.
    EXPECT_TRUE(edit->getBoldForRange({16, 10}));
    EXPECT_FALSE(edit->getBoldForRange({0, 5}));
    char family[260];
    ASSERT_TRUE(edit->getFontForRange({0, 5}, family));
    EXPECT_STREQ(family, "Helvetica");
    LStringLongTemplate<char> rtf;
    edit->getRTFTextLong(rtf);
    LRichText written, original;
    // Both the written RTF and the fixture go through LReadRTF, so their parsed content must
    // match, not their bytes.
    ASSERT_TRUE(LReadRTF(rtf.c_str(), written));
    std::ifstream file(fixture, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    ASSERT_TRUE(LReadRTF(bytes.str(), original));
    EXPECT_EQ(written, original) << rtf.c_str();
    // Unreadable files and bytes that are no RTF leave the text.
    const std::string before = edit->text();
    edit->setRTFTextFromFile("/nonexistent/file.rtf");
    edit->setRTFText("plain", 5);
    edit->setTextFromFile("/nonexistent/file.txt");
    EXPECT_EQ(edit->text(), before);
    edit->setText("see https://example.org/a, ftp://x.org/ file:///etc/passwd and mailto:me@example.org.");
    // Only the web and mail addresses become links; the ftp and file ones do not, and the trailing
    // comma and period stay out of them.
    EXPECT_EQ(edit->platformView().Links(),
              (std::vector<std::string>{"https://example.org/a", "mailto:me@example.org"}));
    w.Close();
}

TEST_F(EditViewTest, TheSelectionMarginsAndPromptHelpers) {
    RecordingWindow w;
    Open(w);
    LCocoaEditViewImpl* edit = Add(w, Rich());
    edit->setText("abcd");
    edit->setBold(true, {2, 2});
    edit->setSelectedRange({0, 2});
    // Range 0 to 1 is all plain, range 1 to 2 spans plain "b" and bold "c", so properties differ;
    // an empty selection at the end counts as uniform.
    EXPECT_TRUE(edit->isSelectionSameCharProperties());
    edit->setSelectedRange({1, 2});
    EXPECT_FALSE(edit->isSelectionSameCharProperties());
    edit->setSelectedRange({4, 0});
    EXPECT_TRUE(edit->isSelectionSameCharProperties());
    edit->setPrompt("Type here");
    EXPECT_EQ(edit->prompt(), "Type here");
    // The prompt shows in light grey only while the text is empty.
    const auto promptPixels = [&] {
        Pump(100);
        Picture picture;
        int count = 0;
        for (double y = 0; y < 20; y += 0.5) {
            for (double x = 0; x < 80; x += 0.5) {
                const Rgb p = picture.AtView(*edit, x, y);
                count += p.r == 170 && p.g == 170 && p.b == 170;
            }
        }
        return count;
    };
    edit->setText(" ");
    EXPECT_EQ(promptPixels(), 0) << "a text, if only a space";
    edit->setText("");
    EXPECT_GT(promptPixels(), 0);
    edit->setLeftMargin(10, 5);
    edit->showSelection(false, false);
    edit->showSelection(true, false);
    Pump(30);
    w.Close();
}

// A dark rich view shows white text on grey 48, bold where the RTF says.
TEST_F(EditViewTest, ADarkRichViewFromRtfShowsWhiteOnGrey48WithItsBoldRuns) {
    RecordingWindow w;
    Open(w);
    // The fixture's window must already use the dark theme; the view is checked for it after
    // loading.
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    LEditFlags flags = Rich();
    flags.SetAutoURLDetect(false);
    LCocoaEditViewImpl* edit = Add(w, flags, kEdit, 360);
    const std::string fixture = zephon_test::DataDir() + "/rtf/styles.rtf";
    edit->setRTFTextFromFile(fixture.c_str());
    ASSERT_TRUE(edit->isDarkThemeEnabled());
    Pump(200);
    // Grey 48 in the empty part below the text.
    const Rgb paper = ViewPixel(*edit, 300, 140);
    EXPECT_EQ(paper.r, 48);
    EXPECT_EQ(paper.g, 48);
    EXPECT_EQ(paper.b, 48);
    // Ink in a text box: white pixels, more of them in a bold run than in
    // a plain run of as many letters.
    zephon::ui::RichTextView& view = edit->platformView();
    // Returns the share of pure white samples, every half point, over a box from the first
    // character's left to the last one's right at the first character's height; 0 if the box is
    // empty.
    const auto inkIn = [&](int from, int to) {
        const zephon::ui::Rect first = view.CharacterBox(from), last = view.CharacterBox(to - 1);
        Picture picture;
        int white = 0, area = 0;
        for (double y = first.y; y < first.y + first.height; y += 0.5) {
            for (double x = first.x; x < last.x + last.width; x += 0.5) {
                const Rgb p = picture.AtView(*edit, x, y);
                white += p.r == 255 && p.g == 255 && p.b == 255;
                ++area;
            }
        }
        return area > 0 ? double(white) / area : 0.0;
    };
    const double plain = inkIn(0, 10);  // "Plain text"
    const double bold = inkIn(16, 26);  // "bold words"
    EXPECT_GT(plain, 0.01) << "white text";
    // Bold must cover at least 20 percent more of its box than plain text.
    EXPECT_GT(bold, plain * 1.2) << "bold is heavier";
    if (HasFailure()) SaveScreenshot("dark_rich_edit_view");
    w.Close();
}

}  // namespace
