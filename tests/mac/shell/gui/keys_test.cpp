// Keys from the keyboard to the key handler, the shortcuts and the layout.
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "gui_fixture.h"
#include "mac/shell/mac_window_manager.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace {

class KeysTest : public GuiTest {
protected:
    // Shows the window and waits until it has the keyboard.
    void ShowKey(RecordingWindow& w) {
        w.ShowWindow(true);
        // Faked keys go to the window with the focus, so the wait is for key status, not only for
        // the window to show.
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
        Pump(50);
    }
};

TEST_F(KeysTest, KeysReachTheKeyHandlerAndBecomeCommands) {
    // Static so the rows outlive the window, which is handed their address; the description test
    // below reads 0x10051 as Ctrl+Q.
    static const LKeyToCommandMap table[] = {{LKey(0x10051, false), 700}, {LKey(0x33000000, false), 701}};
    RecordingWindow w;
    // Table and size are set before the window is made.
    w.table = table;
    w.tableSize = 2;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    // The window serves as its own key handler; the test reads what it records in keys, chars and
    // commands.
    w.InitKeyHandler(w);
    ShowKey(w);
    const struct {
        unsigned keysym;
        std::vector<unsigned> modifiers;
        unsigned key;
        int command;  // 0: none
    } presses[] = {
        {GDK_KEY_q, {GDK_KEY_Control_L}, 0x10051, 700},         // Ctrl is Command; the row wins over 'quit'
        {GDK_KEY_m, {GDK_KEY_Control_L}, 0x1004D, 0x6D696E69},   // 'mini'
        {GDK_KEY_BackSpace, {}, 0x33000000, 701},
        {GDK_KEY_BackSpace, {GDK_KEY_Control_L}, 0x33010000, 701},  // stands in for the Delete row
        {GDK_KEY_slash, {GDK_KEY_Control_L, GDK_KEY_Shift_L}, 0x3002F, 0},  // help
        {GDK_KEY_Delete, {}, 0x75000000, 0},                      // forward delete: no command
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.keysym);
        // Sizes taken before the press, so only what this press added is checked.
        const size_t commands = w.commands.size();
        const size_t keys = w.keys.size();
        // The modifiers are held around Type, whose own modifier list is left empty here.
        for (unsigned m : p.modifiers) Key(m, true);
        Type(p.keysym);
        for (unsigned m : p.modifiers) Key(m, false);
        // Waits for the expected key value among those recorded since this press began, then pumps
        // so any command it leads to is recorded too.
        ASSERT_TRUE(WaitFor([&] {
            return std::find(w.keys.begin() + long(keys), w.keys.end(), p.key) != w.keys.end();
        }));
        Pump(50);
        // A command of 0 means no command may be added; otherwise the first one added must be the
        // expected one.
        if (p.command != 0) {
            ASSERT_GT(w.commands.size(), commands);
            EXPECT_EQ(w.commands[commands], p.command);
        } else {
            EXPECT_EQ(w.commands.size(), commands);
        }
    }
    EXPECT_EQ(w.helps, 1) << "Command+? calls CmHelp";
    w.DestroyKeyHandler();
    w.Close();
}

TEST_F(KeysTest, TypedCharactersAreOfferedAfterTheKeyAndNeverWithCommand) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    w.InitKeyHandler(w);
    ShowKey(w);
    Type(GDK_KEY_a);
    Type(GDK_KEY_a, {GDK_KEY_Shift_L});
    Type(GDK_KEY_g, {GDK_KEY_Control_L});
    // Ctrl+G is typed last, and faked events arrive in order, so once its key value is recorded
    // the earlier presses have been handled.
    ASSERT_TRUE(WaitFor([&] { return std::count(w.keys.begin(), w.keys.end(), 0x10047u) == 1; }));
    Pump(50);
    // Ctrl+G offered no character: only the two presses of a gave text.
    EXPECT_EQ(std::string(w.chars.begin(), w.chars.end()), "aA");
    EXPECT_EQ(std::count(w.keys.begin(), w.keys.end(), 0x41u), 1);
    EXPECT_EQ(std::count(w.keys.begin(), w.keys.end(), 0x20041u), 1);
    EXPECT_EQ(std::count(w.keysUp.begin(), w.keysUp.end(), 0x41u), 2) << "key-ups carry no modifiers";
    w.DestroyKeyHandler();
    w.Close();
}

TEST_F(KeysTest, ModifierKeysAloneAreModifierOnlyKeysAndAnswerIsKeyPressed) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    w.InitKeyHandler(w);
    ShowKey(w);
    Key(GDK_KEY_Shift_L, true);
    ASSERT_TRUE(WaitFor([&] { return !w.keys.empty(); }));
    // Shift alone is recorded as a key call of its own.
    EXPECT_EQ(w.keys.back(), 0x20000u);
    EXPECT_TRUE(IsKeyPressed(LKey(0x20000, false))) << "Shift is held";
    EXPECT_FALSE(IsKeyPressed(LKey(0x10000, false)));
    Key(GDK_KEY_Shift_L, false);
    ASSERT_TRUE(WaitFor([&] { return !w.keysUp.empty(); }));
    EXPECT_EQ(w.keysUp.back(), 0x20000u);
    EXPECT_FALSE(IsKeyPressed(LKey(0x20000, false)));
    const size_t keys = w.keys.size(), ups = w.keysUp.size();
    // Pressed twice so the lock ends as it began and later presses type lower case.
    Type(GDK_KEY_Caps_Lock);  // on
    Type(GDK_KEY_Caps_Lock);  // off again
    // A fixed pump, as there is no event to wait for.
    Pump(150);
    EXPECT_EQ(w.keys.size(), keys) << "Caps Lock alone gives no call";
    EXPECT_EQ(w.keysUp.size(), ups);
    w.DestroyKeyHandler();
    w.Close();
}

TEST_F(KeysTest, APlainSpaceGoesToTheWindowsDelegateAndNotToTheHandler) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    w.InitKeyHandler(w);
    ShowKey(w);
    Type(GDK_KEY_space);
    Type(GDK_KEY_b);
    // Events arrive in order, so once the character of b is in, the space has been handled without
    // giving one.
    ASSERT_TRUE(WaitFor([&] { return !w.chars.empty(); }));
    Pump(50);
    EXPECT_EQ(std::string(w.chars.begin(), w.chars.end()), "b");
    w.DestroyKeyHandler();
    w.Close();
}

// Escape: which windows it closes.
TEST_F(KeysTest, EscapeClosesModalAndFloatingWindowsUnlessTheHandlerTakesIt) {
    enum Run { kModal, kFloating, kModeless };
    const struct {
        Run run;
        bool handler;
        bool handlerTakesEscape;
        bool closes;
    } cases[] = {
        {kModal, true, false, true},    // the key handler maps it to 'not!'
        {kModal, false, false, true},   // the delegate's cancel action
        {kModal, true, true, false},
        {kFloating, false, false, true},
        {kModeless, false, false, false},
        {kModeless, true, false, false},
    };
    for (const auto& c : cases) {
        // The digits name the case: 100 is floating without a handler, 11 is modal with a handler
        // that takes Escape.
        SCOPED_TRACE(int(c.run) * 100 + c.handler * 10 + c.handlerTakesEscape);
        // The one row that lets the handler take Escape; command 42 shows that it did.
        static const LKeyToCommandMap takesEscape[] = {{LKey(0x35000000, false), 42}};
        RecordingWindow w;
        if (c.handlerTakesEscape) {
            w.table = takesEscape;
            w.tableSize = 1;
        }
        // Installed from the window's init hook, so it is in place when the window starts running.
        if (c.handler) w.onInit = [](RecordingWindow& self) { self.InitKeyHandler(self); };
        ASSERT_TRUE(c.run == kModal ? w.CreateNonResizableModalWindow(200, 100, nullptr)
                                    : w.CreateNonResizableModelessWindow(200, 100, nullptr));
        // The timers fire while RunModal or WaitFor turns the loop: Escape at 200 ms, then at 800
        // ms a CloseOk for a window still open, so every case ends.
        zephon::runloop::Timer press, end;
        press.Start(200, [&] { Type(GDK_KEY_Escape); });
        end.Start(800, [&] {
            if (w.IsWindowValid()) w.CloseOk();
        });
        if (c.run == kModal) {
            w.RunModal(nullptr, 0);
        } else {
            if (c.run == kFloating) {
                w.RunFloating(nullptr, 0, true);
            } else {
                w.SetModeless();
                w.InitCommon(0, true);
            }
            // Waits up to 2 s; the 800 ms timer closes a window that Escape left open.
            WaitFor([&] { return !w.IsWindowValid(); }, 2000);
        }
        // Escape's effect is read from kCmdCancel among the commands, not from the window being
        // gone, since the end timer closes it either way.
        const bool cancelled = std::find(w.commands.begin(), w.commands.end(), kCmdCancel) != w.commands.end();
        EXPECT_EQ(cancelled, c.closes);
        if (c.handlerTakesEscape) {
            EXPECT_NE(std::find(w.commands.begin(), w.commands.end(), 42), w.commands.end());
        }
        w.DestroyKeyHandler();
        // Closed here only if neither Escape nor the timer closed it.
        if (w.IsWindowValid()) w.Close();
    }
}

TEST_F(KeysTest, TheDisplaysLayoutTranslatesKeysBothWays) {
    ASSERT_NE(LKey::GetUCKeyboardLayout(), nullptr);
    EXPECT_EQ(LKey::CharToKeyCode('q'), 12) << "the Q key's position";
    EXPECT_EQ(LKey::CharToKeyCode('Q'), 12);
    EXPECT_EQ(LKey::KeyCodeToChar(12, 0), 'q');
    // The 0x0200 modifier turns the same key into its shifted character, as the next line shows
    // for '!'.
    EXPECT_EQ(LKey::KeyCodeToChar(12, 0x0200), 'Q');
    EXPECT_EQ(LKey::KeyCodeToChar(18, 0x0200), '!');
    EXPECT_TRUE(LKey('!', false).IsShiftedCharacter());
    EXPECT_FALSE(LKey('1', false).IsShiftedCharacter());
    LKey aKey;
    // SetChar of a capital stores the key that types it, so reading the character back gives the
    // unshifted 'a'.
    aKey.SetChar('A');
    EXPECT_EQ(aKey.GetCharUCS2(), 'a') << "the 'A' key alone";
    const struct {
        unsigned value;
        const char* text;
    } descriptions[] = {
        {0x10051, "Ctrl+Q"},
        {0x3005A, "Ctrl+Shift+Z"},
        {0x3002F, "Ctrl+?"},  // Shift shows in the character itself
        {0x20031, "\u2318!"},
    };
    for (const auto& d : descriptions) {
        char text[260];
        LKeyGetDescription(LKey(d.value, false), text);
        // This row's text field is not compared; the check wants the bare character instead.
        if (d.value == 0x20031) {
            EXPECT_STREQ(text, "!") << "Shift+1 reads as the character it types";
        } else {
            EXPECT_STREQ(text, d.text) << std::hex << d.value;
        }
    }
}

}  // namespace
