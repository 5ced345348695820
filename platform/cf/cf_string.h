#pragma once
// Immutable text value, held as valid UTF-8.

#include "platform/cf/cf_object.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::cf {

class String final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::String;

    enum class Encoding {
        UTF8,
        MacRoman,
    };

    // A string of the bytes in the given encoding; null when they are not
    // valid in it (UTF-8 that is malformed, overlong or encodes surrogates).
    // Mac Roman text is always valid.
    static const String* CreateWithBytes(const void* bytes, size_t length, Encoding encoding = Encoding::UTF8);
    // The same for a NUL-terminated text; null for a null text.
    static const String* CreateWithCString(const char* text, Encoding encoding = Encoding::UTF8);
    // A string of UTF-16 units; an unpaired surrogate becomes U+FFFD.
    static const String* CreateWithCharacters(const char16_t* characters, size_t count);
    // Strings are immutable, so a copy is the same value with one more owner.
    static const String* CreateCopy(const String* string);
    // A lower-cased copy by the rules of the process's current locale.
    static const String* CreateLowercase(const String* string);

    const std::string& UTF8() const { return text_; }
    const char* CString() const { return text_.c_str(); }
    size_t LengthUTF8() const { return text_.size(); }
    size_t LengthUTF16() const { return lengthUTF16_; }
    std::u16string UTF16() const;

    bool IsEqualTo(const Object& other) const override;

private:
    explicit String(std::string text);

    const std::string text_;
    const size_t lengthUTF16_;
};

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUTF8(std::string_view bytes);

} // namespace platform::cf
