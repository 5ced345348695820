#pragma once
// Views that hand a UTF-8 text to code that wants UTF-8. UTF-8 is the native
// text here, so they only borrow the pointer: nothing is copied or freed.

#include "library/foundation/string_long.h"

struct LUTF8StringRef {
    explicit LUTF8StringRef(const char* text) : str(text) {}
    const char* str;
};

// The same for texts of any length, and for heap strings (whose empty form
// has no buffer: the view is then the empty text).
struct LUTF8StringLongRef {
    explicit LUTF8StringLongRef(const char* text) : str(text) {}
    explicit LUTF8StringLongRef(const LStringLongTemplate<char>& text) : str(text.c_str()) {}
    const char* str;
};

struct LFromUTF8StringRef {
    explicit LFromUTF8StringRef(const char* text) : str(text) {}
    const char* str;
};
