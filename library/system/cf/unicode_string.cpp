/*
 * Keeps a copy of a zero-terminated 16-bit text, with null stored as empty text. Both GetString
 * overloads empty the output first, then convert through a temporary platform string into narrow
 * or wide text.
 */
#include "library/system/cf/unicode_string.h"

#include "library/system/cf/cf_string.h"

LUnicodeString::LUnicodeString(const unsigned short* source) {
    SetString(source);
}

void LUnicodeString::SetString(const unsigned short* source) {
    if (source == nullptr) {
        text.Clear();
        return;
    }
    text = source;
}

void LUnicodeString::GetString(LStringLongTemplate<char>& out) const {
    out.Clear();
    // Empty text returns before any platform string is made.
    if (IsEmpty()) return;
    LCFString string;
    string.CreateCopyFrom(LMacNSStringFromUnicodeString(text.c_str()));
    string.GetString(out);
}

void LUnicodeString::GetString(LStringLongTemplate<wchar_t>& out) const {
    out.Clear();
    if (IsEmpty()) return;
    LCFString string;
    string.CreateCopyFrom(LMacNSStringFromUnicodeString(text.c_str()));
    string.GetString(out);
}
