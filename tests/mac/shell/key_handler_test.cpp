/*
 * Checks how keys become commands and calls. FindKeyCommand maps a key first through an optional
 * table of rows and then through the standard keys; FindKey and LFindKey go the other way, from a
 * command to its first row. LKeyFromRawKeyEvent turns a toolkit key event into an LKey, through
 * UsLayout in RawKeyTest and from the event's own text when no layout is set. Recorder logs the
 * virtual calls LKeyHandler makes, which shows the order of key-down, character, repeat, key-up
 * and modifier calls. LKeyHandler::KeyDown is static and shared, so some tests reset it.
 */
#include "mac/shell/key_handler.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "mac/shell/key_codes.h"

namespace {

// The commands the standard keys send, used only as numbers to compare.
constexpr int kPref = 0x70726566, kHide = 0x68696465, kHideOthers = 0x6869646F, kMini = 0x6D696E69,
              kMiniAll = 0x6D696E61, kQuit = 0x71756974, kClose = 0x6E6F7421;

// Turns a command into text so that a mismatch prints readably; a kind outside the three cases
// gives ?.
std::string Describe(const LKeyCommand& c) {
    switch (c.kind) {
        case LKeyCommand::kNone: return "none";
        case LKeyCommand::kHelp: return "help";
        case LKeyCommand::kSend: return "send " + std::to_string(c.command);
    }
    return "?";
}

LKeyCommand Sent(int command) { return LKeyCommand{LKeyCommand::kSend, command}; }
const LKeyCommand kNothing{};
const LKeyCommand kHelp{LKeyCommand::kHelp, 0};

// Key values combine modifier bits with a character or a key code: 0x10000 is Command and 0x20000
// Shift, as RawKeyTest shows, and key-code keys sit in the top byte, such as 0x35000000 for
// Escape. So 0x90048 is kHide's 0x10048 with 0x80000 added, and it maps to kHideOthers.
TEST(MapKeyToCommand, StandardKeysWithoutATable) {
    const struct {
        unsigned key;
        bool modal;
        LKeyCommand expected;
    } cases[] = {
        {0x1002C, false, Sent(kPref)},      {0x10048, false, Sent(kHide)},   {0x90048, false, Sent(kHideOthers)},
        {0x1004D, false, Sent(kMini)},      {0x9004D, false, Sent(kMiniAll)}, {0x10051, false, Sent(kQuit)},
        {0x10057, false, Sent(kClose)},     {0x3002F, false, kHelp},
        {0x35000000, true, Sent(kClose)},   {0x35000000, false, kNothing},  // Escape only ends modal windows
        {0x33000000, false, kNothing},      {0x33010000, false, kNothing},   // no row to stand in for
        {0x10047, false, kNothing},         {0x51, false, kNothing},          // Command+G, a plain Q
        {0x1003F, false, kNothing},                                           // '?' itself is no help key
    };
    for (const auto& c : cases) {
        // No table and a count of 0, so only the standard keys apply; among these cases the modal
        // flag matters only for Escape.
        EXPECT_EQ(Describe(LKeyHandler::FindKeyCommand(LKey(c.key, false), nullptr, 0, c.modal)), Describe(c.expected))
            << std::hex << c.key;
    }
}

// Rows are read in order, ahead of the standard keys, and the first match wins: 0x1002C gets 3,
// not 4. Delete and Command+Delete stand in for each other when a key has no row of its own: plain
// Delete takes the first row of the other, and Command+Delete takes the last.
TEST(MapKeyToCommand, TableRowsComeFirstAndDeleteStandsInForCommandDelete) {
    const LKeyToCommandMap table[] = {
        {LKey(0x10051, false), 1},      // Command+Q: the row wins over 'quit'
        {LKey(0x33000000, false), 2},   // Delete
        {LKey(0x1002C, false), 3},
        {LKey(0x1002C, false), 4},      // a second row for one key is never reached
        {LKey(0x33000000, false), 5},   // the last Delete row
    };
    const struct {
        unsigned key;
        LKeyCommand expected;
    } cases[] = {
        {0x10051, Sent(1)},
        {0x1002C, Sent(3)},
        {0x33000000, Sent(2)},
        {0x33010000, Sent(5)},  // Command+Delete takes the last Delete row
        {0x10057, Sent(kClose)},
    };
    // Keys without a row, such as 0x10057, still get their standard command.
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(LKeyHandler::FindKeyCommand(LKey(c.key, false), table, 5, false)), Describe(c.expected))
            << std::hex << c.key;
    }
    const LKeyToCommandMap commandDelete[] = {{LKey(0x33010000, false), 7}, {LKey(0x33010000, false), 8}};
    EXPECT_EQ(Describe(LKeyHandler::FindKeyCommand(LKey(0x33000000, false), commandDelete, 2, false)),
              Describe(Sent(7)))
        << "Delete takes the first Command+Delete row";
    EXPECT_EQ(Describe(LKeyHandler::FindKeyCommand(LKey(0x10051, false), table, 0, false)), Describe(Sent(kQuit)))
        << "a count of 0 reads no row";
}

// Both lookups give the index of the first row with the command: 2127 sits in rows 1 and 3, and 1
// comes back.
TEST(MapKeyToCommand, FindKeyGivesTheFirstRowOfACommand) {
    const LKeyToCommandMap table[] = {{LKey(0x1002C, false), 2120}, {LKey(0x1005A, false), 2127},
                                      {LKey(0x3005A, false), 2128}, {LKey(0x1005A, false), 2127}};
    unsigned long index = 99;
    EXPECT_TRUE(FindKey(table, 4, 2127, index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(LFindKey(table, 4, 2128, index));
    EXPECT_EQ(index, 2u);
    // Reset so that the checks below show failed lookups leaving the index as it was.
    index = 99;
    EXPECT_FALSE(FindKey(table, 4, 5, index));
    EXPECT_FALSE(FindKey(table, 0, 2120, index)) << "an empty table";
    EXPECT_EQ(index, 99u) << "the index is left alone when nothing is found";
    // A default row holds a blank key.
    EXPECT_TRUE(LKeyToCommandMap().key.IsBlank());
}

// A US layout over the Parts' key codes for a few keys.
class UsLayout : public LKeyboardLayout {
public:
    // Maps only the four codes the tests press; carbon bit 0x0200 picks the shifted character, and
    // other codes give 0.
    unsigned short KeyCodeToChar(unsigned code, unsigned carbon) override {
        const bool shift = (carbon & 0x0200) != 0;
        switch (code) {
            case 0: return shift ? 'A' : 'a';
            case 12: return shift ? 'Q' : 'q';
            case 18: return shift ? '!' : '1';
            case 44: return shift ? '?' : '/';
            default: return 0;
        }
    }
    // Not used by these tests; it always gives 0.
    unsigned short CharToKeyCode(unsigned short) override { return 0; }
};

// The hardware keycode is the evdev code plus 8, the X11 offset; plain stands for the characters
// with no modifiers applied.
zephon::ui::Event KeyEvent(unsigned evdev, unsigned modifiers, const char* plain = "") {
    zephon::ui::Event e;
    e.type = zephon::ui::EventType::kKeyDown;
    e.hardwareKeycode = evdev + 8;
    e.modifiers = modifiers;
    e.charactersIgnoringModifiers = plain;
    return e;
}

class RawKeyTest : public ::testing::Test {
protected:
    // The layout is installed for each test and removed afterwards, so tests outside this fixture
    // run with no layout.
    void SetUp() override { LKey::SetKeyboardLayout(&layout, false); }
    void TearDown() override { LKey::SetKeyboardLayout(nullptr, false); }
    UsLayout layout;
};

// Ctrl, Shift, Alt and the logo key give Command 0x10000, Shift 0x20000, Option 0x80000 and
// Control 0x100000. The character comes from the layout without Shift, so Command+Shift+/ is
// 0x3002F and Shift+1 is 0x20031; keys without a character put their key code in the top byte.
TEST_F(RawKeyTest, EventsBecomeKeysThroughTheLayout) {
    using namespace zephon::ui;
    const struct {
        unsigned evdev;
        unsigned modifiers;
        unsigned expected;
    } cases[] = {
        {KEY_Q, kModControl, 0x10051},                     // Ctrl is Command; letters upper-cased
        {KEY_SLASH, kModControl | kModShift, 0x3002F},     // Command+Shift+/, not '?'
        {KEY_1, kModShift, 0x20031},                       // Shift with '1', not '!'
        {KEY_A, kModAlt, 0x80041},                         // Alt is Option
        {KEY_A, kModSuper, 0x100041},                      // the logo key is Control
        {KEY_ESC, 0, 0x35000000},                          // key-code keys
        {KEY_BACKSPACE, kModControl, 0x33010000},
        {KEY_F17, 0, 0x40000000},
        {KEY_ENTER, 0, 0x24000000},
        {KEY_UP, kModShift, 0x7E020000},
        {KEY_LEFTSHIFT, kModShift, 0x20000},               // a modifier key: modifiers only
        {KEY_CAPSLOCK, kModCapsLock, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unsigned(LKeyFromRawKeyEvent(KeyEvent(c.evdev, c.modifiers))), c.expected) << "evdev " << c.evdev;
    }
    // Caps Lock is a flag on the key, reported by HasCapsLock, that adds nothing to its value:
    // Caps Lock alone gives 0.
    EXPECT_TRUE(LKeyFromRawKeyEvent(KeyEvent(KEY_A, kModCapsLock)).HasCapsLock());
}

// With no layout the unmodified text is stored as it is, so lower-case q gives 0x71 rather than
// 0x51. With no text, the key code 12, which UsLayout maps to q, goes to the top byte.
TEST(RawKeyWithoutLayout, TheCharacterComesFromTheEvent) {
    using namespace zephon::ui;
    EXPECT_EQ(unsigned(LKeyFromRawKeyEvent(KeyEvent(KEY_Q, kModControl, "q"))), 0x10071u) << "stored as it is";
    EXPECT_EQ(unsigned(LKeyFromRawKeyEvent(KeyEvent(KEY_Q, 0, ""))), 0x0C000000u) << "no text: the key code";
}

// A handler that records its virtual calls.
class Recorder : public LKeyHandler {
public:
    bool EvChar(char c) override {
        calls.push_back("char " + std::string(1, c));
        return takeChars;
    }
    bool EvKeyDown(LKey key) override { return Note("down", key, takeDown); }
    bool EvKeyRepeat(LKey key) override { return Note("repeat", key, false); }
    // The using lines below bring back LKeyHandler's own EvKeyDown and EvKeyUp, which these
    // overrides would hide, so the tests can pass events.
    bool EvKeyUp(LKey key) override { return Note("up", key, false); }
    using LKeyHandler::EvKeyDown;
    using LKeyHandler::EvKeyUp;

    // Logs the call with the key in hex and returns the given answer.
    bool Note(const char* what, LKey key, bool answer) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", unsigned(key));
        calls.push_back(std::string(what) + " " + hex);
        return answer;
    }

    std::vector<std::string> calls;
    bool takeDown = false;
    bool takeChars = false;
};

// A declined plain Q is offered as char q. With Shift the key is 0x20051 and the character Q is
// taken. With Command, 0x10051, no character is offered, and a key-down that is taken offers none.
// A repeat goes to EvKeyRepeat and, declined, offers a; EvKeyDown still returns false because
// EvChar declines.
TEST_F(RawKeyTest, AKeyDownThatIsDeclinedIsOfferedAsACharacterUnlessCommandIsHeld) {
    using namespace zephon::ui;
    Recorder r;
    EXPECT_FALSE(r.EvKeyDown(KeyEvent(KEY_Q, 0)));
    r.takeChars = true;
    EXPECT_TRUE(r.EvKeyDown(KeyEvent(KEY_Q, kModShift)));
    EXPECT_FALSE(r.EvKeyDown(KeyEvent(KEY_Q, kModControl)));
    r.takeDown = true;
    r.takeChars = false;
    EXPECT_TRUE(r.EvKeyDown(KeyEvent(KEY_A, 0)));
    zephon::ui::Event repeat = KeyEvent(KEY_A, 0);
    repeat.isRepeat = true;
    EXPECT_FALSE(r.EvKeyDown(repeat));
    const std::vector<std::string> expected = {"down 51", "char q", "down 20051", "char Q", "down 10051",
                                               "down 41", "repeat 41", "char a"};
    EXPECT_EQ(r.calls, expected);
}

// KeyDown keeps the last key-down with its modifiers; the key-up clears the character and leaves
// Command and Shift, 0x30000.
TEST_F(RawKeyTest, KeyUpClearsTheKeyDownButKeepsTheHeldModifiers) {
    using namespace zephon::ui;
    Recorder r;
    r.EvKeyDown(KeyEvent(KEY_Q, kModControl | kModShift));
    EXPECT_EQ(unsigned(LKeyHandler::KeyDown), 0x30051u);
    zephon::ui::Event up = KeyEvent(KEY_Q, kModControl | kModShift);
    up.type = EventType::kKeyUp;
    r.EvKeyUp(up);
    EXPECT_EQ(unsigned(LKeyHandler::KeyDown), 0x30000u);
    EXPECT_EQ(r.calls.back(), "up 51") << "the key-up key carries no modifiers";
}

TEST_F(RawKeyTest, ModifierChangesBecomeModifierOnlyKeys) {
    using namespace zephon::ui;
    Recorder r;
    // Reset so that earlier tests leave no key behind.
    LKeyHandler::KeyDown = LKey();
    auto flags = [](unsigned modifiers) {
        zephon::ui::Event e;
        e.type = EventType::kFlagsChanged;
        e.modifiers = modifiers;
        return e;
    };
    // Shift pressed gives down 20000, Ctrl added gives down 10000, Shift released gives up 20000,
    // Caps Lock added gives nothing, and releasing all gives up 10000.
    r.EvKeyFlagsChanged(flags(kModShift));
    r.EvKeyFlagsChanged(flags(kModShift | kModControl));
    r.EvKeyFlagsChanged(flags(kModControl));
    EXPECT_FALSE(r.EvKeyFlagsChanged(flags(kModControl | kModCapsLock))) << "Caps Lock alone gives no call";
    r.EvKeyFlagsChanged(flags(0));
    const std::vector<std::string> expected = {"down 20000", "down 10000", "up 20000", "up 10000"};
    EXPECT_EQ(r.calls, expected);
}

TEST(IsKeyPressed, TheLastKeyDownWithTheModifiersHeldNow) {
    // No modifier is held here (no display): a Command+Q remembered from
    // before counts as a plain Q now.
    LKeyHandler::KeyDown = LKey(0x10051, false);
    EXPECT_TRUE(LKeyHandler::IsKeyPressed(LKey(0x51, false)));
    // IsKeyPressed compares the remembered key's character with the modifiers held now. None are
    // held, so 0x51 matches, while 0x10051 and a bare Command do not.
    EXPECT_FALSE(LKeyHandler::IsKeyPressed(LKey(0x10051, false)));
    EXPECT_FALSE(LKeyHandler::IsKeyPressed(LKey(0x10000, false)));
    // Reset so that no later test sees this key.
    LKeyHandler::KeyDown = LKey();
}

}  // namespace
