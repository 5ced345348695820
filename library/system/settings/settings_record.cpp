/*
 * Records are plain values naming a group of keys of one user; each method passes the user and the
 * key path to the _LSetting functions. Writes go through SetString, which first makes the record's
 * missing marker keys, so a record comes into the store with its first field. Sub-records are
 * derived by text alone in OpenSubRecord, and a password field holds only a store reference that
 * SetPassword and GetPassword translate.
 */
#include "library/system/settings/settings_record.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/settings/password_store.h"

LSharedSettingsRecord::LSharedSettingsRecord() {
    name[0] = 0;
    keyPath[0] = 0;
}

LSharedSettingsRecord::LSharedSettingsRecord(const char* section) {
    tlstrcpy(name, section);
    snprintf(keyPath, sizeof keyPath, "%s/", section);
}

// The filled buffer is returned so a call can be used directly as an argument.
char* LSharedSettingsRecord::GetString(const char* field, const char* defaultValue, char* value) const {
    _LSettingGetString(user, keyPath, field, defaultValue, value);
    return value;
}

char* LSharedSettingsRecord::GetString(const char* field, char* value) const {
    return GetString(field, "", value);
}

void LSharedSettingsRecord::SetString(const char* field, const char* value) {
    _LSettingMakeParentKeyPath(user, keyPath);
    _LSettingSetString(user, keyPath, field, value);
}

// An empty default is read, so an empty or missing field gives defaultValue and any other text
// gives its parse.
int LSharedSettingsRecord::GetInt(const char* field, int defaultValue) const {
    char text[kLSettingTextSize];
    GetString(field, "", text);
    return LFromSettingString(text, defaultValue);
}

void LSharedSettingsRecord::SetInt(const char* field, int value) {
    char text[kLSettingTextSize];
    LToSettingString(text, value);
    SetString(field, text);
}

void LSharedSettingsRecord::DeleteField(const char* field) {
    _LSettingDeleteItem(user, keyPath, field);
}

// Only the user, name and key path are set, so a call makes no store access.
void LSharedSettingsRecord::OpenSubRecord(const char* subName, LSharedSettingsRecord& record) const {
    record.user = user;
    // The texts are copied first: record may be this very record.
    char parentPath[kLSettingTextSize];
    tlstrcpy(parentPath, keyPath);
    char childName[kLSettingTextSize];
    tlstrcpy(childName, subName);
    // The child's name is copied to a local first because subName may point into record.name
    // itself.
    tlstrcpy(record.name, childName);
    const size_t length = tstrlen(parentPath);
    const bool endsWithSlash = length > 0 && parentPath[length - 1] == '/';
    char path[2 * kLSettingTextSize + 2];
    // A parent path with or without its trailing slash gives one slash: "Accounts/" and "1" give
    // "Accounts/1/".
    snprintf(path, sizeof path, endsWithSlash ? "%s%s/" : "%s/%s/", parentPath, childName);
    tlstrcpy(record.keyPath, path);
}

bool LSharedSettingsRecord::CreateSubRecord(const char* subName, LSharedSettingsRecord& record) {
    // On false, record is still opened on the existing sub-record.
    OpenSubRecord(subName, record);
    if (_LSettingTestKeyExists(record.user, record.keyPath)) return false;
    _LSettingMakeParentKeyPath(record.user, record.keyPath);
    return true;
}

bool LSharedSettingsRecord::TestSubRecordExists(const char* subName) const {
    char child[kLSettingTextSize];
    // Searching starts at position 0; the found name in child is not used.
    size_t position = 0;
    return _LSettingFindRecord(user, child, position, keyPath, subName);
}

void LSharedSettingsRecord::GetString(const char* field, const char* defaultValue,
                                      LStringLongTemplate<char>& value) const {
    _LSettingGetString(user, keyPath, field, defaultValue, value);
}

bool LSharedSettingsRecord::TestFieldExists(const char* field) const {
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, keyPath, field);
    return _LSettingTestKeyExists(user, key);
}

void LSharedSettingsRecord::SetPassword(const char* field, const char* password) {
    LStringLongTemplate<char> old;
    // The old reference is read before the new one is written, so it can be released afterwards.
    GetString(field, "", old);
    char label[kLSettingKeySize];
    _LSettingGetFullKeyName(label, keyPath, field);
    LStringLongTemplate<char> reference;
    // If the store cannot save, the field keeps its old reference and nothing is forgotten.
    if (!LPasswordStoreSave(label, password, reference)) return;
    SetString(field, reference.c_str());
    // The old entry is dropped only after the field holds the new reference, and never when both
    // are equal.
    if (strcmp(old.c_str(), reference.c_str()) != 0) LPasswordStoreForget(old.c_str());
}

void LSharedSettingsRecord::GetPassword(const char* field, const char* defaultValue,
                                        LStringLongTemplate<char>& password) {
    LStringLongTemplate<char> stored;
    // Only an absent field gives the default; a stored empty text is returned as empty.
    if (!_LSettingGetString(user, keyPath, field, "", stored)) {
        password = defaultValue;
        return;
    }
    if (LPasswordStoreIsReference(stored.c_str())) {
        LPasswordStoreLoad(stored.c_str(), password);
        return;
    }
    // The plain text of older versions: moved to the store.
    password = stored;
    // An empty plain text is not moved to the store.
    if (!stored.IsEmpty()) SetPassword(field, stored.c_str());
}

void LSharedSettingsRecord::DeleteRecord() {
    _LSettingDeleteSection(user, keyPath);
}

void LSharedSettingsRecord::DeleteSubRecord(const char* subName) {
    char section[kLSettingKeySize];
    _LSettingGetFullKeyName(section, keyPath, subName);
    _LSettingDeleteSection(user, section);
}

void LSharedSettingsRecord::SetPrimaryKey(const char* key) {
    if (key == nullptr || key[0] == 0) return;
    char newPath[kLSettingTextSize];
    if (_LSettingTestKeyExists(user, keyPath)) {
        if (!_LSettingChangePrimaryKey(user, keyPath, key, newPath)) return;
    } else {
        // Nothing is stored yet: the record's keys are only to be.
        char parent[kLSettingTextSize];
        tlstrcpy(parent, keyPath);
        size_t length = tstrlen(parent);
        // Drops the trailing slash, then the last path element: "Accounts/1/" gives "Accounts/",
        // and a top-level "Prefs/" gives "".
        if (length > 0 && parent[length - 1] == '/') --length;
        while (length > 0 && parent[length - 1] != '/') --length;
        parent[length] = 0;
        tlstrcpy(newPath, (std::string(parent) + key).c_str());
    }
    tlstrcpy(name, key);
    // newPath has no trailing slash, from either branch, so one is added here.
    tlstrcpy(keyPath, (std::string(newPath) + "/").c_str());
}
