#pragma once
// A keyboard key: a character or a hardware key code, with the modifier
// keys that were held, in one 32-bit value; plus whether Caps Lock was on and
// whether the stored character is itself a shifted one.
//
// Value layout: bits 0-15 the character (one UTF-16 unit), 16 Command, 17
// Shift, 19 Option, 20 Control, 24-31 the key code of a key that types no
// character (0 for a character key). Keys compare by value alone.
//
// Characters and key codes meet through the keyboard layout, which the
// window layer installs (LKeyboardLayout); without one the layout answers 0.

#include <cstdint>

#include "library/foundation/string_long.h"

// The current keyboard layout: key codes (the positions of the value's key
// code byte) and Carbon modifiers (0x0100 Command, 0x0200 Shift, 0x0400 Caps
// Lock, 0x0800 Option, 0x1000 Control) to characters and back.
class LKeyboardLayout {
public:
    virtual ~LKeyboardLayout() = default;
    // The character typed, 0 for none or a dead key.
    virtual unsigned short KeyCodeToChar(unsigned keyCode, unsigned carbonModifiers) = 0;
    // The key code that types the character; 0 when none does.
    virtual unsigned short CharToKeyCode(unsigned short character) = 0;
};

class LKey {
public:
    static constexpr unsigned kCommand = 0x10000;
    static constexpr unsigned kShift = 0x20000;
    static constexpr unsigned kOption = 0x80000;
    static constexpr unsigned kControl = 0x100000;

    LKey() = default;
    LKey(unsigned int value) : LKey(value, false) {}
    LKey(unsigned int value, bool capsLock);

    operator unsigned int() const { return value; }
    bool IsBlank() const { return value == 0; }

    bool HasCommand() const { return (value & kCommand) != 0; }
    bool HasShift() const { return (value & kShift) != 0; }
    bool HasOption() const { return (value & kOption) != 0; }
    bool HasAlt() const { return HasOption(); }
    bool HasControl() const { return (value & kControl) != 0; }
    bool HasCapsLock() const { return capsLock; }
    bool IsShiftedCharacter() const { return shiftedChar; }

    unsigned GetModifier() const { return value & 0xFF0000u; }
    void SetModifier(unsigned int bits) { value = bits | (value & 0xFF00FFFFu); }
    void RemoveModifier(unsigned int bits) { SetModifier((value & 0xFF0000u) & ~bits); }
    void RemoveModifiers() { SetModifier(0); }
    void RemoveShift() { value &= ~kShift; }
    void SetModifierCarbon(unsigned int carbon);
    bool IsModifierOnly() const { return value != 0 && (value & 0xFF00FFFFu) == 0; }
    void UnSet(const LKey& other);

    void SetChar(unsigned short character) { value = (value & 0xFF0000u) | character; }
    void SetKeyCode(unsigned short keyCode) { value = (value & 0xFF0000u) | (unsigned(keyCode) << 24); }
    unsigned short GetKeyCode() const;
    bool IsFunctionKey() const { return (value & 0xFF000000u) != 0; }
    unsigned short GetCharBytes() const { return static_cast<unsigned short>(value & 0xFFFF); }
    char GetChar8Upper() const { return static_cast<char>(value & 0xFF); }
    unsigned short GetCharUCS2() const;
    unsigned short GetCharUCS2Upper() const;
    char GetChar8() const { return static_cast<char>(GetCharUCS2()); }
    // At least 7 bytes.
    void GetCharUTF8(char* out) const;
    void GetCharUTF8Lower(char* out) const;
    bool IsPrintable() const;
    bool IsAlphaChar() const;
    bool IsShiftableNonAlphaChar() const;

    // Shortcuts read as Linux desktops write them: "Ctrl+Shift+S" (Command
    // is the Ctrl key here, Option Alt, Control the logo key).
    void GetDescription(LStringLongTemplate<char>& text) const;
    // A 260-character buffer.
    void GetDescription(char* text) const;
    void GetDescriptionSpace(LStringLongTemplate<char>& text) const;
    void GetGlyphDescription(LStringLongTemplate<char>& text) const;

    // The layout (null without one), installed by the window layer.
    static LKeyboardLayout* GetUCKeyboardLayout();
    static void SetKeyboardLayout(LKeyboardLayout* layout, bool keysChangeWithCommand);
    static bool KeysChangeWithCommand();
    static unsigned short KeyCodeToChar(unsigned int keyCode, unsigned int carbonModifiers, unsigned short = 0);
    static unsigned short CharToKeyCode(unsigned short character);

private:
    unsigned int value = 0;
    bool capsLock = false;
    bool shiftedChar = false;
};

void LKeyGetDescription(LKey key, char* text);

// Cocoa modifier flags (0x10000 Caps Lock, 0x20000 Shift, 0x40000 Control,
// 0x80000 Option, 0x100000 Command) to the Carbon form.
unsigned int LKeyModifierConvertCocoaToCarbon(unsigned int flags);

// Whether the key is held, as the application's key handler knows it; false
// until the window layer installs its answer.
bool IsKeyPressed(LKey key);
void LSetIsKeyPressedHandler(bool (*handler)(LKey key));
