#pragma once
// The native ".dat" settings files: INI-like text files of named sections
// holding key=value items, kept in memory by the process-wide registry
// gDatFileNativeSystem, which saves every changed file when the process ends.
//
// Saved form, lines ending in CR LF: for each section "[name]", then one
// "key=value" line per item, then an empty line.

#include <cstdint>
#include <ctime>

#include "library/foundation/list.h"
#include "library/system/threads/lock_object.h"

class LDatFileNativeItem : public LListable {
public:
    // Key and value are cut at 259 bytes.
    LDatFileNativeItem(const char* key, const char* value);

    const char* GetKey() const { return key; }
    const char* GetValue() const { return value; }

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

    const char* GetPath() const { return path; }
    uint32_t GetLastChangeMS() const { return lastChangeMS; }
    time_t GetModifiedTime() const { return modifiedTime; }
    uint32_t GetSizeBytes() const { return sizeBytes; }

    // In file order; the file owns them.
    LList<LDatFileNativeSection>& GetSections() { return sections; }
    const LList<LDatFileNativeSection>& GetSections() const { return sections; }

private:
    char path[260];
    uint32_t lastChangeMS = 0;
    mutable bool changed = false;
    mutable time_t modifiedTime = 0;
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
