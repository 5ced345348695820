/*
 * Checks the fixed-size text copy that keeps at most 259 bytes plus a terminator without splitting
 * a UTF-8 sequence. It also checks an alert's starting state: style 1, an OK first button, empty
 * second and third buttons, an unchecked box, with its caption and button texts cut the same way.
 */
#include "mac/dialogs/alert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mac/dialogs/fixed_text.h"

namespace {

TEST(FixedText, KeepsAtMost259BytesAndNeverSplitsACharacter) {
    const struct {
        const char* name;
        std::string text;
        size_t kept;
    } cases[] = {
        {"short", "Caption", 7},
        {"exactly 259", std::string(259, 'a'), 259},
        {"over", std::string(400, 'b'), 259},
        // 258 ASCII bytes and a two-byte character that would straddle the cut.
        {"a character across the cut", std::string(258, 'c') + "\xC3\xA9" + "tail", 258},
        {"a character ending at the cut", std::string(257, 'd') + "\xC3\xA9" + "tail", 259},
    };
    // With 258 leading bytes the é would need bytes 259 and 260, past the limit, so it is dropped
    // whole and 258 remain; with 257 leading bytes it fits as bytes 258 and 259.
    for (const auto& c : cases) {
        char out[kFixedTextSize];
        LCopyFixedText(out, c.text.c_str());
        EXPECT_EQ(std::strlen(out), c.kept) << c.name;
        EXPECT_EQ(std::string(out), c.text.substr(0, c.kept)) << c.name;
    }
    char out[kFixedTextSize] = "x";
    // A null source empties the buffer, overwriting the "x" it held.
    LCopyFixedText(out, nullptr);
    EXPECT_STREQ(out, "");
}

TEST(Alert, StartsAsAnInformationWithOneOkButtonAndCutsItsFixedTexts) {
    const std::string longText(300, 'z');
    LAlert alert(nullptr, "Text", longText.c_str());
    EXPECT_EQ(alert.GetStyle(), 1);
    EXPECT_STREQ(alert.GetButtonText(1), "OK");
    EXPECT_STREQ(alert.GetButtonText(2), "");
    EXPECT_STREQ(alert.GetButtonText(3), "");
    EXPECT_FALSE(alert.GetCheckboxState());
    EXPECT_EQ(std::strlen(alert.GetCaption()), 259u);
    alert.SetYes(longText.c_str());
    alert.SetNo("No");
    alert.SetOther("Other");
    EXPECT_EQ(std::strlen(alert.GetButtonText(1)), 259u);
    EXPECT_STREQ(alert.GetButtonText(2), "No");
    EXPECT_STREQ(alert.GetButtonText(3), "Other");
    // Style numbers as observed here: 1 after construction, 0 after SetTypeWarning, 2 after
    // SetTypeError.
    alert.SetTypeWarning();
    EXPECT_EQ(alert.GetStyle(), 0);
    alert.SetTypeError();
    EXPECT_EQ(alert.GetStyle(), 2);
}

}  // namespace
