#pragma once
// A UTF-16 text (16-bit units, zero-terminated), as texts of other platforms'
// interfaces come, with its conversions to UTF-8 and 32-bit characters.

#include "library/foundation/string_long.h"

class LUnicodeString {
public:
    LUnicodeString() = default;
    // A copy of the zero-terminated text; null holds no text.
    explicit LUnicodeString(const unsigned short* text);

    void SetString(const unsigned short* text);
    bool IsEmpty() const { return text.GetLength() == 0; }
    const unsigned short* c_str() const { return text.c_str(); }

    // The text through a platform string, as UTF-8 or as 32-bit characters;
    // empty when the object holds no text. Unpaired surrogates become U+FFFD.
    void GetString(LStringLongTemplate<char>& out) const;
    void GetString(LStringLongTemplate<wchar_t>& out) const;

private:
    LStringLongTemplate<unsigned short> text;
};
