// The parts of the text inputs that need no window: formatters, the digit
// filter of text views, cutting texts into buffers and the holder of a
// library object.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "mac/controls/inputs/cocoa_text_view_delegate.h"
#include "mac/controls/inputs/db_edit_destroyer.h"
#include "mac/controls/inputs/edit_control_formatter.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/inputs/number_value_formatter.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/window.h"

namespace {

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
    LControlTextCopy("abc", untouched, 0);
    EXPECT_EQ(untouched[0], 'x');
    LControlTextCopy("abc", nullptr, 8);
}

TEST(NumberValueFormatter, TakesTheStartOfADecimalNumberOnly) {
    const LNumberValueFormatter any;
    for (const char* good : {"", "0", "123", "-", "-12", "3.", "3.25", "-0.5"}) {
        EXPECT_TRUE(any.isPartialStringValid(good)) << good;
    }
    for (const char* bad : {"a", "12a", "1-2", "1.2.3", " 1", "--1"}) {
        EXPECT_FALSE(any.isPartialStringValid(bad)) << bad;
    }
    EXPECT_TRUE(any.isNumberFormatter());
    const LNumberValueFormatter three(3);
    EXPECT_TRUE(three.isPartialStringValid("123"));
    EXPECT_FALSE(three.isPartialStringValid("1234")) << "keeps the maximum length";
}

LWindow* gFilterWindow = nullptr;
std::string gFiltered;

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
    formatter.setLlibWindow(&window);
    EXPECT_FALSE(formatter.isPartialStringValid("12")) << "no filter: no edit";
    formatter.setFilterFunction(NoLetters);
    EXPECT_TRUE(formatter.isPartialStringValid("12 3"));
    EXPECT_EQ(gFiltered, "12 3");
    EXPECT_EQ(gFilterWindow, &window);
    EXPECT_FALSE(formatter.isPartialStringValid("12a"));
    EXPECT_FALSE(formatter.isNumberFormatter());
    EXPECT_EQ(LEditControlFormatter::stringForObjectValue("as is"), "as is");
}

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
    flags.SetVScroll();
    EXPECT_TRUE(flags.IsAutoVScroll());
}

}  // namespace
