#pragma once
// The native ".dat" settings files: INI-like text files of named sections
// holding key=value items, kept in memory by the process-wide registry
// gDatFileNativeSystem, which saves every changed file when the process ends.
//
// Saved form, lines ending in CR LF: for each section "[name]", then one
// "key=value" line per item, then an empty line. Read back, a line that
// begins with '[' names a section (up to its ']', or the line's end), a line
// with '=' in a section is an item (the key before the first '=', the value
// after it, nothing trimmed), and every other line is ignored; lines longer
// than 551 characters are cut. Section names and keys are compared without
// regard to case.
//
// Every access compares the file's modification time and size with those
// recorded at the last load or save, and merges in what another process
// saved before it reads or writes.

#include <cstdint>
#include <ctime>

#include "library/foundation/list.h"
#include "library/system/files/file_ref.h"
#include "library/system/threads/lock_object.h"

class LDatFileNativeItem : public LListable {
public:
    // Key and value are cut at 259 bytes.
    LDatFileNativeItem(const char* key, const char* value);

    const char* GetKey() const { return key; }
    const char* GetValue() const { return value; }
    void SetValue(const char* newValue);

private:
    char key[260];
    char value[260];
};

class LDatFileNativeSection : public LListable {
public:
    // The name is cut at 259 bytes.
    explicit LDatFileNativeSection(const char* name);

    const char* GetName() const { return name; }
    // In file order; the section owns them.
    LList<LDatFileNativeItem>& GetItems() { return items; }
    const LList<LDatFileNativeItem>& GetItems() const { return items; }

    // The item's value into value (260 bytes), or fallback (cut at 259).
    void GetValue(const char* key, const char* fallback, char* value) const;
    // Replaces the value of the key or appends a new item; a null value
    // removes the item.
    void SetValue(const char* key, const char* value);

private:
    char name[260];
    LList<LDatFileNativeItem> items;
};

class LDatFileNativeFile : public LListable {
public:
    // The path is cut at 259 bytes. The file starts unchanged, with no
    // recorded time or size.
    explicit LDatFileNativeFile(const char* path);
    // Saves first when changed.
    ~LDatFileNativeFile();

    LDatFileNativeFile(const LDatFileNativeFile&) = delete;
    LDatFileNativeFile& operator=(const LDatFileNativeFile&) = delete;

    // Writes every section under an exclusive lock waited for up to 1000 ms,
    // then records the file's time and size and clears the changed flag.
    // When the file cannot be opened or written whole, it stays changed.
    void Save() const;

    // For code that edits the sections: marks the file for the next save.
    void MarkChanged();
    bool IsChanged() const { return changed; }

    // The value of key in section, or fallback; the file is reloaded first
    // when it changed on disk.
    void GetValue(const char* section, const char* key, const char* fallback, char* value);
    // With a key: sets (or, for a null value, removes) the item, creating the
    // section at the end when it is new, and saves the file at once. Without
    // a key: removes the whole section and marks the file for the next save.
    void SetValue(const char* section, const char* key, const char* value);
    // Loads the file when it exists and its time or size differ from the
    // recorded ones, under a shared lock waited for up to 2000 ms; a file that
    // cannot be had now is tried again at the next access.
    void ReloadIfChanged();
    // Merges the file's sections and items into those in memory: the file's
    // values win, items only in memory stay. Clears the changed flag.
    void Load(LReadFileRef& file);

    // Marks the file as used now.
    void Touch();

    const char* GetPath() const { return path; }
    // When the file was last used (or changed), in milliseconds modulo 2^32.
    uint32_t GetLastChangeMS() const { return lastChangeMS; }
    time_t GetModifiedTime() const { return modifiedTime; }
    uint32_t GetSizeBytes() const { return sizeBytes; }

    // In file order; the file owns them.
    LList<LDatFileNativeSection>& GetSections() { return sections; }
    const LList<LDatFileNativeSection>& GetSections() const { return sections; }

private:
    void RecordFileStatus() const;

    char path[260];
    uint32_t lastChangeMS = 0;
    mutable bool changed = false;
    mutable time_t modifiedTime = 0;
    // The sub-second part of the time too: two saves in one second with the
    // same size must still be told apart.
    mutable long modifiedNanoseconds = 0;
    mutable uint32_t sizeBytes = 0;
    LList<LDatFileNativeSection> sections;
};

// The registry of open data files. Its lock guards the list; destroying it
// destroys the files in list order, saving each changed one.
class LDatFileNativeSystem {
public:
    LDatFileNativeSystem() = default;
    ~LDatFileNativeSystem() = default;

    LDatFileNativeSystem(const LDatFileNativeSystem&) = delete;
    LDatFileNativeSystem& operator=(const LDatFileNativeSystem&) = delete;

    LLockObject& GetLock() { return lock; }
    // The registry owns the files.
    LList<LDatFileNativeFile>& GetFiles() { return files; }

private:
    LLockObject lock;
    LList<LDatFileNativeFile> files;
};

// The one registry of the process, built before main and destroyed at exit.
extern LDatFileNativeSystem gDatFileNativeSystem;

// The global access to data files through gDatFileNativeSystem, each under
// its lock. A file met for the first time is added to the registry and
// loaded. value holds 260 bytes.
void LDatFileGetValue(const char* path, const char* section, const char* key, const char* fallback, char* value);
// A null value removes the key, a null key the whole section.
void LDatFileSetValue(const char* path, const char* section, const char* key, const char* value);
// Saves that file when it has unsaved changes.
void LDatFileFlush(const char* path);
// Drops every file unused for ten minutes (saving it first when changed),
// then saves the changed files that stay.
void LDatFileFlush();

template <class T>
class LdB;
class LSoundTime;

// Typed values in one data file. Each reads its item's text and gives the
// fallback for an absent or empty item.
class LDatFile {
public:
    // The path is cut at 259 bytes.
    explicit LDatFile(const char* path);

    const char* GetPath() const { return path; }

    void GetValue(const char* section, const char* name, const char* fallback, char* value) const;
    void SetValue(const char* section, const char* name, const char* value) const;

    // "%lld"; read back saturating at the 64-bit limits.
    void SetInt64(const char* section, const char* name, long long value) const;
    long long GetInt64(const char* section, const char* name, long long fallback) const;
    // "%d"; read back with strtol.
    void SetLong(const char* section, const char* name, int value) const;
    int GetLong(const char* section, const char* name, int fallback) const;
    // True when the text begins with a lower-case 't'.
    bool GetBool(const char* section, const char* name, bool fallback) const;
    // "hh:mm:ss"; read back as "h:m:s" with missing fields 0.
    void SetDayTime(const char* section, const char* name, int dayTime) const;
    int GetDayTime(const char* section, const char* name, int fallback) const;

    // Levels as "%ddB" ("--dB" for -128) and sound times in their "h:mm:ss.mmm"
    // form. These live with the sound library (library/sound/dat_file_sound.cpp),
    // which their callers link.
    void SetDB(const char* section, const char* name, const LdB<signed char>& value) const;
    LdB<signed char> GetDB(const char* section, const char* name, const LdB<signed char>& fallback) const;
    void SetSoundTime(const char* section, const char* name, const LSoundTime& value) const;
    LSoundTime GetSoundTime(const char* section, const char* name, const LSoundTime& fallback) const;

    // The count of a numbered list, under list + "count".
    int GetListCount(const char* section, const char* list) const;
    void SetListCount(const char* section, const char* list, int count) const;
    // Raises the count by one; answers the index of the new element.
    int AddList(const char* section, const char* list) const;
    // Moves the value of prefix + from + suffix to prefix + to + suffix,
    // replacing what was there and removing the old key.
    void MoveListItem(const char* section, const char* prefix, const char* suffix, int from, int to) const;

private:
    char path[260];
};
