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
    // The whole value into the string, or the default.
    void GetString(const char* field, const char* defaultValue, LStringLongTemplate<char>& value) const;
    // Writes the record's missing marker keys, then the field.
    void SetString(const char* field, const char* value);
    int GetInt(const char* field, int defaultValue) const;
    void SetInt(const char* field, int value);
    void DeleteField(const char* field);
    // The field has a value.
    bool TestFieldExists(const char* field) const;

    // A password in the field itself (no "__" prefix). The field holds only
    // a reference to the password, which is kept in the desktop keyring or
    // sealed under the user's key (see password_store.h). A field of older
    // versions that holds the password as it is reads as that password and
    // is stored again the safe way. An absent field gives the default.
    void SetPassword(const char* field, const char* password);
    void GetPassword(const char* field, const char* defaultValue, LStringLongTemplate<char>& password);

    // Removes every key of the record: its fields, its sub-records and its
    // marker key.
    void DeleteRecord();
    // Removes the sub-record of that name with everything below it.
    void DeleteSubRecord(const char* subName);
    // Renames the record within its parent. A record that is stored moves
    // with all its keys (_LSettingChangePrimaryKey); one that is not stored
    // yet only takes the new name and key path, where its first field will
    // be written. The name becomes key either way; nothing changes when a
    // stored record cannot be renamed (an empty key, no parent).
    void SetPrimaryKey(const char* key);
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
