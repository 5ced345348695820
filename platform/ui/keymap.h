#pragma once
// The keyboard layout of the display (GdkKeymap): X key codes to the
// characters they type and back.

#include <functional>

namespace zephon::ui {

// The character (a Unicode code point) that the X key code types with the
// modifiers (Modifier bits: Shift, Caps Lock, Alt, Control) in the first
// layout group; 0 for none or a dead key.
unsigned CharacterForKeycode(unsigned hardwareKeycode, unsigned modifiers);

// The X key code that types the character, found in the lowest group and
// level first; 0 when no key types it.
unsigned KeycodeForCharacter(unsigned character);

// Called on the main thread whenever the layout changes.
void SetKeymapChangedCallback(std::function<void()> callback);

// The modifier keys held now (Modifier bits), as the X server knows them.
unsigned CurrentModifiers();

}  // namespace zephon::ui
