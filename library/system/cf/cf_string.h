#pragma once
// LCFString: owner of one platform string, and the conversions between UTF-8
// or UTF-16 text and platform strings.

#include <cstddef>

#include "library/foundation/string_long.h"
#include "library/system/cf/cf_types.h"

class LCFString {
public:
    LCFString() = default;
    // Adopts the reference.
    explicit LCFString(CFStringRef string) : string_(string) {}
    // SetString(text).
    explicit LCFString(const char* text) { SetString(text); }
    // A string of the zero-terminated text of 32-bit characters; values that
    // are no character become U+FFFD.
    explicit LCFString(const wchar_t* text);
    ~LCFString() { Release(); }

    LCFString(const LCFString&) = delete;
    LCFString& operator=(const LCFString&) = delete;

    // A string of the UTF-8 text. Text that is not valid UTF-8 still gives a
    // string: the part before the first ill-formed sequence.
    void SetString(const char* text);
    // Holds a copy of string, which stays the caller's.
    void CreateCopyFrom(CFStringRef string);

    // The whole string as UTF-8; empty for an empty holder.
    void GetString(LStringLongTemplate<char>& text) const;
    // The string as UTF-8 cut to size - 1 bytes without splitting a
    // character; empty for an empty holder.
    void GetString(char* buffer, size_t size) const;
    // The whole string as 32-bit characters; empty for an empty holder.
    void GetString(LStringLongTemplate<wchar_t>& text) const;
    // The same cut to size - 1 characters and terminated.
    void GetString(wchar_t* buffer, size_t size) const;

    // Length in UTF-16 units, 0 when empty.
    size_t GetLengthUTF16() const;
    // An upper bound of the UTF-8 length: six bytes per UTF-16 unit.
    size_t GetLengthUTF8Bytes() const { return GetLengthUTF16() * 6; }

    bool IsValid() const { return string_ != nullptr; }
    CFStringRef Get() const { return string_; }
    // Releases the string and empties the holder.
    void Release();
    // Forgets the string without releasing it: the caller has taken it over.
    void Invalidate() { string_ = nullptr; }

private:
    CFStringRef string_ = nullptr;
};

// A platform string of the UTF-8 text, handed to the thread's autorelease
// pool; never null. Text that is not valid UTF-8 gives its valid head (an
// incomplete character at its end is dropped), else its Mac Roman reading.
CFStringRef LMacNSStringFromString(const char* text);
// A platform string of the NUL-terminated UTF-16 text, autoreleased; an empty
// string for a null text.
CFStringRef LMacNSStringFromUnicodeString(const unsigned short* text);
// The string's UTF-8 text, valid while the string lives; empty for null.
const char* LNS2CString(CFStringRef string);

// Lower-cases the UTF-8 text in its 260-byte buffer in place, by the rules of
// the user's locale.
void LCharsetsLowerCase(char* text);
