/*
 * Holds string values as validated UTF-8 text, with their UTF-16 length counted once at
 * construction. Input arrives in one of three forms: UTF-8, checked by SequenceLength and rejected
 * when malformed; Mac Roman, mapped byte by byte through a table; or UTF-16, with lone surrogates
 * replaced by U+FFFD. Every stored text is therefore well-formed, and UTF16 and CountUTF16 rely on
 * that. Lowercasing goes through GLib, and equality compares bytes.
 */
#include "platform/cf/cf_string.h"

#include <glib.h>

#include <cstring>

namespace platform::cf {

namespace {

// Unicode values of the Mac Roman bytes 0x80 to 0xFF.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Encodes one code point in one to four bytes; U+00E9 gives 0xC3 0xA9. Callers here pass only
// values up to U+10FFFF.
void AppendCodePoint(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed sequence starting at text[i], 0 when malformed.
size_t SequenceLength(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0x80 to 0xC1 (continuation bytes and overlong two-byte forms) and leads from 0xF5 up
    // fall to the final else and are rejected.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off at the end counts as
    // malformed instead of being read past the text.
    if (i + length > text.size())
        return 0;
    // Only the second byte has a narrowed range; E0 80 80 fails here because 0x80 is below 0xA0.
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

// Counts every non-continuation byte once and four-byte leads twice, which is right only for
// well-formed text: C3 A9 F0 9F 98 80 gives 1 + 2 = 3 units.
size_t CountUTF16(std::string_view text)
{
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++units;
        if (c >= 0xF0)
            ++units; // four-byte sequences become surrogate pairs
    }
    return units;
}

std::string UTF8FromUTF16(const char16_t* characters, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = characters[i];
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && characters[i + 1] >= 0xDC00 && characters[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (characters[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner becomes U+FFFD, which keeps the output valid UTF-8.
            c = 0xFFFD;
        }
        AppendCodePoint(out, c);
    }
    return out;
}

std::string UTF8FromMacRoman(const unsigned char* bytes, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char b = bytes[i];
        // Every byte maps to a character, so this conversion never fails.
        AppendCodePoint(out, b < 0x80 ? char32_t(b) : char32_t(kMacRomanHigh[b - 0x80]));
    }
    return out;
}

} // namespace

bool IsValidUTF8(std::string_view bytes)
{
    // Empty input is valid; the walk stops at the first malformed sequence.
    for (size_t i = 0; i < bytes.size();) {
        size_t length = SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

String::String(std::string text) : Object(kTypeId), text_(std::move(text)), lengthUTF16_(CountUTF16(text_)) {}

const String* String::CreateWithBytes(const void* bytes, size_t length, Encoding encoding)
{
    if (bytes == nullptr && length != 0)
        return nullptr;
    const auto* data = static_cast<const unsigned char*>(bytes);
    // Mac Roman input is never rejected; any other encoding is read as UTF-8 and refused when
    // malformed.
    if (encoding == Encoding::MacRoman)
        return new String(UTF8FromMacRoman(data, length));
    std::string_view text(reinterpret_cast<const char*>(data), length);
    if (!IsValidUTF8(text))
        return nullptr;
    return new String(std::string(text));
}

const String* String::CreateWithCString(const char* text, Encoding encoding)
{
    if (text == nullptr)
        return nullptr;
    // strlen stops at the first NUL, so embedded NULs cannot come in this way.
    return CreateWithBytes(text, std::strlen(text), encoding);
}

const String* String::CreateWithCharacters(const char16_t* characters, size_t count)
{
    if (characters == nullptr && count != 0)
        return nullptr;
    return new String(UTF8FromUTF16(characters, count));
}

const String* String::CreateCopy(const String* string)
{
    // A String never changes, so the copy is the same object with one more reference; null passes
    // through.
    return Retain(string);
}

const String* String::CreateLowercase(const String* string)
{
    if (string == nullptr)
        return nullptr;
    // The explicit length lets g_utf8_strdown work on the stored bytes; its result is copied and
    // then freed with g_free.
    gchar* lower = g_utf8_strdown(string->text_.data(), static_cast<gssize>(string->text_.size()));
    if (lower == nullptr)
        return nullptr;
    std::string text(lower);
    g_free(lower);
    return new String(std::move(text));
}

std::u16string String::UTF16() const
{
    std::u16string out;
    // Reserving lengthUTF16_ sizes the buffer exactly.
    out.reserve(lengthUTF16_);
    for (size_t i = 0; i < text_.size();) {
        size_t length = SequenceLength(text_, i);
        auto b = [&](size_t k) { return char32_t(static_cast<unsigned char>(text_[i + k])); };
        char32_t c;
        switch (length) {
        case 1: c = b(0); break;
        case 2: c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
        case 3: c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
        default: c = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F); break;
        }
        i += length;
        // Code points from U+10000 up become a surrogate pair: U+1F600 gives D83D, then DE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

bool String::IsEqualTo(const Object& other) const
{
    // Compares UTF-8 bytes, so the same text in different normalization forms is unequal.
    return text_ == static_cast<const String&>(other).text_;
}

} // namespace platform::cf
