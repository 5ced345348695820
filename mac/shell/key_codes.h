#pragma once
// The key codes and modifier flags of the Parts over the toolkit's keys. Key
// codes are the Parts' virtual key codes (positions on the keyboard: 0 the
// 'A' key, 36 Return, 53 Escape ...); X key codes are evdev codes + 8 and
// also name positions, so one table maps the two. Modifiers: Ctrl stands for
// Command, Alt for Option, the Super (logo) key for Control.

#include "platform/ui/events.h"

// Modifier flags of a key event, as the Parts read them.
constexpr unsigned kCocoaCapsLock = 0x10000;
constexpr unsigned kCocoaShift = 0x20000;
constexpr unsigned kCocoaControl = 0x40000;
constexpr unsigned kCocoaOption = 0x80000;
constexpr unsigned kCocoaCommand = 0x100000;

constexpr unsigned kMacKeyReturn = 36;
constexpr unsigned kMacKeyTab = 48;
constexpr unsigned kMacKeySpace = 49;
constexpr unsigned kMacKeyDelete = 51;
constexpr unsigned kMacKeyEscape = 53;

unsigned LCocoaModifierFlagsFromNative(unsigned modifiers);
// The toolkit's modifier bits for Cocoa flags (the keyboard layout's input).
unsigned LNativeModifiersFromCocoa(unsigned flags);

// The key code of a key event; 0xFFFF for a key the table does not know.
unsigned LMacKeyCodeFromNative(const zephon::ui::Event& event);
unsigned LMacKeyCodeFromX(unsigned xKeycode);
// The X key code at a key code's position; 0 for none.
unsigned LXKeycodeFromMac(unsigned macKeyCode);
