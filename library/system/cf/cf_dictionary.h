#pragma once
// LCFDictionary: owner of one platform dictionary, read from property-list
// files, with typed lookups. A lookup whose value has another type than the
// one asked for finds nothing.

#include <cstddef>
#include <cstdint>

#include "library/system/cf/cf_types.h"

class LCFDictionary {
public:
    LCFDictionary() = default;
    // Adopts the reference.
    explicit LCFDictionary(CFDictionaryRef dictionary) : dictionary_(dictionary) {}
    ~LCFDictionary() { Release(); }

    LCFDictionary(const LCFDictionary&) = delete;
    LCFDictionary& operator=(const LCFDictionary&) = delete;

    // Reads a property-list file (XML or binary) whose root is a dictionary;
    // false, with an empty holder, when the file cannot be read, does not
    // parse or holds something else.
    bool CreateFromFullPath(const char* path);

    // The string under the key (borrowed), or null when the key has no
    // string value.
    CFStringRef GetValueAsCFString(CFStringRef key) const;
    CFStringRef GetValueAsCFString(const char* key) const;
    // The number under the key (borrowed), or null when the key has no
    // number value.
    CFNumberRef GetValueAsCFNumber(CFStringRef key) const;
    CFNumberRef GetValueAsCFNumber(const char* key) const;

    // The string under the key as UTF-8, cut to size - 1 bytes without
    // splitting a character. The buffer is left as it was when the key has
    // no string value.
    void GetValueAsString(CFStringRef key, char* buffer, size_t size) const;
    void GetValueAsString(const char* key, char* buffer, size_t size) const;

    // The number under the key as a signed 32-bit integer (saturated); 0 when
    // the key has no number value.
    int32_t GetValueAsInt32(CFStringRef key) const;
    int32_t GetValueAsInt32(const char* key) const;

    // The value under the key as it is stored, with no test of its type
    // (borrowed); null when the key is missing.
    CFDictionaryRef GetValueAsDictionary(const char* key) const;

    bool IsValid() const { return dictionary_ != nullptr; }
    CFDictionaryRef Get() const { return dictionary_; }
    // Releases the dictionary and empties the holder.
    void Release();

private:
    CFTypeRef Lookup(CFStringRef key) const;
    CFTypeRef Lookup(const char* key) const;

    CFDictionaryRef dictionary_ = nullptr;
};
