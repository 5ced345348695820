/*
 * Keeps a changeable platform dictionary and converts library values to platform values and back.
 * Each SetValue overload that builds a value hands its +1 result to Set, which stores it and drops
 * the builder's reference, so the dictionary ends up as the owner. SetValue with a CFTypeRef
 * stores it without releasing, so the caller keeps its own reference. Copying an LPlist, nesting
 * one under a key and putting one in an array each make an independent mutable copy through
 * CreateCopy. Reads go through GetValue and then As, so a value of the wrong type reports failure
 * rather than being misread.
 */
#include "library/system/cf/plist.h"

#include "library/system/cf/cf_dictionary.h"
#include "library/system/cf/cf_string.h"
#include "library/system/text_encodings.h"
#include "platform/cf/plist_file.h"

using platform::cf::Dictionary;

namespace {

// Files written here are read back only by the user's own programs.
constexpr mode_t kPlistFileMode = 0600;

}  // namespace

LPlist::LPlist() : dictionary_(Dictionary::CreateMutable()) {}

// dictionary_ starts null from its member initializer, so a failed read gives an empty holder, not
// an empty dictionary.
LPlist::LPlist(const char* path) { CreateFromFile(path); }

LPlist::LPlist(const LPlist& other) : dictionary_(other.CreateCopy()) {}

// The copy is made before the held dictionary is released. If copying fails, the old dictionary is
// still released and the holder ends null.
LPlist& LPlist::operator=(const LPlist& other) {
    if (this == &other) return *this;
    CFMutableDictionaryRef copy = other.CreateCopy();
    Release();
    dictionary_ = copy;
    return *this;
}

void LPlist::Release() {
    CFRelease(dictionary_);
    dictionary_ = nullptr;
}

// Reads into a temporary, so a failed read leaves the held dictionary alone. The temporary
// releases the read-only original when it goes out of scope.
bool LPlist::CreateFromFile(const char* path) {
    LCFDictionary read;
    if (!read.CreateFromFullPath(path)) return false;
    Release();
    dictionary_ = Dictionary::CreateMutableCopy(read.Get());
    return dictionary_ != nullptr;
}

bool LPlist::WriteToFile(const char* path) const {
    if (dictionary_ == nullptr) return false;
    return platform::cf::WritePropertyListToFile(dictionary_, path, platform::cf::PropertyListFormat::XML,
                                                 kPlistFileMode);
}

bool LPlist::TestKeyExists(const char* key) const { return dictionary_ != nullptr && dictionary_->Contains(key); }

// value is left unchanged when there is no dictionary or the key is missing.
bool LPlist::GetValue(const char* key, CFTypeRef& value) const {
    if (dictionary_ == nullptr) return false;
    CFTypeRef found = dictionary_->Get(key);
    if (found == nullptr) return false;
    value = found;
    return true;
}

bool LPlist::GetValue(const char* key, char* buffer) const {
    CFTypeRef value = nullptr;
    if (!GetValue(key, value)) return false;
    if (ConvertFromValue(value, buffer)) return true;
    buffer[0] = 0;
    return false;
}

// Takes over every non-null reference: it is released even when no dictionary is held, so callers
// never release what they pass here.
void LPlist::Set(const char* key, CFTypeRef adopted) {
    if (adopted == nullptr) return;
    if (dictionary_ != nullptr) dictionary_->Set(key, adopted);
    CFRelease(adopted);
}

void LPlist::SetValue(const char* key, const CFTypeRef& value) {
    if (dictionary_ == nullptr || value == nullptr) return;
    dictionary_->Set(key, value);
}

void LPlist::SetValue(const char* key, const char* text) { Set(key, ConvertToValue(text)); }

void LPlist::SetValue(const char* key, const LStringLongTemplate<char>& text) { Set(key, ConvertToValue(text)); }

void LPlist::SetValue(const char* key, int value) { Set(key, ConvertToValue(value)); }

void LPlist::SetValue(const char* key, const LPlist& value) { Set(key, ConvertToValue(value)); }

// An array of the converted values; a value that cannot be converted is left out.
template <class T>
CFMutableArrayRef LPlist::CreateArrayOf(LArrayRef<T> values, size_t count) {
    // count only sets the capacity. Skipped elements make the array shorter; three plists of which
    // one holds no dictionary give two elements.
    CFMutableArrayRef array = platform::cf::Array::CreateMutable(count);
    for (size_t i = 0; i < count; ++i) {
        CFTypeRef value = ConvertToValue(values[i]);
        if (value == nullptr) continue;
        // The conversion's +1 is released right after appending, leaving the array as the owner.
        array->Append(value);
        CFRelease(value);
    }
    return array;
}

void LPlist::SetValue(const char* key, LArrayRef<LStringLongTemplate<char>> values, size_t count) {
    Set(key, CreateArrayOf(values, count));
}

void LPlist::SetValue(const char* key, LArrayRef<LPlist> values, size_t count) {
    Set(key, CreateArrayOf(values, count));
}

CFMutableDictionaryRef LPlist::CreateCopy() const {
    if (dictionary_ == nullptr) return nullptr;
    return Dictionary::CreateMutableCopy(dictionary_);
}

CFTypeRef LPlist::ConvertToValue(int value) { return platform::cf::Number::CreateInt32(value); }

CFTypeRef LPlist::ConvertToValue(const char* text) {
    // Invalidate makes the holder forget its reference so its destructor does not release it; the
    // caller receives it at +1, or null when SetString failed.
    LCFString string(text);
    CFStringRef value = string.Get();
    string.Invalidate();
    return value;
}

CFTypeRef LPlist::ConvertToValue(const LStringLongTemplate<char>& text) { return ConvertToValue(text.c_str()); }

CFTypeRef LPlist::ConvertToValue(const LPlist& plist) { return plist.CreateCopy(); }

bool LPlist::ConvertFromValue(CFTypeRef value, LStringLongTemplate<char>& text) {
    // The text is changed only when the value is a string; a copy is taken before it is read out.
    CFStringRef string = platform::cf::As<platform::cf::String>(value);
    if (string == nullptr) return false;
    LCFString copy;
    copy.CreateCopyFrom(string);
    copy.GetString(text);
    return true;
}

bool LPlist::ConvertFromValue(CFTypeRef value, char* buffer) {
    CFStringRef string = platform::cf::As<platform::cf::String>(value);
    if (string == nullptr) return false;
    utf8strlcpy(buffer, string->CString(), 260);
    return true;
}

bool LPlist::TestValueExists(CFTypeRef value) const {
    if (dictionary_ == nullptr) return false;
    bool found = false;
    // ForEach visits every entry even after a match; found only stops further comparisons.
    dictionary_->ForEach([&](const platform::cf::String*, CFTypeRef stored) {
        if (!found && platform::cf::Equal(stored, value)) found = true;
    });
    return found;
}

void LPlist::RemoveValue(const char* key) {
    if (dictionary_ != nullptr && key != nullptr) dictionary_->Remove(key);
}

void LPlist::RemoveAllValues() {
    if (dictionary_ != nullptr) dictionary_->RemoveAll();
}

size_t LPlist::GetSize() const {
    return dictionary_ != nullptr ? dictionary_->Count() : 0;
}

bool LPlist::GetValueArraySize(const char* key, size_t& count) const {
    CFTypeRef value = nullptr;
    if (!GetValue(key, value)) return false;
    const platform::cf::Array* array = platform::cf::As<platform::cf::Array>(value);
    if (array == nullptr) return false;
    count = array->Count();
    return true;
}

bool LPlist::CreateFromDictionary(CFDictionaryRef dictionary) {
    // Copied first: the dictionary may be the one held.
    CFMutableDictionaryRef copy = dictionary != nullptr ? platform::cf::Dictionary::CreateMutableCopy(dictionary)
                                                        : platform::cf::Dictionary::CreateMutable();
    Release();
    dictionary_ = copy;
    // Returns true in every case; a null dictionary gives a new empty one.
    return true;
}

bool LPlist::ConvertToValue(bool flag, CFTypeRef& value) {
    value = platform::cf::Boolean::Create(flag);
    return true;
}

bool LPlist::ConvertToValue(float number, CFTypeRef& value) {
    value = platform::cf::Number::CreateFloat(number);
    return true;
}

bool LPlist::ConvertFromValue(bool& flag, CFTypeRef value) {
    const platform::cf::Boolean* boolean = platform::cf::As<platform::cf::Boolean>(value);
    if (boolean == nullptr) return false;
    flag = boolean->Value();
    return true;
}

bool LPlist::ConvertFromValue(int& number, CFTypeRef value) {
    const platform::cf::Number* stored = platform::cf::As<platform::cf::Number>(value);
    if (stored == nullptr) return false;
    int32_t converted = 0;
    // GetInt32 reports whether the conversion was exact. A number that does not convert exactly is
    // still stored as converted, with false returned.
    const bool exact = stored->GetInt32(converted);
    number = converted;
    return exact;
}

bool LPlist::ConvertFromValue(float& number, CFTypeRef value) {
    const platform::cf::Number* stored = platform::cf::As<platform::cf::Number>(value);
    if (stored == nullptr) return false;
    return stored->GetFloat(number);
}

bool LPlist::ConvertFromValue(LPlist& plist, CFTypeRef value) {
    const platform::cf::Dictionary* dictionary = platform::cf::As<platform::cf::Dictionary>(value);
    if (dictionary == nullptr) return false;
    // The nested dictionary is copied, so later changes to plist do not reach the dictionary it
    // came from.
    return plist.CreateFromDictionary(dictionary);
}
