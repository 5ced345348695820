// The numeric edit: what typing and pasting leave in the field and report,
// in a '.' and in a ',' locale, and its value messages.

#include <gtest/gtest.h>

#include <string>

#include "library/viewcontrols/view_edit_numerical.h"
#include "tests/library/viewcontrols/numeric_locale.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

using Field = LViewEditNumericalTemplate<Control>;

// The field is 100 x 20 at (10, 10) with id 3.
struct FieldHost : Hosted {
    FieldHost() : field(surface.AddNewChildView<Field>(3, Box(10, 10, 110, 30))) {}
    std::string Text() {
        LStringLongTemplate<char> text;
        // The long-text message writes the whole content into the string whose address it carries.
        field.MessageHandler(LViewMessage(kViewMsgGetLongText, LViewPointerWord(&text), 0));
        return text.c_str();
    }
    void Type(const std::string& keys) {
        // Each byte goes as a character event. The cast to unsigned char keeps bytes above 127
        // from becoming negative key codes.
        for (char c : keys) field.EventSendKey(kViewEvChar, LKey(static_cast<unsigned char>(c)));
    }
    void Paste(const char* text) {
        // The host's clipboard is filled first, and the Command+V key-down then pastes it.
        LCopyToUnicode(clipboard.text, text);
        field.EventSendKey(kViewEvKeyDown, LKey(LKey::kCommand | 'V'));
    }
    size_t Commands() const { return window.commands.size(); }
    Field& field;
};

struct TypingCase {
    const char* what;
    const char* start;
    const char* keys;
    const char* shown;
    size_t commands;
};

void CheckTyping(const TypingCase& c) {
    FieldHost host;
    host.field.MessageSendSetString(kViewMsgSetText, c.start);
    // The commands left by setting the start text are dropped, so only the typed keys are counted.
    // The caret must also stay within the text afterwards.
    host.window.commands.clear();
    host.Type(c.keys);
    EXPECT_EQ(host.Text(), c.shown) << c.what;
    EXPECT_EQ(host.Commands(), c.commands) << c.what;
    EXPECT_LE(host.field.GetCaret(), host.field.GetText().GetLength()) << c.what;
}

}  // namespace

TEST(ViewEditNumerical, TypingKeepsADecimalNumberAndReportsOnlyWhatItShows) {
    NumericLocale c("C");
    // Each accepted character is reported once and each refused one not at all. "1.2.3" keeps 1,
    // the first point, 2 and 3, refuses the second point, and so reports 4.
    const TypingCase cases[] = {
        {"a letter never enters", "", "a", "", 0},
        {"a minus into an empty field", "", "-", "-", 1},
        {"a minus after a digit is refused unreported", "5", "-", "5", 0},
        {"digits around a refused minus", "", "1-2", "12", 2},
        {"one separator only", "", "1.2.3", "1.23", 4},
        {"a backspace passes", "12", "\b", "1", 1},
        {"a leading separator", "", ".5", ".5", 2},
        {"a comma is no separator here", "1", ",", "1", 0},
        {"return is the dialog's", "1", "\r", "1", 0},
    };
    for (const TypingCase& t : cases) CheckTyping(t);
}

TEST(ViewEditNumerical, ACommaLocaleTypesAndShowsItsOwnSeparator) {
    NumericLocale c("de_DE.UTF-8");
    // Where the system has no such locale, the test is skipped rather than failed.
    if (!c.ok) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const TypingCase cases[] = {
        {"the comma is the separator", "", "2,5", "2,5", 3},
        {"one comma only", "", "1,2,3", "1,23", 4},
        {"a point is refused", "2", ".", "2", 0},
    };
    for (const TypingCase& t : cases) CheckTyping(t);

    FieldHost host;
    host.field.MessageSendSetDouble(kViewMsgSetDouble, 2.5);
    // A double is shown with two decimals and the locale's comma, so 2.5 reads "2,50";
    // LViewNumberParse also reads a comma as the separator.
    EXPECT_EQ(host.Text(), "2,50");
    EXPECT_DOUBLE_EQ(LViewNumberParse("2,501"), 2.501);
    host.field.MessageSendSetString(kViewMsgSetText, "1,25");
    EXPECT_EQ(host.Text(), "1,25");
    host.field.MessageSendSetString(kViewMsgSetText, "3.75");
    // "3.75" is not a number here, so the set is ignored and "1,25" stays.
    EXPECT_EQ(host.Text(), "1,25") << "not a number in this locale";
}

TEST(ViewEditNumerical, APasteEntersOnlyWhenTheFieldStaysANumber) {
    NumericLocale c("C");
    struct Case {
        const char* what;
        const char* start;
        unsigned anchor, caret;
        const char* pasted;
        const char* shown;
        size_t commands;
    };
    // A paste enters whole or not at all. "1234" with 1..3 selected has "23" replaced by "9.5",
    // giving "1" + "9.5" + "4" = "19.54". An empty paste enters nothing but is still reported.
    const Case cases[] = {
        {"a number", "", 0, 0, "3.5", "3.5", 1},
        {"text is refused unreported", "12", 2, 2, "12a", "12", 0},
        {"a minus inside is refused", "12", 1, 1, "-", "12", 0},
        {"over a selection", "1234", 1, 3, "9.5", "19.54", 1},
        {"a second separator is refused", "1.2", 3, 3, ".5", "1.2", 0},
        {"an empty clipboard still reports", "7", 1, 1, "", "7", 1},
    };
    for (const Case& t : cases) {
        FieldHost host;
        host.field.MessageSendSetString(kViewMsgSetText, t.start);
        // The caret moves to the anchor first; a second move with extend set then selects up to
        // the caret.
        host.field.CursorMove(t.anchor, false, false);
        if (t.caret != t.anchor) host.field.CursorMove(t.caret, true, false);
        host.window.commands.clear();
        host.Paste(t.pasted);
        EXPECT_EQ(host.Text(), t.shown) << t.what;
        EXPECT_EQ(host.Commands(), t.commands) << t.what;
    }
}

TEST(ViewEditNumerical, ValueMessagesSetAndAnswerWithoutReporting) {
    NumericLocale c("C");
    FieldHost host;
    // Text that is not a number is ignored, leaving the field empty.
    host.field.MessageSendSetString(kViewMsgSetText, "abc");
    EXPECT_EQ(host.Text(), "") << "not a number: unchanged";
    host.field.MessageSendSetString(kViewMsgSetText, "-12");
    EXPECT_EQ(host.Text(), "-12");
    EXPECT_EQ(host.field.GetCaret(), 3u) << "the caret goes to the end";
    int value = 99;
    EXPECT_EQ(host.field.MessageSendGetInt(kViewMsgGetInt, value), 1);
    EXPECT_EQ(value, -12);
    host.field.MessageSendSetString(kViewMsgSetText, "1.5");
    // A non-whole value makes the int query return 5 and set the value to 0.
    EXPECT_EQ(host.field.MessageSendGetInt(kViewMsgGetInt, value), 5) << "not a whole number";
    EXPECT_EQ(value, 0);
    host.field.MessageSendSetInt(kViewMsgSetInt, -42);
    EXPECT_EQ(host.Text(), "-42");
    // Set messages report nothing. 2.5 shows with two decimals, and the caret at the end lets a
    // typed 1 append to give "2.501".
    host.field.MessageSendSetDouble(kViewMsgSetDouble, 2.5);
    EXPECT_EQ(host.Text(), "2.50");
    host.Type("1");
    EXPECT_EQ(host.Text(), "2.501");
    EXPECT_EQ(host.Commands(), 1u) << "only the typed character was reported";
}

}  // namespace view_test
