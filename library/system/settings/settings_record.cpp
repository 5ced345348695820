#include "library/system/settings/settings_record.h"

#include <cstdio>
#include <cstring>

#include "library/foundation/string_helpers.h"

LSharedSettingsRecord::LSharedSettingsRecord() {
    name[0] = 0;
    keyPath[0] = 0;
}

LSharedSettingsRecord::LSharedSettingsRecord(const char* section) {
    tlstrcpy(name, section);
    snprintf(keyPath, sizeof keyPath, "%s/", section);
}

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

void LSharedSettingsRecord::OpenSubRecord(const char* subName, LSharedSettingsRecord& record) const {
    record.user = user;
    // The texts are copied first: record may be this very record.
    char parentPath[kLSettingTextSize];
    tlstrcpy(parentPath, keyPath);
    char childName[kLSettingTextSize];
    tlstrcpy(childName, subName);
    tlstrcpy(record.name, childName);
    const size_t length = tstrlen(parentPath);
    const bool endsWithSlash = length > 0 && parentPath[length - 1] == '/';
    char path[2 * kLSettingTextSize + 2];
    snprintf(path, sizeof path, endsWithSlash ? "%s%s/" : "%s/%s/", parentPath, childName);
    tlstrcpy(record.keyPath, path);
}

bool LSharedSettingsRecord::CreateSubRecord(const char* subName, LSharedSettingsRecord& record) {
    OpenSubRecord(subName, record);
    if (_LSettingTestKeyExists(record.user, record.keyPath)) return false;
    _LSettingMakeParentKeyPath(record.user, record.keyPath);
    return true;
}

bool LSharedSettingsRecord::TestSubRecordExists(const char* subName) const {
    char child[kLSettingTextSize];
    size_t position = 0;
    return _LSettingFindRecord(user, child, position, keyPath, subName);
}
