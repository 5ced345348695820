// The parts of the text inputs that need no window: formatters with their
// error texts, the digit filter of text views, cutting texts into buffers
// and the holder of a library object.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "mac/controls/inputs/cocoa_text_view_delegate.h"
#include "mac/controls/inputs/db_edit_destroyer.h"
#include "mac/controls/inputs/cocoa_text_field_formatter.h"
#include "mac/controls/inputs/edit_control_formatter.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/inputs/number_value_formatter.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/window.h"

namespace {

// Each buffer is first filled with 'x', so any byte left unwritten before the terminator would
// show up in the string compare. The size counts the terminator: size 8 leaves room for seven
// characters ("0123456"), size 1 only for the terminator, and "ab" plus the two-byte é needs five
// bytes, so at four the whole é is dropped.
TEST(TextCopy, CutsToTheBufferAndNeverHalvesACharacter) {
    struct Case {
        const char* text;
        size_t size;
        const char* want;
    };
    const Case cases[] = {
        {"0123456789", 8, "0123456"},  // GetText(id, out, 8) of ten characters
        {"0123456789", 11, "0123456789"},
        {"0123456789", 1, ""},
        {"", 8, ""},
        {"ab\xC3\xA9", 4, "ab"},  // é would need bytes 3 and 4
        {"ab\xC3\xA9", 5, "ab\xC3\xA9"},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'x', sizeof out);
        LControlTextCopy(c.text, out, c.size);
        EXPECT_STREQ(out, c.want) << c.text << " into " << c.size;
    }
    char untouched[2] = {'x', 0};
    // Size 0 means nothing may be written, not even a terminator, so the 'x' must survive.
    LControlTextCopy("abc", untouched, 0);
    EXPECT_EQ(untouched[0], 'x');
    // A null buffer with a nonzero size must be tolerated; the check is only that the call
    // returns.
    LControlTextCopy("abc", nullptr, 8);
}

// In integer mode the error text is set only for text that is not one integer with an optional
// minus and spaces around it; "" and a lone "-" pass as unfinished input. Going over the length
// limit refuses without any text. In decimal mode only the length is checked, so "3.5x" passes and
// "3.255", five characters, fails a limit of 4.
TEST(NumberValueFormatter, AnIntegerFieldTakesOneIntegerAndNamesWhatItRefuses) {
    struct Case {
        const char* text;
        bool decimal;
        uint64_t limit;
        bool accepted;
        const char* error;
    };
    const char* const number = "You can only type a number here.";
    const Case cases[] = {
        {"", false, 0, true, ""},
        {"-", false, 0, true, ""},
        {"123", false, 0, true, ""},
        {" 12 ", false, 0, true, ""},
        {"-12", false, 0, true, ""},
        {"007", false, 0, true, ""},
        {"12a", false, 0, false, number},
        {"3.5", false, 0, false, number},
        {"--1", false, 0, false, number},
        {"1 2", false, 0, false, number},
        {"a", false, 0, false, number},
        {"1234", false, 3, false, ""},  // over the limit: silently
        {"123", false, 3, true, ""},
        {"3.5x", true, 0, true, ""},  // decimal: characters not examined
        {"3.25", true, 4, true, ""},
        {"3.255", true, 4, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh formatter for each case, since a formatter records the last text it accepted and
        // that record would carry over between cases.
        LNumberValueFormatter formatter;
        formatter.setDecimalFormat(c.decimal);
        formatter.setMaximumTextLength(c.limit);
        std::string error;
        EXPECT_EQ(formatter.isPartialStringValid(c.text, &error), c.accepted) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(NumberValueFormatter, RemembersTheLastAcceptedTextUntilCleared) {
    LNumberValueFormatter formatter;
    EXPECT_TRUE(formatter.isNumberFormatter());
    EXPECT_EQ(formatter.minimumValue(), 0);
    EXPECT_FALSE(formatter.editingStringForObjectValue(std::nullopt)) << "no value, no text";
    EXPECT_EQ(formatter.editingStringForObjectValue(7.0), "7");
    // Once "007" is accepted it is recorded, and the editing string for 7.0 becomes that text
    // instead of a fresh "7".
    ASSERT_TRUE(formatter.isPartialStringValid("007"));
    EXPECT_EQ(formatter.editingStringForObjectValue(7.0), "007") << "the text as typed";
    // Empty text is accepted but not recorded, and a refused text leaves the record as it was too.
    EXPECT_TRUE(formatter.isPartialStringValid(""));
    EXPECT_EQ(formatter.partialString(), "007") << "deleting everything keeps the recorded text";
    EXPECT_FALSE(formatter.isPartialStringValid("007x"));
    EXPECT_EQ(formatter.partialString(), "007");
    formatter.clearPartialString();
    EXPECT_EQ(formatter.editingStringForObjectValue(7.0), "7");
    // Spaces around the number are trimmed; a decimal text reads as nothing until decimal format
    // is switched on.
    EXPECT_EQ(formatter.objectValueForString(" -12 "), -12.0);
    EXPECT_FALSE(formatter.objectValueForString("1.5"));
    formatter.setDecimalFormat(true);
    EXPECT_EQ(formatter.objectValueForString("1.5"), 1.5);
}

// A limit of 0 means no limit. The length is counted in characters rather than bytes, and whatever
// is refused, the error text stays empty.
TEST(CocoaTextFieldFormatter, LimitsTheLengthInCharactersWithoutAnErrorText) {
    struct Case {
        uint64_t limit;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {0, "any length at all, since there is no limit", true},
        {5, "12345", true},
        {5, "123456", false},
        {2, "\xC3\xA9\xC3\xA9", true},  // two characters of two bytes
        {2, "\xF0\x9F\x8E\xB5\xC3\xA9x", false},
    };
    for (const Case& c : cases) {
        LCocoaTextFieldFormatter formatter;
        EXPECT_EQ(formatter.maximumTextLength(), 0u) << "no limit after init";
        formatter.setMaximumTextLength(c.limit);
        std::string error;
        EXPECT_EQ(formatter.isPartialStringValid(c.text, &error), c.accepted) << c.text;
        EXPECT_EQ(error, "");
        EXPECT_FALSE(formatter.isNumberFormatter());
    }
    std::string value;
    // Text is passed through unchanged, and the call reports success.
    EXPECT_TRUE(LCocoaTextFieldFormatter::getObjectValue(value, "as is"));
    EXPECT_EQ(value, "as is");
}

// Globals, because the filter is a plain function: it records what it was called with and the test
// checks that after the call.
LWindow* gFilterWindow = nullptr;
std::string gFiltered;

// Refuses any ASCII letter; digits, spaces and every other byte pass.
bool NoLetters(LWindow& w, const char* text) {
    gFilterWindow = &w;
    gFiltered = text;
    for (const char* c = text; *c != 0; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) return false;
    }
    return true;
}

TEST(EditControlFormatter, AsksTheFilterWithTheWindowAndRefusesAllWithoutOne) {
    LWindow window;  // never opened: only handed to the filter
    LEditControlFormatter formatter;
    // The window is never opened or drawn; it is only passed on to the filter as its first
    // argument.
    formatter.setLlibWindow(&window);
    EXPECT_FALSE(formatter.isPartialStringValid("12")) << "no filter: no edit";
    formatter.setFilterFunction(NoLetters);
    EXPECT_TRUE(formatter.isPartialStringValid("12 3"));
    EXPECT_EQ(gFiltered, "12 3");
    EXPECT_EQ(gFilterWindow, &window);
    std::string error;
    // A refusal by the filter leaves the error text empty.
    EXPECT_FALSE(formatter.isPartialStringValid("12a", &error));
    EXPECT_EQ(error, "") << "the filter gives no error text";
    EXPECT_FALSE(formatter.isNumberFormatter());
    EXPECT_EQ(LEditControlFormatter::stringForObjectValue("as is"), "as is");
}

// The range is the same (2, 1) in every case, so only the replacement decides. An empty
// replacement, a deletion, is allowed, while a minus sign, a point or a space is refused.
TEST(CocoaTextViewDelegate, OnlyDigitsWhileTheModeIsOn) {
    LCocoaTextViewDelegate delegate;
    EXPECT_FALSE(delegate.allowsPositiveIntegersOnly()) << "off at creation";
    EXPECT_TRUE(delegate.shouldChangeTextInRange(0, 0, "12a"));
    delegate.setAllowsPositiveIntegersOnly(true);
    struct Case {
        const char* replacement;
        bool allowed;
    };
    const Case cases[] = {{"123", true}, {"12a", false}, {"", true}, {"-1", false}, {"1.5", false}, {" ", false}};
    for (const Case& c : cases) EXPECT_EQ(delegate.shouldChangeTextInRange(2, 1, c.replacement), c.allowed) << c.replacement;
}

// Counted adds to a counter it holds by reference, so the count outlives the object. Since the
// holder deletes through an LDBEditObject pointer, ~Counted runs only because the destructor is
// virtual.
TEST(DBEditDestroyer, DeletesTheHeldObjectThroughItsVirtualDestructor) {
    struct Counted : LDBEditObject {
        explicit Counted(int& n) : deleted(n) {}
        ~Counted() override { ++deleted; }
        int& deleted;
    };
    int deleted = 0;
    {
        LDBEditDestroyer holder;
        EXPECT_EQ(holder.dbEdit(), nullptr);
        // The holder takes ownership here and deletes the object when it leaves scope at the
        // closing brace.
        holder.setDbEdit(new Counted(deleted));
        EXPECT_NE(holder.dbEdit(), nullptr);
    }
    EXPECT_EQ(deleted, 1);
    { LDBEditDestroyer empty; }  // nothing held, nothing deleted
    EXPECT_EQ(deleted, 1);
}

TEST(EditFlags, DefaultsAreMultiLineWithoutScrollersAndVScrollSetsTheVerticalOne) {
    LEditFlags flags;
    EXPECT_FALSE(flags.IsSingleLine());
    EXPECT_FALSE(flags.IsAutoHScroll());
    EXPECT_FALSE(flags.IsAutoVScroll());
    // SetVScroll is the only call made; the other two flags are checked only at their defaults.
    flags.SetVScroll();
    EXPECT_TRUE(flags.IsAutoVScroll());
}

}  // namespace
