/*
 * Converts between library text (UTF-8, 32-bit wchar_t, or NUL-terminated UTF-16) and platform
 * strings. Those strings are either held by an LCFString or handed to the autorelease pool by the
 * free functions. SetString tries three constructions in turn: UTF-8 with a byte count, UTF-8 as a
 * C string, and then a UTF-16 copy that stops at the first bad sequence. LMacNSStringFromString
 * instead trims a broken tail and falls back to Mac Roman, and it returns an empty autoreleased
 * string rather than null. Reads into caller buffers are bounded by the caller's size through
 * utf8strlcpy or LCopyUTF32FromUnicode.
 */
#include "library/system/cf/cf_string.h"

#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/cf/auto_release_pool.h"
#include "library/system/text_encodings.h"

using platform::cf::String;

void LCFString::Release() {
    CFRelease(string_);
    string_ = nullptr;
}

void LCFString::SetString(const char* text) {
    Release();
    string_ = String::CreateWithBytes(text, tstrbytes(text), String::Encoding::UTF8);
    if (string_ != nullptr) return;
    string_ = String::CreateWithCString(text, String::Encoding::UTF8);
    if (string_ != nullptr) return;
    // The UTF-16 conversion stops at the first ill-formed sequence.
    std::vector<unsigned short> characters(tstrlen(text) + 1, 0);
    // The vector has one unit per tstrlen count plus one, and is zero-filled, so units the
    // conversion leaves unwritten read as terminators. A UTF-8 sequence never needs more UTF-16
    // units than it has bytes.
    LCopyUnicodeFromUTF8(characters.data(), text, characters.size());
    string_ = String::CreateWithCharacters(reinterpret_cast<const char16_t*>(characters.data()),
                                           lstrlen(characters.data()));
}

// The platform makes its own copy; the argument is not released here.
void LCFString::CreateCopyFrom(CFStringRef string) {
    Release();
    string_ = String::CreateCopy(string);
}

void LCFString::GetString(LStringLongTemplate<char>& text) const {
    text.Clear();
    if (string_ == nullptr) return;
    text = string_->CString();
}

void LCFString::GetString(char* buffer, size_t size) const {
    if (size == 0) return;
    // An empty holder writes an empty text, rather than leaving the buffer untouched.
    utf8strlcpy(buffer, string_ != nullptr ? string_->CString() : "", size);
}

LCFString::LCFString(const wchar_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    // Each character takes at most two UTF-16 units.
    std::vector<unsigned short> units(2 * length + 1);
    // Example: "A" followed by U+1F600 has length 2, so units gets 5 slots; 3 are used (1 unit,
    // then a surrogate pair) and the rest stay 0.
    LCopyUnicodeFromUTF32(units.data(), text, units.size());
    // The count comes from the converted units, not from length, because characters above U+FFFF
    // take two units each; the zero fill guarantees the scan stops.
    size_t count = 0;
    while (units[count] != 0) ++count;
    string_ = String::CreateWithCharacters(reinterpret_cast<const char16_t*>(units.data()), count);
}

void LCFString::GetString(LStringLongTemplate<wchar_t>& text) const {
    text.Clear();
    if (string_ == nullptr) return;
    const std::u16string units = string_->UTF16();
    // One slot per UTF-16 unit plus the terminator is enough, since a surrogate pair shrinks to a
    // single 32-bit character.
    const size_t size = units.size() + 1;
    // If growing fails, text stays empty from the Clear above.
    if (!text.GrowToSize(size)) return;
    LCopyUTF32FromUnicode(text.get(), reinterpret_cast<const unsigned short*>(units.c_str()), size);
    text.UpdateLength();
}

void LCFString::GetString(wchar_t* buffer, size_t size) const {
    if (size == 0) return;
    // Emptied first so an empty holder still hands back a terminated text.
    buffer[0] = 0;
    if (string_ == nullptr) return;
    const std::u16string units = string_->UTF16();
    LCopyUTF32FromUnicode(buffer, reinterpret_cast<const unsigned short*>(units.c_str()), size);
}

size_t LCFString::GetLengthUTF16() const { return string_ != nullptr ? string_->LengthUTF16() : 0; }

namespace {

CFStringRef EmptyString() { return LAutoRelease(String::CreateWithCString("")); }

// Where a character that the end of the text cuts short begins; length when
// the text does not end inside a character.
size_t IncompleteTailStart(const char* text, size_t length) {
    // Walks back at most six bytes. An ASCII byte means the text ends on a whole character, bytes
    // 0x80 to 0xBF are stepped over, and the first lead byte decides. Example: "a\xE2\x82" (length
    // 3) passes 0x82, then finds lead 0xE2 at start 1; its 3-byte count gives 1 + 3 > 3, so 1 is
    // returned.
    size_t start = length;
    for (int steps = 0; start > 0 && steps < 6; ++steps) {
        const auto byte = static_cast<unsigned char>(text[start - 1]);
        if (byte < 0x80) return length;
        --start;
        if (byte >= 0xC0) return start + LGetUTF8CharacterByteCount(byte) > length ? start : length;
    }
    // A run of continuation bytes with no lead within reach counts as complete here; the caller
    // strips such runs itself.
    return length;
}

}  // namespace

// Attempts in order: the text as UTF-8, the text with its broken tail cut, the whole text as Mac
// Roman, and the cut text as Mac Roman.
CFStringRef LMacNSStringFromString(const char* text) {
    if (text == nullptr) return EmptyString();
    if (CFStringRef string = String::CreateWithCString(text)) return LAutoRelease(string);

    // Cut an incomplete character from the end, at its first byte. Without
    // one, the whole run of bytes of 0x80 and above that ends the text goes.
    char cut[260];
    tlstrcpy(cut, text);
    const size_t length = tstrlen(cut);
    size_t end = IncompleteTailStart(cut, length);
    // Example: "ab\x80\x80" has no lead byte in its tail, so end stays 4, and the loop strips back
    // to 2, leaving "ab".
    if (end == length) {
        while (end > 0 && static_cast<unsigned char>(cut[end - 1]) >= 0x80) --end;
    }
    cut[end] = 0;
    // An empty cut is not tried as UTF-8, so text made only of high bytes goes on to the Mac Roman
    // readings.
    if (end > 0) {
        if (CFStringRef string = String::CreateWithCString(cut)) return LAutoRelease(string);
    }
    if (CFStringRef string = String::CreateWithCString(text, String::Encoding::MacRoman)) return LAutoRelease(string);
    if (CFStringRef string = String::CreateWithCString(cut, String::Encoding::MacRoman)) return LAutoRelease(string);
    return EmptyString();
}

CFStringRef LMacNSStringFromUnicodeString(const unsigned short* text) {
    if (text == nullptr) return EmptyString();
    CFStringRef string = String::CreateWithCharacters(reinterpret_cast<const char16_t*>(text), lstrlen(text));
    return string != nullptr ? LAutoRelease(string) : EmptyString();
}

const char* LNS2CString(CFStringRef string) { return string != nullptr ? string->CString() : ""; }

// Lower-casing is done through platform strings, so it follows the platform's case rules. Any
// failed step leaves the text unchanged.
void LCharsetsLowerCase(char* text) {
    LCFString string(text);
    if (!string.IsValid()) return;
    LCFString lower(String::CreateLowercase(string.Get()));
    if (!lower.IsValid()) return;
    lower.GetString(text, 260);
}
