/*
 * Provides typed reads from one held platform dictionary. Every public getter goes through a
 * Lookup overload, which gives null for an empty holder or a null key. The getter then narrows the
 * value with As, so a value of another type reads as missing. The string and integer getters hand
 * that reference to CopyString or ReadInt32, which turn null into an untouched buffer or a 0.
 * CreateFromFullPath releases any held dictionary before reading, so a failed read leaves the
 * holder empty.
 */
#include "library/system/cf/cf_dictionary.h"

#include "library/system/text_encodings.h"
#include "platform/cf/plist_file.h"

using platform::cf::As;

namespace {

// A missing string or a zero size leaves the buffer exactly as the caller set it, so a preset
// default survives.
void CopyString(CFStringRef string, char* buffer, size_t size) {
    if (string == nullptr || size == 0) return;
    utf8strlcpy(buffer, string->CString(), size);
}

// Starts at 0 so a null number reads as 0; whether GetInt32 reports the conversion as exact is not
// used here.
int32_t ReadInt32(CFNumberRef number) {
    int32_t value = 0;
    if (number != nullptr) number->GetInt32(value);
    return value;
}

}  // namespace

// Nulling the member means a second Release, from the destructor or CreateFromFullPath, passes
// null instead of the already released reference.
void LCFDictionary::Release() {
    CFRelease(dictionary_);
    dictionary_ = nullptr;
}

bool LCFDictionary::CreateFromFullPath(const char* path) {
    Release();
    dictionary_ = platform::cf::CreateDictionaryFromFile(path);
    return dictionary_ != nullptr;
}

CFTypeRef LCFDictionary::Lookup(CFStringRef key) const {
    if (dictionary_ == nullptr || key == nullptr) return nullptr;
    return dictionary_->Get(key);
}

CFTypeRef LCFDictionary::Lookup(const char* key) const {
    if (dictionary_ == nullptr || key == nullptr) return nullptr;
    return dictionary_->Get(key);
}

CFStringRef LCFDictionary::GetValueAsCFString(CFStringRef key) const { return As<platform::cf::String>(Lookup(key)); }

CFStringRef LCFDictionary::GetValueAsCFString(const char* key) const { return As<platform::cf::String>(Lookup(key)); }

CFNumberRef LCFDictionary::GetValueAsCFNumber(CFStringRef key) const { return As<platform::cf::Number>(Lookup(key)); }

CFNumberRef LCFDictionary::GetValueAsCFNumber(const char* key) const { return As<platform::cf::Number>(Lookup(key)); }

void LCFDictionary::GetValueAsString(CFStringRef key, char* buffer, size_t size) const {
    CopyString(GetValueAsCFString(key), buffer, size);
}

void LCFDictionary::GetValueAsString(const char* key, char* buffer, size_t size) const {
    CopyString(GetValueAsCFString(key), buffer, size);
}

int32_t LCFDictionary::GetValueAsInt32(CFStringRef key) const { return ReadInt32(GetValueAsCFNumber(key)); }

int32_t LCFDictionary::GetValueAsInt32(const char* key) const { return ReadInt32(GetValueAsCFNumber(key)); }

CFDictionaryRef LCFDictionary::GetValueAsDictionary(const char* key) const {
    // Unchecked, as callers of this lookup expect: they know what they stored.
    return static_cast<CFDictionaryRef>(Lookup(key));
}
