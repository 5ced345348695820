/*
 * Turns raw key events into LKey values and routes them to a window's key handler.
 * LKeyFromRawKeyEvent gives special keys their key code and other keys a character, from the
 * installed layout or else from the event's own text. EvKeyDown, EvKeyUp and EvKeyFlagsChanged
 * record the result in the process-wide KeyDown and then call the overridable handlers.
 * IsKeyPressed answers from KeyDown after refreshing its modifiers. FindKeyCommand maps a key to a
 * command through the caller's table, then the standard shortcuts, Help, Escape and the Delete
 * pair; InitKeyHandler attaches a handler to its window's view and DestroyKeyHandler detaches it.
 */
#include "mac/shell/key_handler.h"

#include <cwctype>
#include <string>

#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/key_codes.h"
#include "mac/shell/window.h"
#include "platform/ui/keymap.h"
#include "platform/ui/thread_check.h"

// The last key down, shared by every handler: replaced whole by each key down, its modifiers
// rewritten by flag changes and IsKeyPressed, and cleared of a released key by UnSet.
LKey LKeyHandler::KeyDown;

namespace {

// True for keys that the key code alone names, whatever the layout: the listed codes (36 Return,
// 48 Tab, 51 Delete and 53 Escape among them) and 113 through 126.
bool IsKeyCodeKey(unsigned code) {
    static const unsigned kCodes[] = {36, 48, 51, 53, 64, 71, 72, 73, 74, 76, 79, 80, 90,
                                      96, 97, 98, 99, 100, 101, 103, 105, 106, 107, 109, 110, 111};
    for (unsigned c : kCodes) {
        if (c == code) return true;
    }
    return code >= 113 && code <= 126;
}

// Decodes the first character of a UTF-8 string from one to three bytes. An empty string, a
// four-byte sequence, a stray continuation byte or a cut-off sequence gives 0. For "é", bytes C3
// A9: (0x03 << 6) | 0x29 = 0xE9.
unsigned FirstUtf16(const std::string& utf8) {
    if (utf8.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(utf8[0]);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0 && utf8.size() >= 2) return ((c & 0x1F) << 6) | (utf8[1] & 0x3F);
    if ((c & 0xF0) == 0xE0 && utf8.size() >= 3) return ((c & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
    return 0;
}

// The display's layout behind LKey: key codes are positions, the X key codes
// at those positions are translated by the display's keymap.
class DisplayLayout : public LKeyboardLayout {
public:
    // Returns 0 when no X key code sits at the key code's position. Maps 0x0200 to Shift, 0x0400
    // to Caps Lock, 0x0800 to Alt and 0x0100 to the toolkit's Control, and drops every other bit.
    // A character above 0xFFFF, which does not fit the return type, also gives 0.
    unsigned short KeyCodeToChar(unsigned keyCode, unsigned carbon) override {
        const unsigned x = LXKeycodeFromMac(keyCode);
        if (x == 0) return 0;
        unsigned mods = 0;
        if (carbon & 0x0200) mods |= zephon::ui::kModShift;
        if (carbon & 0x0400) mods |= zephon::ui::kModCapsLock;
        if (carbon & 0x0800) mods |= zephon::ui::kModAlt;
        if (carbon & 0x0100) mods |= zephon::ui::kModControl;
        const unsigned c = zephon::ui::CharacterForKeycode(x, mods);
        return c <= 0xFFFF ? static_cast<unsigned short>(c) : 0;
    }
    // A character with no X key code is retried in its lowercase form, so 'A' finds the key of
    // 'a'; a character with no other lowercase form gives 0. A found X key code that the table
    // does not map also gives 0.
    unsigned short CharToKeyCode(unsigned short character) override {
        const unsigned x = zephon::ui::KeycodeForCharacter(character);
        if (x == 0) {
            const unsigned lower = std::towlower(character);
            if (lower != character) return CharToKeyCode(static_cast<unsigned short>(lower));
            return 0;
        }
        const unsigned code = LMacKeyCodeFromX(x);
        return code == 0xFFFF ? 0 : static_cast<unsigned short>(code);
    }
};

// Lets callers below this layer reach IsKeyPressed through the handler that
// LKeyInstallDisplayLayout installs.
bool AnswerIsKeyPressed(LKey key) { return LKeyHandler::IsKeyPressed(key); }

}  // namespace

// The layout is a static object, so the pointer handed to LKey stays valid. The keymap callback
// runs install again on each keymap change.
void LKeyInstallDisplayLayout() {
    zephon::ui::AssertMainThread();
    static DisplayLayout layout;
    auto install = [] {
        // Checks whether key code 0 gives a different character with the 0x0100 bit, which
        // DisplayLayout passes as the toolkit's Control. LKeyFromRawKeyEvent keeps that bit only
        // when this is true.
        const bool changes = layout.KeyCodeToChar(0, 0) != layout.KeyCodeToChar(0, 0x0100);
        LKey::SetKeyboardLayout(&layout, changes);
    };
    install();
    zephon::ui::SetKeymapChangedCallback(install);
    LSetIsKeyPressedHandler(AnswerIsKeyPressed);
}

// Modifiers are set first in every case. Keys that IsKeyCodeKey knows keep their key code. Other
// keys become an upper-cased character, from the installed layout when there is one, else from the
// event's text ignoring modifiers. A key with no such character keeps its key code if the table
// knows it.
LKey LKeyFromRawKeyEvent(const LNativeEvent& event) {
    LKey key;
    key.SetModifierCarbon(LKeyModifierConvertCocoaToCarbon(LCocoaModifierFlagsFromNative(event.modifiers)));
    const unsigned code = LMacKeyCodeFromNative(event);
    if (code != 0xFFFF && IsKeyCodeKey(code)) {
        key.SetKeyCode(static_cast<unsigned short>(code));
        return key;
    }
    // Codes 55 through 63 give a key that carries only the modifiers, with neither code nor
    // character.
    if (code >= 55 && code <= 63) return key;
    if (LKey::GetUCKeyboardLayout() != nullptr && code != 0xFFFF) {
        unsigned carbon = LKeyModifierConvertCocoaToCarbon(LCocoaModifierFlagsFromNative(event.modifiers));
        // Clears the bits that DisplayLayout maps to Shift, Caps Lock and Alt, plus 0x1000, so
        // those modifiers do not change the character looked up.
        carbon &= ~(0x0200u | 0x0400u | 0x0800u | 0x1000u);
        if (!LKey::KeysChangeWithCommand()) carbon &= ~0x0100u;
        const unsigned short c = LKey::KeyCodeToChar(code, carbon);
        // Upper-cased so that 'a' and 'A' make the same LKey.
        key.SetChar(static_cast<unsigned short>(std::towupper(c)));
        return key;
    }
    // Reached without a layout, or for a key the table does not know. A code of 0xFFFF with no
    // text leaves the key with neither code nor character.
    const unsigned c = FirstUtf16(event.charactersIgnoringModifiers);
    if (c != 0) {
        key.SetChar(static_cast<unsigned short>(c));
    } else if (code != 0xFFFF) {
        key.SetKeyCode(static_cast<unsigned short>(code));
    }
    return key;
}

// Only a window whose handle is an LCocoaViewBase gets the handler. Otherwise nothing is stored
// and started_ stays false, so DestroyKeyHandler does nothing.
void LKeyHandler::InitKeyHandler(LWindow& window) {
    zephon::ui::AssertMainThread();
    auto* view = dynamic_cast<LCocoaViewBase*>(window.GetWindowHandle());
    if (view == nullptr) return;
    window_ = &window;
    // Held weakly because the view may go first; DestroyKeyHandler then finds nothing to detach.
    view_ = view->weak_from_this();
    started_ = true;
    view->setKeyHandler(this);
}

// The destructor also runs this; a second call returns at started_.
void LKeyHandler::DestroyKeyHandler() {
    zephon::ui::AssertMainThread();
    if (!started_) return;
    const std::shared_ptr<LNativeView> held = view_.lock();
    // Detaches only while the view still points at this handler, so a handler installed on the
    // same view since then is left in place.
    if (auto* view = dynamic_cast<LCocoaViewBase*>(held.get()); view != nullptr && view->keyHandler() == this) {
        view->setKeyHandler(nullptr);
    }
    window_ = nullptr;
    view_.reset();
    started_ = false;
}

// KeyDown is recorded before the handlers run, so IsKeyPressed inside them sees this key. A key
// that no handler took and that lacks Command goes on to EvChar as its 8-bit character.
bool LKeyHandler::EvKeyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    KeyDown = LKeyFromRawKeyEvent(event);
    const bool handled = event.isRepeat ? EvKeyRepeat(KeyDown) : EvKeyDown(KeyDown);
    if (handled || KeyDown.HasCommand()) return handled;
    return EvChar(KeyDown.GetChar8());
}

// Modifiers are removed so the released key matches KeyDown's key part whatever is held now. A
// repeat is reported as a repeat, not as a release.
bool LKeyHandler::EvKeyUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    LKey key = LKeyFromRawKeyEvent(event);
    key.RemoveModifiers();
    KeyDown.UnSet(key);
    return event.isRepeat ? EvKeyRepeat(key) : EvKeyUp(key);
}

// Compares the four modifiers before and after, in the order Command, Shift, Option, Control. Only
// the first one that changed is reported, as a press or release of that modifier alone: if Shift
// and Command change in one event, only Command is reported. No change returns false.
bool LKeyHandler::EvKeyFlagsChanged(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    const bool had[4] = {KeyDown.HasCommand(), KeyDown.HasShift(), KeyDown.HasOption(), KeyDown.HasControl()};
    KeyDown.SetModifierCarbon(LKeyModifierConvertCocoaToCarbon(LCocoaModifierFlagsFromNative(event.modifiers)));
    const bool has[4] = {KeyDown.HasCommand(), KeyDown.HasShift(), KeyDown.HasOption(), KeyDown.HasControl()};
    const unsigned bits[4] = {LKey::kCommand, LKey::kShift, LKey::kOption, LKey::kControl};
    for (int i = 0; i < 4; ++i) {
        if (had[i] == has[i]) continue;
        return has[i] ? EvKeyDown(LKey(bits[i], false)) : EvKeyUp(LKey(bits[i], false));
    }
    return false;
}

// KeyDown's modifiers are first refreshed from the toolkit's current state, so the answer reflects
// now and not the last event. A full key matches only KeyDown exactly. Each of the four modifier
// constants alone asks for its own flag.
bool LKeyHandler::IsKeyPressed(LKey key) {
    zephon::ui::AssertMainThread();
    KeyDown.SetModifierCarbon(
        LKeyModifierConvertCocoaToCarbon(LCocoaModifierFlagsFromNative(zephon::ui::CurrentModifiers())));
    const unsigned v = key;
    if (v == unsigned(KeyDown)) return true;
    if (v == LKey::kShift) return KeyDown.HasShift();
    if (v == LKey::kCommand) return KeyDown.HasCommand();
    if (v == LKey::kControl) return KeyDown.HasControl();
    if (v == LKey::kOption) return KeyDown.HasOption();
    return false;
}

// True when the key was taken, either by sending a command or by calling CmHelp. The window's
// IsModal decides the Escape rule.
bool LKeyHandler::MapKeyToCommand(LWindow& window, LKey key, const LKeyToCommandMap* rows, unsigned long count) {
    zephon::ui::AssertMainThread();
    const LKeyCommand action = FindKeyCommand(key, rows, count, window.IsModal());
    switch (action.kind) {
        case LKeyCommand::kSend:
            window.SendCommand(action.command);
            return true;
        case LKeyCommand::kHelp:
            window.CmHelp();
            return true;
        case LKeyCommand::kNone:
            return false;
    }
    return false;
}

namespace {

// Keys are compared by whole value, modifiers included, so Escape with Shift does not equal
// kKeyEscape.
constexpr unsigned kKeyEscape = 0x35000000;
constexpr unsigned kKeyDelete = 0x33000000;
constexpr unsigned kKeyCommandDelete = 0x33010000;
constexpr unsigned kKeyHelp = 0x3002F;  // Command+Shift+/, Command+? on US layouts

// The standard shortcuts and the four-character commands they send.
struct StandardKey {
    unsigned key;
    int command;
};
// The caller's rows are searched first, so a row holding one of these keys overrides the standard
// command.
constexpr StandardKey kStandardKeys[] = {
    {0x1002C, 0x70726566},  // Command+,         'pref'
    {0x10048, 0x68696465},  // Command+H         'hide'
    {0x90048, 0x6869646F},  // Command+Option+H  'hido'
    {0x1004D, 0x6D696E69},  // Command+M         'mini'
    {0x9004D, 0x6D696E61},  // Command+Option+M  'mina'
    {0x10051, 0x71756974},  // Command+Q         'quit'
    {0x10057, 0x6E6F7421},  // Command+W         'not!'
};

LKeyCommand Send(int command) { return LKeyCommand{LKeyCommand::kSend, command}; }

}  // namespace

// A null table counts as empty, and within the table the first matching row wins.
LKeyCommand LKeyHandler::FindKeyCommand(LKey key, const LKeyToCommandMap* rows, unsigned long count, bool modal) {
    const unsigned v = key;
    if (rows == nullptr) count = 0;
    for (unsigned long i = 0; i < count; ++i) {
        if (unsigned(rows[i].key) == v) return Send(rows[i].command);
    }
    for (const StandardKey& standard : kStandardKeys) {
        if (standard.key == v) return Send(standard.command);
    }
    if (v == kKeyHelp) return LKeyCommand{LKeyCommand::kHelp, 0};
    // Outside a modal window Escape is not taken.
    if (v == kKeyEscape) return modal ? Send(kCmdCancel) : LKeyCommand{};
    // Delete and Command+Delete stand in for each other: Delete takes the
    // first Command+Delete row, Command+Delete the last Delete row.
    if (v == kKeyDelete) {
        for (unsigned long i = 0; i < count; ++i) {
            if (unsigned(rows[i].key) == kKeyCommandDelete) return Send(rows[i].command);
        }
    }
    if (v == kKeyCommandDelete) {
        for (unsigned long i = count; i > 0; --i) {
            if (unsigned(rows[i - 1].key) == kKeyDelete) return Send(rows[i - 1].command);
        }
    }
    return LKeyCommand{};
}
