/*
 * Stores section/name settings as text values in the preferences store, under one domain kept in a
 * process-wide buffer. Reads copy the stored string, or the default when there is none. Each write
 * or removal is followed by a synchronize of the domain. Scans of the domain's key list drive
 * section removal, child listing, record search and renaming, and they compare keys ignoring case.
 * Removing a key first forgets any keyring password its value refers to, so that step has to run
 * while the value is still stored.
 */
#include "library/system/settings/user_settings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/cf/cf_string.h"
#include "library/system/cf/cf_types.h"
#include "library/system/settings/password_store.h"
#include "library/system/text_encodings.h"
#include "platform/cf/preferences.h"

namespace {

// The domain of every call except the ones aimed at another application's domain;
// LSettingsSetApplicationID overwrites it, cut to the buffer's 260 bytes.
char gApplicationID[kLSettingTextSize] = "com.trelmsoftware.zephon";

// The user and the host name no file of their own: the store keeps one set of
// domains per user account, which is the current user's on the current host.
const char* DomainOf(LSettingsUser) {
    // The user argument is ignored, so every user value addresses the same domain.
    return gApplicationID;
}

// The domain's keys as texts, each cut to size - 1 bytes, beside the whole
// key they were cut from.
struct KeyText {
    std::string key;
    char text[kLSettingKeySize];
};

// size is the cut applied to each text and may not exceed the 520 bytes of KeyText::text. A
// missing key list gives an empty vector, and entries that are not strings are skipped, so the
// result can be shorter than the list.
std::vector<KeyText> CopyKeyTexts(const char* domain, size_t size) {
    std::vector<KeyText> keys;
    const platform::cf::OwnedRef<const platform::cf::Array> list(platform::cf::CopyPreferenceKeyList(domain));
    if (!list) return keys;
    keys.reserve(list->Count());
    for (size_t i = 0; i < list->Count(); ++i) {
        const platform::cf::String* key = platform::cf::As<platform::cf::String>(list->Get(i));
        if (key == nullptr) continue;
        KeyText& entry = keys.emplace_back();
        entry.key = key->UTF8();
        utf8strlcpy(entry.text, entry.key.c_str(), size);
    }
    return keys;
}

// The string stored under the key (+1), or null; a value of another type,
// which the store never writes, reads as no value.
CFStringRef CopyStringValue(const char* domain, const char* key) {
    // The caller owns the returned string. A value of another type is released here, so it never
    // leaks past the type check.
    platform::cf::ObjectRef value = platform::cf::CopyPreferenceValue(key, domain);
    if (platform::cf::As<platform::cf::String>(value) != nullptr) return static_cast<CFStringRef>(value);
    platform::cf::Release(value);
    return nullptr;
}

// Synchronizing after each set is what puts the value on disk before the call returns.
void SetStringInDomain(const char* domain, const char* key, const char* value) {
    LCFString text(value);
    platform::cf::SetPreferenceValue(key, text.Get(), domain);
    platform::cf::SynchronizePreferences(domain);
}

// Skipped when the caller passes the default as its own output buffer, since copying a string onto
// itself is an overlapping copy.
void CopyDefault(char* value, const char* defaultValue) {
    if (value != defaultValue) tlstrcpy(value, defaultValue);
}

// A value that refers to a password in the desktop keyring takes the keyring
// item with it when it goes.
void ForgetKeyringPassword(const char* domain, const char* key) {
    LCFString text(CopyStringValue(domain, key));
    if (!text.IsValid()) return;
    LStringLongTemplate<char> value;
    text.GetString(value);
    if (LPasswordStoreIsKeyringReference(value.c_str())) LPasswordStoreForget(value.c_str());
}

bool EndsWithSlash(const char* text) {
    const size_t length = tstrlen(text);
    return length > 0 && text[length - 1] == '/';
}

// base, a '/' unless base is empty or ends in one, and rest, cut at 519
// characters like every key.
void JoinKey(char* out, const char* base, const char* rest) {
    // For example, base "Top/Sect/" and rest "New" give "Top/Sect/New"; base "Top/Sect/New" and
    // rest "Color" give "Top/Sect/New/Color"; an empty base gives rest alone.
    const bool separate = base[0] != 0 && !EndsWithSlash(base);
    snprintf(out, kLSettingKeySize, separate ? "%s/%s" : "%s%s", base, rest);
}

}  // namespace

// Changes the domain for every later call, so it belongs before other threads read it.
void LSettingsSetApplicationID(const char* domain) {
    tlstrcpy(gApplicationID, domain);
}

const char* LSettingsGetApplicationID() {
    return gApplicationID;
}

// For example, "Sect" and "Name" give "Sect/Name", and "Sect/" and "Name" also give "Sect/Name",
// because no second slash is added.
void _LSettingGetFullKeyName(char* key, const char* section, const char* name) {
    const size_t length = tstrlen(section);
    const bool endsWithSlash = length > 0 && section[length - 1] == '/';
    snprintf(key, kLSettingKeySize, endsWithSlash ? "%s%s" : "%s/%s", section, name);
}

bool _LSettingGetString(LSettingsUser user, const char* section, const char* name, const char* defaultValue,
                        char* value) {
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, section, name);
    LCFString text(CopyStringValue(DomainOf(user), key));
    if (!text.IsValid()) {
        CopyDefault(value, defaultValue);
        return false;
    }
    // Cut to 259 bytes plus the zero, the size of the caller's buffer.
    text.GetString(value, kLSettingTextSize);
    return true;
}

bool _LSettingGetString(LSettingsUser user, const char* section, const char* name, const char* defaultValue,
                        LStringLongTemplate<char>& value) {
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, section, name);
    LCFString text(CopyStringValue(DomainOf(user), key));
    if (!text.IsValid()) {
        // The check avoids assigning the string to itself when the default is its own contents.
        if (value.c_str() != defaultValue) value = defaultValue;
        return false;
    }
    text.GetString(value);
    return true;
}

void _LSettingSetString(LSettingsUser user, const char* section, const char* name, const char* value) {
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, section, name);
    SetStringInDomain(DomainOf(user), key, value);
}

void _LSettingDeleteItem(LSettingsUser user, const char* section, const char* name) {
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, section, name);
    // Must run before the removal below, because it reads the value to find the keyring reference.
    ForgetKeyringPassword(DomainOf(user), key);
    // Setting a null value removes the key.
    platform::cf::SetPreferenceValue(key, nullptr, DomainOf(user));
    platform::cf::SynchronizePreferences(DomainOf(user));
}

void _LSettingDeleteSection(LSettingsUser user, const char* section) {
    char prefix[kLSettingTextSize];
    const size_t length = tstrlen(section);
    const bool endsWithSlash = length > 0 && section[length - 1] == '/';
    // With the slash appended, "Sect" becomes "Sect/", so a sibling section such as "Sect2/x" does
    // not match.
    snprintf(prefix, sizeof prefix, endsWithSlash ? "%s" : "%s/", section);
    const size_t prefixLength = tstrlen(prefix);

    std::vector<std::string> doomed;
    // Texts are cut to 259 bytes, the same bound as prefix, so the comparison never reads past
    // either buffer.
    for (const KeyText& key : CopyKeyTexts(DomainOf(user), kLSettingTextSize)) {
        // The whole key goes, even when only its cut text could be compared.
        if (tstrnicmp(key.text, prefix, prefixLength) == 0) doomed.push_back(key.key);
    }
    // Nothing matched, so nothing is written or synchronized.
    if (doomed.empty()) return;
    for (const std::string& key : doomed) ForgetKeyringPassword(DomainOf(user), key.c_str());
    // The null set with the key list removes all the matched keys in one write.
    platform::cf::SetPreferenceValues(nullptr, doomed, DomainOf(user));
    platform::cf::SynchronizePreferences(DomainOf(user));
}

bool _LSettingTestKeyExists(LSettingsUser user, const char* key) {
    platform::cf::ObjectRef value = platform::cf::CopyPreferenceValue(key, DomainOf(user));
    const bool exists = value != nullptr;
    platform::cf::Release(value);
    return exists;
}

bool _LSettingTestKeyHasValue(LSettingsUser user, const char* key) {
    char prefix[kLSettingKeySize];
    // For example, key "Sect" gives prefix "Sect/"; the stored key "Sect/" itself is not counted
    // because of the length test, while "Sect/a" is.
    snprintf(prefix, sizeof prefix, EndsWithSlash(key) ? "%s" : "%s/", key);
    const size_t prefixLength = tstrlen(prefix);
    for (const KeyText& stored : CopyKeyTexts(DomainOf(user), kLSettingKeySize)) {
        if (stored.key.size() > prefixLength && tstrnicmp(stored.key.c_str(), prefix, prefixLength) == 0) return true;
    }
    return false;
}

bool _LSettingChangePrimaryKey(LSettingsUser user, const char* path, const char* key, char* newPath) {
    // Cleared first, so every false return leaves newPath empty.
    newPath[0] = 0;
    if (key == nullptr || key[0] == 0) return false;
    // The record's key path always ends in '/': compared without it, the
    // path of "Sect/Old" would also catch the record "Sect/Older".
    char record[kLSettingKeySize];
    // Example: path "Top/Sect/Old" gives record "Top/Sect/Old/" of length 13.
    snprintf(record, sizeof record, EndsWithSlash(path) ? "%s" : "%s/", path);
    const size_t recordLength = tstrlen(record);
    // The parent: the path up to and including the '/' before its last level.
    size_t parentLength = recordLength - 1;
    while (parentLength > 0 && record[parentLength - 1] != '/') --parentLength;
    // A single-level path such as "Old" becomes "Old/", and the walk reaches 0, so there is no
    // parent to rename within.
    if (parentLength == 0) return false;
    char parent[kLSettingKeySize];
    memcpy(parent, record, parentLength);
    parent[parentLength] = 0;

    const platform::cf::OwnedRef<const platform::cf::Array> list(platform::cf::CopyPreferenceKeyList(DomainOf(user)));
    if (!list || list->Count() == 0) return false;

    platform::cf::OwnedRef<platform::cf::Dictionary> moved(platform::cf::Dictionary::CreateMutable());
    std::vector<std::string> removed;
    for (size_t i = 0; i < list->Count(); ++i) {
        const platform::cf::String* stored = platform::cf::As<platform::cf::String>(list->Get(i));
        if (stored == nullptr) continue;
        const std::string& old = stored->UTF8();
        // The length test comes first so that shorter keys are dropped without a compare that
        // could only fail.
        if (old.size() < recordLength || tstrnicmp(old.c_str(), record, recordLength) != 0) continue;
        char base[kLSettingKeySize];
        JoinKey(base, parent, key);
        char renamed[kLSettingKeySize];
        // The marker key "Top/Sect/Old/" has an empty rest, so it becomes "Top/Sect/New/", while
        // "Top/Sect/Old/Color" becomes "Top/Sect/New/Color".
        JoinKey(renamed, base, old.c_str() + recordLength);
        // The record's own marker key is named after it.
        platform::cf::OwnedRef<const platform::cf::Object> value(
            old.size() == recordLength ? platform::cf::String::CreateWithCString(key)
                                       : platform::cf::CopyPreferenceValue(old, DomainOf(user)));
        // A key whose value can no longer be read is neither moved nor removed.
        if (!value) continue;
        removed.push_back(old);
        moved->Set(renamed, value.get());
    }
    // Keys moved onto themselves (a rename that only changes case) stay.
    std::vector<std::string> doomed;
    for (const std::string& old : removed) {
        if (!moved->Contains(old)) doomed.push_back(old);
    }
    // Adds the renamed keys and removes the old ones in a single write.
    platform::cf::SetPreferenceValues(moved.get(), doomed, DomainOf(user));
    platform::cf::SynchronizePreferences(DomainOf(user));
    char joined[kLSettingKeySize];
    JoinKey(joined, parent, key);
    // newPath carries no trailing slash, for example "Top/Sect/New".
    tlstrcpy(newPath, joined);
    return true;
}

void _LSettingMakePrimaryKeyFromPath(char* key, const char* path) {
    char copy[kLSettingTextSize];
    tlstrcpy(copy, path);
    const size_t length = tstrlen(copy);
    // Only one trailing slash is dropped, so "Top/Sect/" yields "Sect", and a path with no slash
    // yields itself.
    if (length > 0 && copy[length - 1] == '/') copy[length - 1] = 0;
    const char* slash = strrchr(copy, '/');
    tlstrcpy(key, slash != nullptr ? slash + 1 : copy);
}

bool _LSettingMakeParentKeyPath(LSettingsUser user, const char* path) {
    const char* rest = path;
    while (*rest == '/') ++rest;
    // For "Sect/Sub/Leaf", the prefixes "Sect/" and "Sect/Sub/" are visited; the last level has no
    // slash after it and gets no marker. The loop ends only at the return, so the result is true.
    for (;;) {
        const char* slash = strchr(rest, '/');
        if (slash == nullptr) return true;
        // A run of slashes is one separator and belongs to the level before it.
        const char* end = slash;
        while (*end == '/') ++end;
        char prefix[kLSettingKeySize];
        // Capped at 519 characters so the prefix and its zero fit the key buffer.
        const size_t length = static_cast<size_t>(end - path) < kLSettingKeySize - 1
                                  ? static_cast<size_t>(end - path)
                                  : kLSettingKeySize - 1;
        memcpy(prefix, path, length);
        prefix[length] = 0;
        // Existing markers keep their values; only missing levels are written.
        if (!_LSettingTestKeyExists(user, prefix)) {
            char level[kLSettingTextSize];
            _LSettingMakePrimaryKeyFromPath(level, prefix);
            // Because prefix ends in '/', an empty name makes the full key equal to prefix, and
            // the level's name is written as its value.
            _LSettingSetString(user, prefix, "", level);
        }
        rest = end;
    }
}

bool _LSettingPlistGetNextKey(LSettingsUser user, const char* prefix, const char* current, char* next) {
    // Cleared first, so a false result leaves next empty.
    next[0] = 0;
    const size_t prefixLength = tstrlen(prefix);
    bool found = false;
    for (const KeyText& key : CopyKeyTexts(DomainOf(user), kLSettingTextSize)) {
        if (tstrnicmp(key.text, prefix, prefixLength) != 0) continue;
        char member[kLSettingTextSize];
        const char* start = key.text + prefixLength;
        const char* slash = strchr(start, '/');
        const size_t length = slash != nullptr ? static_cast<size_t>(slash - start) : tstrlen(start);
        memcpy(member, start, length);
        member[length] = 0;
        // An empty member, the marker key of prefix itself, and current are all skipped.
        if (member[0] == 0 || tstricmp(member, current) == 0) continue;
        if (current[0] != 0 && tstricmp(member, current) < 0) continue;
        // next holds the smallest candidate so far. For members "c", "b", "d" and current "a", the
        // result is "b".
        if (found && tstricmp(member, next) >= 0) continue;
        tlstrcpy(next, member);
        found = true;
    }
    return found;
}

bool _LSettingFindRecord(LSettingsUser user, char* child, size_t& position, const char* section, const char* name) {
    char base[kLSettingKeySize];
    if (name[0] != 0) {
        _LSettingGetFullKeyName(base, section, name);
    } else {
        // With an empty name, the section itself is the parent whose children are searched.
        snprintf(base, sizeof base, "%s", section);
    }
    if (base[0] == 0) return false;
    const size_t baseLength = tstrlen(base);

    // The list is fetched again on every call, and position indexes into this fresh copy.
    const std::vector<KeyText> keys = CopyKeyTexts(DomainOf(user), kLSettingKeySize);
    for (size_t i = position; i < keys.size(); ++i) {
        const char* key = keys[i].text;
        // The character right after base must be '/', so base "Sect" does not match "Sect2/x".
        if (tstrnicmp(key, base, baseLength) != 0 || key[baseLength] != '/') continue;
        const char* last = key + baseLength + 1;
        const char* slash = strchr(last, '/');
        if (last[0] == 0 || slash == last) continue;
        // Only "base/child" and "base/child/" count; deeper keys such as "base/child/x" are
        // skipped.
        if (slash != nullptr && slash[1] != 0) continue;
        const size_t length = slash != nullptr ? static_cast<size_t>(slash - last) : tstrlen(last);
        const size_t kept = length < kLSettingTextSize - 1 ? length : kLSettingTextSize - 1;
        memcpy(child, last, kept);
        child[kept] = 0;
        // position is left on the match, so a scan that starts again at the same position finds
        // the same key.
        position = i;
        return true;
    }
    return false;
}

bool LUserSettingTestKeyFullPathExists(LSettingsUser user, const char* key) {
    return _LSettingTestKeyExists(user, key);
}

bool LUserSettingTestExists(LSettingsUser user, const char* section, const char* name) {
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, section, name);
    return _LSettingTestKeyExists(user, key);
}

bool LUserSettingTestExists(const char* section, const char* name) {
    return LUserSettingTestExists(kCFPreferencesCurrentUser, section, name);
}

bool LUserSettingTestKeyExists(LSettingsUser user, const char* key) {
    if (_LSettingTestKeyExists(user, key)) return true;
    char withSlash[kLSettingKeySize];
    // Also finds a record stored only as its marker key with a trailing slash.
    snprintf(withSlash, sizeof withSlash, "%s/", key);
    return _LSettingTestKeyExists(user, withSlash);
}

bool LUserSettingTestKeyExists(const char* key) {
    return LUserSettingTestKeyExists(kCFPreferencesCurrentUser, key);
}

bool _LSettingGetUnicodeString(LSettingsUser user, const char* section, const char* name, const wchar_t* defaultValue,
                               wchar_t* value) {
    LStringLongTemplate<char> text;
    // Read through the narrow string variant with an empty default, so the wide default can be
    // copied here when the value is missing.
    if (!_LSettingGetString(user, section, name, "", text)) {
        if (value != defaultValue) {
            size_t n = 0;
            // Copies at most 259 characters and then the zero, matching the 260-character output
            // buffer.
            for (; defaultValue[n] != 0 && n < kLSettingTextSize - 1; ++n) value[n] = defaultValue[n];
            value[n] = 0;
        }
        return false;
    }
    LCopyUTF32FromUTF8(value, text.c_str(), kLSettingTextSize);
    return true;
}

wchar_t* LSettingGetUnicodeString(const char* section, const char* name, const wchar_t* defaultValue, wchar_t* value) {
    _LSettingGetUnicodeString(kCFPreferencesCurrentUser, section, name, defaultValue, value);
    return value;
}

void _LSettingSetUnicodeString(LSettingsUser user, const char* section, const char* name, const wchar_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    // UTF-8 needs at most 4 bytes for each 32-bit character, plus one for the zero.
    std::vector<char> utf8(4 * length + 1);
    LCopyUTF8FromUTF32(utf8.data(), text, utf8.size());
    _LSettingSetString(user, section, name, utf8.data());
}

void LSettingSetUnicodeString(const char* section, const char* name, const wchar_t* text) {
    _LSettingSetUnicodeString(kCFPreferencesCurrentUser, section, name, text);
}

bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue, char* value) {
    return _LSettingGetString(kCFPreferencesCurrentUser, section, name, defaultValue, value);
}

bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue,
                            LStringLongTemplate<char>& value) {
    return _LSettingGetString(kCFPreferencesCurrentUser, section, name, defaultValue, value);
}

char* LUserSettingGetString(const char* section, const char* name, const char* defaultValue, char* value) {
    _LUserSettingGetString(section, name, defaultValue, value);
    return value;
}

void LUserSettingGetString(const char* section, const char* name, const char* defaultValue,
                           LStringLongTemplate<char>& value) {
    _LUserSettingGetString(section, name, defaultValue, value);
}

char* LUserSettingGetString(const char* section, const char* name, char* value) {
    return LUserSettingGetString(section, name, "", value);
}

void LUserSettingSetString(const char* section, const char* name, const char* value) {
    _LSettingSetString(kCFPreferencesCurrentUser, section, name, value);
}

void LUserSettingDeleteItem(const char* section, const char* name) {
    _LSettingDeleteItem(kCFPreferencesCurrentUser, section, name);
    char companion[kLSettingTextSize];
    // The companion of "Name" is "__Name" in the same section, and it is removed through the same
    // path, keyring password included.
    snprintf(companion, sizeof companion, "__%s", name);
    _LSettingDeleteItem(kCFPreferencesCurrentUser, section, companion);
}

void LUserSettingDeleteSection(const char* section) {
    _LSettingDeleteSection(kCFPreferencesCurrentUser, section);
}

void LSettingGetCFPreferencesApplicationKeyLongForApplication(char* domain, const char* application) {
    // The application name is appended to the prefix, and the whole domain is then lowercased.
    snprintf(domain, kLSettingTextSize, "com.trelmsoftware.%s", application);
    tstrlwr(domain);
}

// The user argument is ignored. The value goes into the other application's domain, which is
// synchronized as well.
void _LSettingForApplicationSetString(LSettingsUser, const char* application, const char* section, const char* name,
                                      const char* value) {
    char domain[kLSettingTextSize];
    LSettingGetCFPreferencesApplicationKeyLongForApplication(domain, application);
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, section, name);
    SetStringInDomain(domain, key, value);
}

void LSettingForApplicationSetString(const char* application, const char* section, const char* name,
                                     const char* value) {
    _LSettingForApplicationSetString(kCFPreferencesCurrentUser, application, section, name, value);
}

void LSettingForApplicationSetBool(const char* application, const char* section, const char* name, bool value) {
    LSettingForApplicationSetString(application, section, name, value ? "1" : "0");
}
