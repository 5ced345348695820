/*
 * Implements LKey over its packed value, along with the key-name table and three process-wide
 * hooks set by the window layer: the layout in gLayout, the keys-change-with-Command flag and the
 * key-pressed handler. Characters and key codes pass through gLayout with Carbon modifier bits.
 * With no layout, every such conversion gives 0, and the character lookups fall back on the stored
 * character. A description is the held modifier names joined by "+", followed by the uppercase
 * character of a printable key, a name from kKeyTexts found by key code, or "Unknown".
 */
#include "library/system/key.h"

#include <cstring>
#include <cwctype>

#include "library/foundation/string_helpers.h"
#include "library/system/cf/cf_string.h"
#include "library/system/text_encodings.h"

namespace {

LKeyboardLayout* gLayout = nullptr;
bool gKeysChangeWithCommand = false;
bool (*gIsKeyPressed)(LKey) = nullptr;

// The Shift and Caps Lock bits in the Carbon form that LKeyboardLayout takes.
constexpr unsigned kCarbonShift = 0x0200;
constexpr unsigned kCarbonCapsLock = 0x0400;

// One named key: the key code to match and the text to show.
struct KeyText {
    unsigned code;
    const char* text;
};

// Keys are named as Linux desktops name them in menus and tooltips.
constexpr KeyText kKeyTexts[] = {
    {36, "Enter"},      {48, "Tab"},        {49, "Space"},       {51, "Backspace"}, {53, "Esc"},
    {57, "Caps Lock"},  {64, "F17"},        {71, "Num Lock"},    {72, "Volume Up"}, {73, "Volume Down"},
    {74, "Mute"},       {76, "Keypad Enter"}, {79, "F18"},       {80, "F19"},       {90, "F20"},
    {96, "F5"},         {97, "F6"},         {98, "F7"},          {99, "F3"},        {100, "F8"},
    {101, "F9"},        {103, "F11"},       {105, "F13"},        {106, "F16"},      {107, "F14"},
    {109, "F10"},       {110, "Menu"},      {111, "F12"},        {113, "F15"},      {114, "Insert"},
    {115, "Home"},      {116, "Page Up"},   {117, "Delete"},     {118, "F4"},       {119, "End"},
    {120, "F2"},        {121, "Page Down"}, {122, "F1"},         {123, "Left"},     {124, "Right"},
    {125, "Down"},      {126, "Up"},
};

// The held modifiers as the keyboard names them here (Command is the Ctrl
// key, Option Alt, Control the logo key), each followed by "+" when a key
// follows; a modifier-only key ends with its last modifier.
void AppendModifiers(const LKey& key, LStringLongTemplate<char>& text, bool showShift, bool keyFollows) {
    // Four slots are enough, since at most four modifiers are named.
    const char* names[4] = {};
    int count = 0;
    if (key.HasCommand()) names[count++] = "Ctrl";
    if (key.HasOption()) names[count++] = "Alt";
    if (key.HasShift() && showShift) names[count++] = "Shift";
    if (key.HasControl()) names[count++] = "Super";
    for (int i = 0; i < count; ++i) {
        text.Append(names[i]);
        // With Command and Shift held and a key following, this writes "Ctrl+Shift+". A
        // modifier-only key with the same modifiers writes "Ctrl+Shift" with no "+" at the end.
        if (i + 1 < count || keyFollows) text.Append("+");
    }
}

}  // namespace

LKey::LKey(unsigned int v, bool caps) : value(v), capsLock(caps) {
    // With Caps Lock on, a capital letter is not marked as shifted.
    if (caps) return;
    const unsigned c = v & 0xFFFF;
    // A bare value, with no modifier bits or key code, that holds A–Z or a character in 0xC0–0xDE
    // other than 0xD7 counts as shifted without asking the layout.
    if (v == c && ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))) {
        shiftedChar = true;
        return;
    }
    // Values with modifiers or a key code, and a zero character, are not examined further.
    if (v != c || c == 0) return;
    const unsigned short code = CharToKeyCode(static_cast<unsigned short>(c));
    const unsigned short plain = KeyCodeToChar(code, 0);
    const unsigned short shifted = KeyCodeToChar(code, kCarbonShift);
    // The character counts as shifted when Shift makes its key type something other than a case
    // change, and the shifted result is this character. If a key types '2', and '@' with Shift,
    // then '@' is marked and '2' is not.
    if (std::towupper(plain) != std::towupper(shifted) && shifted == c) shiftedChar = true;
}

void LKey::SetModifierCarbon(unsigned int carbon) {
    if (carbon & kCarbonCapsLock) capsLock = true;
    // The Caps Lock bit is removed before the shift, so only the Command, Shift, Option and
    // Control bits reach the modifier byte. Carbon 0x0300 becomes 0x03 << 16, which is kCommand |
    // kShift.
    const unsigned byte = ((carbon & ~kCarbonCapsLock) >> 8) & 0xFF;
    value = (byte << 16) | (value & 0xFF00FFFFu);
}

void LKey::UnSet(const LKey& other) {
    value &= ~(other.value & 0xFF0000u);
    // This removes the other key's modifiers. When the other key also carries a character or key
    // code, this key's character and key code are cleared, and only its remaining modifiers stay.
    if ((other.value & 0xFF00FFFFu) != 0) value &= 0xFF0000u;
}

unsigned short LKey::GetKeyCode() const {
    // A value below 2^24 has no key-code byte, so the code is found from the character through the
    // layout.
    if (value < 0x1000000u) return CharToKeyCode(static_cast<unsigned short>(value & 0xFFFF));
    return static_cast<unsigned short>(value >> 24);
}

unsigned short LKey::GetCharUCS2() const {
    const unsigned short code = GetKeyCode();
    // The layout is asked with Shift when the character is shifted or Shift is held, and with Caps
    // Lock when it is on. A 0 answer falls back on the stored character below.
    if (code != 0 || value == 0x41) {
        unsigned carbon = 0;
        if (shiftedChar || HasShift()) carbon |= kCarbonShift;
        if (capsLock) carbon |= kCarbonCapsLock;
        const unsigned short c = KeyCodeToChar(code, carbon);
        if (c != 0) return c;
    }
    if (shiftedChar || capsLock) return GetCharBytes();
    // Without shift state, the character comes back lowercased.
    return static_cast<unsigned short>(std::towlower(static_cast<wint_t>(value)) & 0xFFFF);
}

unsigned short LKey::GetCharUCS2Upper() const {
    return static_cast<unsigned short>(std::towupper(GetCharUCS2()));
}

void LKey::GetCharUTF8(char* out) const {
    const wchar_t text[2] = {static_cast<wchar_t>(GetCharUCS2()), 0};
    // The conversion is bounded to 7 bytes, the size the header asks of out.
    LCopyUTF8FromUTF32(out, text, 7);
}

void LKey::GetCharUTF8Lower(char* out) const {
    GetCharUTF8(out);
    LCharsetsLowerCase(out);
}

bool LKey::IsPrintable() const {
    // Function keys, modifier-only keys and an empty character are never printable; otherwise the
    // stored character decides.
    if (IsFunctionKey() || IsModifierOnly() || GetCharBytes() == 0) return false;
    return std::iswprint(GetCharBytes()) != 0;
}

bool LKey::IsAlphaChar() const {
    // Only the low byte of the character is tested against the ASCII letters.
    const unsigned char c = static_cast<unsigned char>(GetCharUCS2() & 0xFF);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool LKey::IsShiftableNonAlphaChar() const {
    if (!IsPrintable()) return false;
    const unsigned short code = GetKeyCode();
    const unsigned short plain = KeyCodeToChar(code, 0);
    const unsigned short shifted = KeyCodeToChar(code, kCarbonShift);
    // True when Shift changes the key's character by more than case.
    return std::towupper(plain) != std::towupper(shifted);
}

void LKey::GetDescription(LStringLongTemplate<char>& text) const {
    // A low byte of 0x20 takes the space path, so the key is written as the word "Space".
    if ((value & 0xFF) == 0x20) {
        GetDescriptionSpace(text);
    } else {
        GetGlyphDescription(text);
    }
}

void LKey::GetDescription(char* text) const {
    text[0] = 0;
    LStringLongTemplate<char> description;
    GetDescription(description);
    tlstrcpy(text, description.c_str());
}

void LKey::GetDescriptionSpace(LStringLongTemplate<char>& text) const {
    text.Clear();
    AppendModifiers(*this, text, true, true);
    text.Append("Space");
}

void LKey::GetGlyphDescription(LStringLongTemplate<char>& text) const {
    text.Clear();
    if (IsBlank()) return;
    // Shift is left out of the modifier names for keys whose shifted symbol differs, because the
    // shown character already reflects it.
    AppendModifiers(*this, text, !IsShiftableNonAlphaChar(), !IsModifierOnly());
    if (IsModifierOnly()) return;
    if (IsPrintable()) {
        const wchar_t upper[2] = {static_cast<wchar_t>(GetCharUCS2Upper()), 0};
        char utf8[8] = {};
        LCopyUTF8FromUTF32(utf8, upper, sizeof(utf8));
        text.Append(utf8);
        return;
    }
    const unsigned code = GetKeyCode();
    // A linear search through kKeyTexts; a key code that is not listed ends as "Unknown".
    for (const KeyText& k : kKeyTexts) {
        if (k.code == code) {
            text.Append(k.text);
            return;
        }
    }
    text.Append("Unknown");
}

LKeyboardLayout* LKey::GetUCKeyboardLayout() { return gLayout; }

void LKey::SetKeyboardLayout(LKeyboardLayout* layout, bool keysChangeWithCommand) {
    gLayout = layout;
    // Without a layout the flag stays false, whatever value is passed.
    gKeysChangeWithCommand = layout != nullptr && keysChangeWithCommand;
}

bool LKey::KeysChangeWithCommand() { return gKeysChangeWithCommand; }

unsigned short LKey::KeyCodeToChar(unsigned int keyCode, unsigned int carbonModifiers, unsigned short) {
    return gLayout != nullptr ? gLayout->KeyCodeToChar(keyCode, carbonModifiers) : 0;
}

unsigned short LKey::CharToKeyCode(unsigned short character) {
    return gLayout != nullptr ? gLayout->CharToKeyCode(character) : 0;
}

void LKeyGetDescription(LKey key, char* text) { key.GetDescription(text); }

unsigned int LKeyModifierConvertCocoaToCarbon(unsigned int flags) {
    unsigned carbon = 0;
    // Each Cocoa flag maps to its Carbon bit as the header lists, and other bits are dropped. For
    // example, 0x120000 (Shift and Command) gives 0x0300.
    if (flags & 0x10000) carbon |= 0x0400;
    if (flags & 0x20000) carbon |= 0x0200;
    if (flags & 0x40000) carbon |= 0x1000;
    if (flags & 0x80000) carbon |= 0x0800;
    if (flags & 0x100000) carbon |= 0x0100;
    return carbon;
}

bool IsKeyPressed(LKey key) { return gIsKeyPressed != nullptr && gIsKeyPressed(key); }

void LSetIsKeyPressedHandler(bool (*handler)(LKey)) { gIsKeyPressed = handler; }
