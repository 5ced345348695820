/*
 * Tests LKey against a small keyboard layout that maps four key codes to characters and back.
 * Descriptions list the modifiers before the key name, while shifted-character detection and
 * character lookup go through the installed layout. Modifier bits can be set and later cleared
 * with UnSet. The fixture installs the layout before each test and removes it afterwards.
 */
#include "library/system/key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A US layout for a few keys: key codes 0 'a', 12 'q', 44 '/', 18 '1'.
class UsLayout : public LKeyboardLayout {
public:
    unsigned short KeyCodeToChar(unsigned code, unsigned carbon) override {
        // Letters count as shifted under either modifier bit, but '/' and '1' shift only with
        // 0x0200, so a state holding only 0x0400 leaves them unshifted.
        const bool shift = (carbon & 0x0200) != 0 || (carbon & 0x0400) != 0;
        switch (code) {
            case 0: return shift ? 'A' : 'a';
            case 12: return shift ? 'Q' : 'q';
            case 44: return (carbon & 0x0200) ? '?' : '/';
            case 18: return (carbon & 0x0200) ? '!' : '1';
            default: return 0;
        }
    }
    unsigned short CharToKeyCode(unsigned short c) override {
        switch (c) {
            case 'a': case 'A': return 0;
            case 'q': case 'Q': return 12;
            case '/': case '?': return 44;
            case '1': case '!': return 18;
            // Characters not in the table map to code 0, the same code as 'a'.
            default: return 0;
        }
    }
};

class KeyTest : public ::testing::Test {
protected:
    void SetUp() override { LKey::SetKeyboardLayout(&layout, false); }
    // Passing nullptr leaves later tests, such as KeyWithoutLayout, without this fixture's layout.
    void TearDown() override { LKey::SetKeyboardLayout(nullptr, false); }
    UsLayout layout;
};

std::string Describe(LKey key) {
    LStringLongTemplate<char> text;
    key.GetDescription(text);
    // The text is copied into a std::string before the template string goes out of scope.
    return text.c_str();
}

TEST_F(KeyTest, DescriptionsShowModifiersInOrderThenTheKey) {
    const struct {
        unsigned value;
        const char* text;
    } cases[] = {
        {0x10051, "Ctrl+Q"},
        {0x3005A, "Ctrl+Shift+Z"},
        {0x30053, "Ctrl+Shift+S"},
        {0x190020, "Ctrl+Alt+Super+Space"},
        {0x33010000, "Ctrl+Backspace"},
        {0x75000000, "Delete"},
        {0x7E080000, "Alt+Up"},
        {0x40000000, "F17"},
        {0x35000000, "Esc"},
        {0x24000000, "Enter"},
        {0x7F000000, "Unknown"},
        {0x20000, "Shift"},
        {0x30000, "Ctrl+Shift"},
        {0, ""},
    };
    // A zero key gives an empty description, a value with only modifiers gives just those
    // modifiers, and an unlisted key such as 0x7F000000 reads Unknown.
    for (const auto& c : cases) EXPECT_EQ(Describe(LKey(c.value, false)), c.text) << std::hex << c.value;
}

TEST_F(KeyTest, ShiftedCharacterFlagFollowsTheLayout) {
    EXPECT_TRUE(LKey(0x0051, false).IsShiftedCharacter());
    EXPECT_FALSE(LKey(0x0071, false).IsShiftedCharacter());
    // In this layout '!' only comes from key 18 with 0x0200, so it counts as shifted.
    EXPECT_TRUE(LKey('!', false).IsShiftedCharacter()) << "'!' is Shift+1 here";
    EXPECT_FALSE(LKey('1', false).IsShiftedCharacter());
}

TEST_F(KeyTest, CharactersComeBackThroughTheLayout) {
    LKey fromEvent;
    fromEvent.SetChar('A');
    // After SetChar('A') with no modifiers, GetCharUCS2 answers 'a', which is what the layout
    // gives for that key without shift.
    EXPECT_EQ(fromEvent.GetCharUCS2(), 'a') << "the 'A' key alone types 'a'";
    EXPECT_EQ(LKey(0x20041, false).GetCharUCS2(), 'A');
    EXPECT_EQ(LKey(0x10041, false).GetCharUCS2(), 'A');
    EXPECT_EQ(LKey(0x3002F, false).GetKeyCode(), 44);
    EXPECT_TRUE(LKey(0x40000000, false).IsFunctionKey());
}

TEST_F(KeyTest, ModifiersAndUnSet) {
    LKey key;
    key.SetModifierCarbon(0x0100 | 0x0200 | 0x0400);
    EXPECT_TRUE(key.HasCommand());
    EXPECT_TRUE(key.HasShift());
    EXPECT_TRUE(key.HasCapsLock());
    EXPECT_TRUE(key.IsModifierOnly());
    key.SetChar('Q');
    // The three modifiers set above and 'Q' (0x51) read back together as 0x30051.
    EXPECT_EQ(unsigned(key), 0x30051u);
    LKey up('Q', false);
    // UnSet with the released 'Q' key clears the character and keeps the modifiers.
    key.UnSet(up);
    EXPECT_EQ(unsigned(key), 0x30000u) << "the character goes, the held modifiers stay";
    EXPECT_EQ(LKeyModifierConvertCocoaToCarbon(0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x100000), 0x1F00u);
}

TEST(KeyWithoutLayout, IsKeyPressedIsFalseUntilAnswered) {
    EXPECT_FALSE(IsKeyPressed(LKey(0x20000, false)));
    // The handler is global, so it is removed again at the end of the test.
    LSetIsKeyPressedHandler([](LKey key) { return unsigned(key) == 0x20000u; });
    EXPECT_TRUE(IsKeyPressed(LKey(0x20000, false)));
    LSetIsKeyPressedHandler(nullptr);
}

}  // namespace
