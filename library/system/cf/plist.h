#pragma once
// LPlist: a property-list dictionary read from and written to files, with
// typed values by key. Keys are UTF-8 texts.

#include <cstddef>

#include "library/foundation/array.h"
#include "library/foundation/string_long.h"
#include "library/system/cf/cf_types.h"

class LPlist {
public:
    // A new, empty dictionary.
    LPlist();
    // The dictionary of the file; an empty holder when it cannot be read.
    explicit LPlist(const char* path);
    ~LPlist() { Release(); }

    // Copies hold a copy of the other's dictionary.
    LPlist(const LPlist& other);
    LPlist& operator=(const LPlist& other);

    // Reads a property-list file (XML or binary) whose root is a dictionary
    // and holds a changeable copy of it; false, with the holder unchanged,
    // when that fails.
    bool CreateFromFile(const char* path);
    // Writes the dictionary as an XML property list, replacing the file
    // atomically; false without a dictionary or when writing fails.
    bool WriteToFile(const char* path) const;

    bool TestKeyExists(const char* key) const;
    // Some key holds a value equal to value (a test of values, not keys).
    bool TestValueExists(CFTypeRef value) const;
    void RemoveValue(const char* key);
    void RemoveAllValues();
    // The number of keys; 0 without a dictionary.
    size_t GetSize() const;
    // The number of elements of the array under the key; false when the
    // value is no array.
    bool GetValueArraySize(const char* key, size_t& count) const;
    // Releases the dictionary held and holds a changeable copy of the other.
    bool CreateFromDictionary(CFDictionaryRef dictionary);
    // The value under the key (borrowed); false when the key is missing.
    bool GetValue(const char* key, CFTypeRef& value) const;
    // A string value as UTF-8 cut at 259 bytes without splitting a character.
    // False with the buffer emptied when the value is no string; false with
    // the buffer untouched when the key is missing.
    bool GetValue(const char* key, char* buffer) const;

    // Sets the value; the dictionary takes its own reference.
    void SetValue(const char* key, const CFTypeRef& value);
    void SetValue(const char* key, const char* text);
    void SetValue(const char* key, const LStringLongTemplate<char>& text);
    void SetValue(const char* key, int value);
    // A copy of the other's dictionary.
    void SetValue(const char* key, const LPlist& value);
    // Arrays of the converted elements; elements that cannot be converted
    // are left out.
    void SetValue(const char* key, LArrayRef<LStringLongTemplate<char>> values, size_t count);
    void SetValue(const char* key, LArrayRef<LPlist> values, size_t count);

    // A new changeable copy of the dictionary, owned by the caller; null
    // without a dictionary.
    CFMutableDictionaryRef CreateCopy() const;

    // Values made from library values (+1), null when no value can be made.
    static CFTypeRef ConvertToValue(int value);
    static CFTypeRef ConvertToValue(const char* text);
    static CFTypeRef ConvertToValue(const LStringLongTemplate<char>& text);
    static CFTypeRef ConvertToValue(const LPlist& plist);
    // The platform's true or false (+1), or a number holding the float (+1).
    static bool ConvertToValue(bool flag, CFTypeRef& value);
    static bool ConvertToValue(float number, CFTypeRef& value);
    // False for a value of another type. A number converts to an int or a
    // float with false when the conversion loses something (the result is
    // still set, cut or rounded); a dictionary is held as a changeable copy.
    static bool ConvertFromValue(bool& flag, CFTypeRef value);
    static bool ConvertFromValue(int& number, CFTypeRef value);
    static bool ConvertFromValue(float& number, CFTypeRef value);
    static bool ConvertFromValue(LPlist& plist, CFTypeRef value);
    // A string value back as UTF-8; false, with the text unchanged, for any
    // other value.
    static bool ConvertFromValue(CFTypeRef value, LStringLongTemplate<char>& text);
    // The same into a 260-byte buffer, cut at 259 bytes.
    static bool ConvertFromValue(CFTypeRef value, char* buffer);

    bool IsValid() const { return dictionary_ != nullptr; }
    CFMutableDictionaryRef Get() const { return dictionary_; }
    // Releases the dictionary and empties the holder.
    void Release();

private:
    void Set(const char* key, CFTypeRef adopted);
    template <class T>
    static CFMutableArrayRef CreateArrayOf(LArrayRef<T> values, size_t count);

    CFMutableDictionaryRef dictionary_ = nullptr;
};
