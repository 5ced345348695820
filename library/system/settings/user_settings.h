#pragma once
// The settings store of the whole system. Each setting is a text value in the
// user's preferences domain ("com.trelmsoftware.zephon", or the one the
// program chose at start) under the key
// "section/name" (no second slash when the section already ends with one).
// The store keeps no state of its own: every call goes to the preferences
// store, and every write is on disk when the call returns. No call reports an
// error: a key without a value reads as the default, and a refused write goes
// unnoticed.
//
// Three layers: LUserSetting... for the current user, LSetting... as aliases
// of them, and the underscore layer that takes the preferences user.

#include <cstddef>
#include <ctime>

#include "library/foundation/number_helpers.h"
#include "library/foundation/string_long.h"
#include "library/system/settings/setting_text.h"

// Whose preferences a call addresses; this system only ever addresses the
// current user's, for the current host.
enum class LSettingsUser { Current };
inline constexpr LSettingsUser kCFPreferencesCurrentUser = LSettingsUser::Current;

inline constexpr const char* kLSettingsApplicationID = "com.trelmsoftware.zephon";
// The domain of the helper service's deliverable.
inline constexpr const char* kLSettingsHelperApplicationID = "com.trelmsoftware.zephonvadhelper";

// The preferences domain of every settings function of the process:
// kLSettingsApplicationID unless the program sets another at start, before
// other threads run. The domain is cut at 259 characters.
void LSettingsSetApplicationID(const char* domain);
const char* LSettingsGetApplicationID();

// Buffer sizes: keys hold 519 characters, values, sections and names 259.
inline constexpr size_t kLSettingKeySize = 520;
inline constexpr size_t kLSettingTextSize = 260;

// --- The underscore layer ---------------------------------------------------

// "%s/%s", or "%s%s" when the section ends with '/'; cut at 519 characters.
void _LSettingGetFullKeyName(char* key, const char* section, const char* name);

// True when the key has a value. Without one the default is copied (into the
// buffer cut at 259 bytes). A value is copied into the buffer cut at 259 bytes
// without splitting a character, or whole into the string.
bool _LSettingGetString(LSettingsUser user, const char* section, const char* name, const char* defaultValue,
                        char* value);
bool _LSettingGetString(LSettingsUser user, const char* section, const char* name, const char* defaultValue,
                        LStringLongTemplate<char>& value);
void _LSettingSetString(LSettingsUser user, const char* section, const char* name, const char* value);
void _LSettingDeleteItem(LSettingsUser user, const char* section, const char* name);
// Removes every key that begins with "section/" (ignoring case), in one write.
void _LSettingDeleteSection(LSettingsUser user, const char* section);
// The exact key has a value.
bool _LSettingTestKeyExists(LSettingsUser user, const char* key);
// Some stored key lies below the key: it begins with the key (given a
// trailing '/' when it has none), ignoring case, and is longer.
bool _LSettingTestKeyHasValue(LSettingsUser user, const char* key);
// Renames the record at path (a key path, with or without its trailing '/')
// to key within its parent, the path up to and including its last '/'. Every
// key that begins with path (ignoring case) moves to the parent joined with
// key and the rest of the old key, keeping its value; the record's own
// marker key gets key as its value. newPath (260 characters) becomes the
// parent joined with key. False, with newPath empty, for an empty key, a
// path without a parent, or a domain without keys.
bool _LSettingChangePrimaryKey(LSettingsUser user, const char* path, const char* key, char* newPath);
// The last component of a key path, without one trailing '/'.
void _LSettingMakePrimaryKeyFromPath(char* key, const char* path);
// Writes the marker key of every level of the path that has none: the key
// equal to the path up to and including each '/', with that level's name as
// its value.
bool _LSettingMakeParentKeyPath(LSettingsUser user, const char* path);
// The member after current (ignoring case) among the first components of the
// keys under prefix; the smallest when current is empty.
bool _LSettingPlistGetNextKey(LSettingsUser user, const char* prefix, const char* current, char* next);
// From position on in the key list, the first key that names a direct child
// of "section/name" (of section alone for an empty name); its name goes into
// the buffer and position is left at it.
bool _LSettingFindRecord(LSettingsUser user, char* child, size_t& position, const char* section, const char* name);

// --- Existence tests ---------------------------------------------------------

// A value is stored under exactly the key.
bool LUserSettingTestKeyFullPathExists(LSettingsUser user, const char* key);
// The same for the full key of section and name.
bool LUserSettingTestExists(LSettingsUser user, const char* section, const char* name);
bool LUserSettingTestExists(const char* section, const char* name);
// A value is stored under the key or under the key followed by '/'.
bool LUserSettingTestKeyExists(LSettingsUser user, const char* key);
bool LUserSettingTestKeyExists(const char* key);

// --- Wide-character values ---------------------------------------------------

// The value as 32-bit characters, cut at 259 and a zero, into a buffer of 260;
// when absent, the default is copied and the result is false.
bool _LSettingGetUnicodeString(LSettingsUser user, const char* section, const char* name, const wchar_t* defaultValue,
                               wchar_t* value);
wchar_t* LSettingGetUnicodeString(const char* section, const char* name, const wchar_t* defaultValue, wchar_t* value);
// Stores the text (kept as UTF-8, as every setting) and writes it at once.
void _LSettingSetUnicodeString(LSettingsUser user, const char* section, const char* name, const wchar_t* text);
void LSettingSetUnicodeString(const char* section, const char* name, const wchar_t* text);

// --- Strings of the current user --------------------------------------------

bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue, char* value);
bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue,
                            LStringLongTemplate<char>& value);

char* LUserSettingGetString(const char* section, const char* name, const char* defaultValue, char* value);
void LUserSettingGetString(const char* section, const char* name, const char* defaultValue,
                           LStringLongTemplate<char>& value);
char* LUserSettingGetString(const char* section, const char* name, char* value);
void LUserSettingSetString(const char* section, const char* name, const char* value);
// Removes the setting and its companion key "__name" of the same section.
void LUserSettingDeleteItem(const char* section, const char* name);
void LUserSettingDeleteSection(const char* section);

inline char* LSettingGetString(const char* section, const char* name, const char* defaultValue, char* value) {
    return LUserSettingGetString(section, name, defaultValue, value);
}
inline void LSettingGetString(const char* section, const char* name, const char* defaultValue,
                              LStringLongTemplate<char>& value) {
    LUserSettingGetString(section, name, defaultValue, value);
}
inline char* LSettingGetString(const char* section, const char* name, char* value) {
    return LUserSettingGetString(section, name, value);
}
inline void LSettingSetString(const char* section, const char* name, const char* value) {
    LUserSettingSetString(section, name, value);
}
inline void LSettingDeleteItem(const char* section, const char* name) {
    LUserSettingDeleteItem(section, name);
}

// --- Typed values of the current user ---------------------------------------

// For bool, int, long, float and double: a missing or empty value gives the
// default.
template <class T>
T LUserSettingGet(const char* section, const char* name, T defaultValue) {
    char text[kLSettingTextSize];
    _LUserSettingGetString(section, name, "", text);
    return LFromSettingString(text, defaultValue);
}

// For bool, int, long, long long, float, double, and the small integers,
// which are widened to int.
template <class T>
void LUserSettingSet(const char* section, const char* name, T value) {
    char text[kLSettingTextSize];
    LToSettingString(text, value);
    LUserSettingSetString(section, name, text);
}

inline bool LUserSettingGetBool(const char* section, const char* name, bool defaultValue) {
    return LUserSettingGet<bool>(section, name, defaultValue);
}
inline void LUserSettingSetBool(const char* section, const char* name, bool value) {
    LUserSettingSet<bool>(section, name, value);
}
inline int LUserSettingGetInt(const char* section, const char* name, int defaultValue) {
    return LUserSettingGet<int>(section, name, defaultValue);
}
// The value, the default included, clamped to [minimum, maximum].
inline int LUserSettingGetInt(const char* section, const char* name, int defaultValue, int minimum, int maximum) {
    return clamp(LUserSettingGetInt(section, name, defaultValue), minimum, maximum);
}
inline void LUserSettingSetInt(const char* section, const char* name, int value) {
    LUserSettingSet<int>(section, name, value);
}
inline float LUserSettingGetFloat(const char* section, const char* name, float defaultValue) {
    return LUserSettingGet<float>(section, name, defaultValue);
}
inline void LUserSettingSetFloat(const char* section, const char* name, float value) {
    LUserSettingSet<float>(section, name, value);
}
inline double LUserSettingGetDouble(const char* section, const char* name, double defaultValue) {
    return LUserSettingGet<double>(section, name, defaultValue);
}
inline void LUserSettingSetDouble(const char* section, const char* name, double value) {
    LUserSettingSet<double>(section, name, value);
}
// Times as seconds since 1970.
inline time_t LUserSettingGetTimeT(const char* section, const char* name, time_t defaultValue) {
    return LUserSettingGet<time_t>(section, name, defaultValue);
}
inline void LUserSettingSetTimeT(const char* section, const char* name, time_t value) {
    LUserSettingSet<time_t>(section, name, value);
}

inline bool LSettingGetBool(const char* section, const char* name, bool defaultValue) {
    return LUserSettingGetBool(section, name, defaultValue);
}
inline void LSettingSetBool(const char* section, const char* name, bool value) {
    LUserSettingSetBool(section, name, value);
}
inline int LSettingGetInt(const char* section, const char* name, int defaultValue) {
    return LUserSettingGetInt(section, name, defaultValue);
}
inline int LSettingGetInt(const char* section, const char* name, int defaultValue, int minimum, int maximum) {
    return LUserSettingGetInt(section, name, defaultValue, minimum, maximum);
}
inline void LSettingSetInt(const char* section, const char* name, int value) {
    LUserSettingSetInt(section, name, value);
}
inline double LSettingGetDouble(const char* section, const char* name, double defaultValue) {
    return LUserSettingGetDouble(section, name, defaultValue);
}
inline void LSettingSetDouble(const char* section, const char* name, double value) {
    LUserSettingSetDouble(section, name, value);
}
inline time_t LSettingGetTimeT(const char* section, const char* name, time_t defaultValue) {
    return LUserSettingGetTimeT(section, name, defaultValue);
}
inline void LSettingSetTimeT(const char* section, const char* name, time_t value) {
    LUserSettingSetTimeT(section, name, value);
}

// --- Another application's domain --------------------------------------------

// "com.trelmsoftware.%s" of the application's name, lower-cased, into a
// 260-character buffer.
void LSettingGetCFPreferencesApplicationKeyLongForApplication(char* domain, const char* application);
void _LSettingForApplicationSetString(LSettingsUser user, const char* application, const char* section,
                                      const char* name, const char* value);
void LSettingForApplicationSetString(const char* application, const char* section, const char* name,
                                     const char* value);
void LSettingForApplicationSetBool(const char* application, const char* section, const char* name, bool value);
