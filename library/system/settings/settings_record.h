#pragma once
// Records of the settings store: a group of settings under one key path that
// ends with '/'. A field of a record is the key path followed by the field's
// name. A record exists in the store as a marker key equal to its key path
// whose value is the record's name, beside the keys of its fields and
// sub-records. Records are plain values; they own nothing and may be copied
// freely.

#include "library/system/settings/user_settings.h"

class LSharedSettingsRecord {
public:
    // The current user, an empty name and key path: invalid.
    LSharedSettingsRecord();
    // The record of a section: named after it, with the key path "section/".
    explicit LSharedSettingsRecord(const char* section);

    bool IsValid() const { return keyPath[0] != 0; }
    void Invalidate() { keyPath[0] = 0; }

    LSettingsUser GetUser() const { return user; }
    const char* GetName() const { return name; }
    const char* GetKeyPath() const { return keyPath; }

    // The field's value into a 260-character buffer, or the default; returns
    // the buffer.
    char* GetString(const char* field, const char* defaultValue, char* value) const;
    char* GetString(const char* field, char* value) const;
    // Writes the record's missing marker keys, then the field.
    void SetString(const char* field, const char* value);
    int GetInt(const char* field, int defaultValue) const;
    void SetInt(const char* field, int value);
    void DeleteField(const char* field);

    // Fills record as the sub-record of that name; writes nothing.
    void OpenSubRecord(const char* subName, LSharedSettingsRecord& record) const;
    // Opens the sub-record; false when its marker key has a value already,
    // else writes its marker keys.
    bool CreateSubRecord(const char* subName, LSharedSettingsRecord& record);
    // The sub-record has a field or a sub-record; its marker key alone does
    // not count.
    bool TestSubRecordExists(const char* subName) const;

private:
    LSettingsUser user = kCFPreferencesCurrentUser;
    char name[kLSettingTextSize];
    char keyPath[kLSettingTextSize];
};

// A record of the current user.
class LUserSettingsRecord : public LSharedSettingsRecord {
public:
    LUserSettingsRecord() = default;
};
