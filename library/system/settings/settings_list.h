#pragma once
// Lists of records in the settings store: the members of a list are the
// sub-records of the record of its section. Members made without a name are
// numbered 1, 2, 3 and so on, the first free number first. Iteration yields
// the members in ascending text order ignoring case ("1", "10", "2"), each
// once, and reads the store afresh at every step.

#include <cstdio>

#include "library/foundation/string_helpers.h"
#include "library/system/settings/settings_record.h"

template <class Record>
class LSettingsListTemplate {
public:
    explicit LSettingsListTemplate(const char* section) : record(section) {}

    // Opens the member of that name into member; writes nothing, the first
    // field written makes the keys.
    void Open(Record& member, const char* name) const { record.OpenSubRecord(name, member); }
    void CreateNewRecord(Record& member, const char* name) const { record.OpenSubRecord(name, member); }

    // Makes the member with the first number whose marker key is free.
    // Where a list's key path is so long that a member's path is cut, every
    // number names the same key; the member is then left invalid instead of
    // searching forever.
    void CreateNewRecord(Record& member) {
        for (int n = 1;; ++n) {
            char number[16];
            snprintf(number, sizeof number, "%d", n);
            if (record.CreateSubRecord(number, member)) return;
            if (!NamesMember(member, number)) {
                member.Invalidate();
                return;
            }
        }
    }

    bool TestRecordExists(const char* name) const { return record.TestSubRecordExists(name); }

    const LSharedSettingsRecord& GetRecord() const { return record; }

private:
    // The member's key path ends with "name/", as it does unless it was cut.
    static bool NamesMember(const Record& member, const char* name) {
        const char* path = member.GetKeyPath();
        const size_t pathLength = tstrlen(path);
        const size_t nameLength = tstrlen(name);
        if (pathLength < nameLength + 1 || path[pathLength - 1] != '/') return false;
        return tstrncmp(path + pathLength - nameLength - 1, name, nameLength) == 0;
    }

    LSharedSettingsRecord record;
};

// A list of the current user, the only kind this system has.
template <class Record>
class LUserSettingsListTemplate : public LSettingsListTemplate<Record> {
public:
    explicit LUserSettingsListTemplate(const char* section) : LSettingsListTemplate<Record>(section) {}
};

template <class Record>
class LSettingsListIteratorTemplate {
public:
    explicit LSettingsListIteratorTemplate(const LSettingsListTemplate<Record>& list) : listRecord(list.GetRecord()) {
        InitCommon();
    }

    bool IsValid() const { return current.IsValid(); }
    Record& operator*() { return current; }
    const Record& operator*() const { return current; }
    const char* GetName() const { return name; }

    void Next() {
        char next[kLSettingTextSize];
        if (!_LSettingPlistGetNextKey(listRecord.GetUser(), listRecord.GetKeyPath(), name, next)) {
            current.Invalidate();
            return;
        }
        tlstrcpy(name, next);
        listRecord.OpenSubRecord(name, current);
    }

private:
    void InitCommon() {
        name[0] = 0;
        Next();
    }

    char name[kLSettingTextSize];
    LSharedSettingsRecord listRecord;
    Record current;
};
