/*
 * Caches sectioned key=value text files in memory, one entry per path, guarded by the global
 * system's single lock. Each read or write first reloads the file when its size or modification
 * time differs from what was recorded, and each key set or removal rewrites the whole file. The
 * full flush drops files left untouched for about ten minutes and saves the others that changed.
 * LDatFile stores ints, booleans, times and counted lists as text through these calls.
 */
#include "library/system/settings/dat_file.h"

#include <string>
#include <vector>

#include "library/foundation/formatted_print.h"
#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"
#include "library/foundation/number_conversions.h"
#include "library/system/threads/tick_count.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Holds the cached file list and the lock that every free function below takes before touching it.
LDatFileNativeSystem gDatFileNativeSystem;

namespace {

// Passed as the wait to the write and read file opens; a save waits half as long as a load.
constexpr unsigned int kSaveLockWaitMS = 1000;
constexpr unsigned int kLoadLockWaitMS = 2000;
// The full flush drops a cached file whose last touch is more than 599999 ms old, just under ten
// minutes.
constexpr uint32_t kUnusedDropMS = 599999;
constexpr size_t kLineSize = 552;

// Forms one line (cut at 551 characters) and writes it; true when the file
// took all of it.
bool WriteLine(LWriteFileRef& file, const char* format, const char* first, const char* second = nullptr) {
    char line[kLineSize];
    {
        LFixedLengthStringWriterTemplate<char> writer(line, sizeof line);
        tplwprintf(writer, format, first, second);
    }
    return file.WriteString(line);
}

}  // namespace

LDatFileNativeItem::LDatFileNativeItem(const char* key, const char* value) {
    tlstrcpy(this->key, key);
    tlstrcpy(this->value, value);
}

void LDatFileNativeItem::SetValue(const char* newValue) { tlstrcpy(value, newValue); }

LDatFileNativeSection::LDatFileNativeSection(const char* name) { tlstrcpy(this->name, name); }

// Keys match without regard to case and the first match wins; with no match the fallback is copied
// instead.
void LDatFileNativeSection::GetValue(const char* key, const char* fallback, char* value) const {
    for (LListConstIterator<LDatFileNativeItem> item(items); item.IsValid(); item.Next()) {
        if (tstricmp(item->GetKey(), key) == 0) {
            tlstrcpy(value, item->GetValue());
            return;
        }
    }
    tlstrcpy(value, fallback);
}

// Updates or, for a null value, removes the first item whose key matches case-insensitively; a new
// key goes at the end, and a null value for an absent key adds nothing.
void LDatFileNativeSection::SetValue(const char* key, const char* value) {
    for (LListIterator<LDatFileNativeItem> item(items); item.IsValid(); item.Next()) {
        if (tstricmp(item->GetKey(), key) != 0) continue;
        if (value == nullptr) {
            delete items.Detach(item);
        } else {
            item->SetValue(value);
        }
        return;
    }
    if (value != nullptr) items.AddBottom(new LDatFileNativeItem(key, value));
}

LDatFileNativeFile::LDatFileNativeFile(const char* path) { tlstrcpy(this->path, path); }

LDatFileNativeFile::~LDatFileNativeFile() {
    if (changed) Save();
}

void LDatFileNativeFile::MarkChanged() {
    changed = true;
    Touch();
}

void LDatFileNativeFile::Touch() { lastChangeMS = LGetTickCountMS(); }

namespace {

LDatFileNativeSection* FindSection(LList<LDatFileNativeSection>& sections, const char* name) {
    for (LListIterator<LDatFileNativeSection> section(sections); section.IsValid(); section.Next()) {
        if (tstricmp(section->GetName(), name) == 0) return section.GetPtr();
    }
    return nullptr;
}

}  // namespace

// When stat fails the recorded status is zeroed, so a file that appears later differs from it and
// is reloaded.
void LDatFileNativeFile::RecordFileStatus() const {
    struct stat info;
    if (stat(path, &info) != 0) {
        modifiedTime = 0;
        modifiedNanoseconds = 0;
        sizeBytes = 0;
        return;
    }
    modifiedTime = info.st_mtim.tv_sec;
    modifiedNanoseconds = info.st_mtim.tv_nsec;
    sizeBytes = static_cast<uint32_t>(info.st_size);
}

// Touching marks the file as used for the flush, and the reload picks up changes made to the file
// on disk since the last load or save.
void LDatFileNativeFile::GetValue(const char* section, const char* key, const char* fallback, char* value) {
    Touch();
    ReloadIfChanged();
    const LDatFileNativeSection* found = FindSection(sections, section);
    if (found == nullptr) {
        tlstrcpy(value, fallback);
        return;
    }
    found->GetValue(key, fallback, value);
}

void LDatFileNativeFile::SetValue(const char* section, const char* key, const char* value) {
    Touch();
    ReloadIfChanged();
    // A null key removes the whole section and marks the file changed without saving now; the
    // change reaches disk at a flush or when the cache drops the file.
    if (key == nullptr) {
        for (LListIterator<LDatFileNativeSection> it(sections); it.IsValid(); it.Next()) {
            if (tstricmp(it->GetName(), section) != 0) continue;
            delete sections.Detach(it);
            break;
        }
        MarkChanged();
        return;
    }
    LDatFileNativeSection* found = FindSection(sections, section);
    if (found == nullptr) {
        if (value == nullptr) return;
        found = new LDatFileNativeSection(section);
        sections.AddBottom(found);
    }
    found->SetValue(key, value);
    MarkChanged();
    // Every key set or removal is saved at once, and the save records the new status so the next
    // access does not reload.
    Save();
}

void LDatFileNativeFile::ReloadIfChanged() {
    struct stat info;
    if (stat(path, &info) != 0) return;
    // Reloads only when the seconds, nanoseconds or size differ; an identical status skips the
    // read.
    if (info.st_mtim.tv_sec == modifiedTime && info.st_mtim.tv_nsec == modifiedNanoseconds &&
        static_cast<uint32_t>(info.st_size) == sizeBytes) {
        return;
    }
    LReadFile file(path, kLoadLockWaitMS);
    if (!file.IsOpen()) return;
    Load(file);
    // The status of the file as it was read, under the lock.
    struct stat read;
    // If fstat fails the old status stays, so the next access reads the file again.
    if (fstat(file.GetFileHandle(), &read) != 0) return;
    modifiedTime = read.st_mtim.tv_sec;
    modifiedNanoseconds = read.st_mtim.tv_nsec;
    sizeBytes = static_cast<uint32_t>(read.st_size);
}

// Merges the lines into the existing sections: a section name seen twice continues that section, a
// repeated key keeps its last value, and entries only in memory stay.
void LDatFileNativeFile::Load(LReadFileRef& file) {
    char line[kLineSize];
    LDatFileNativeSection* current = nullptr;
    while (file.ReadLine(line, sizeof line)) {
        if (line[0] == '[') {
            char* close = strchr(line + 1, ']');
            if (close != nullptr) *close = 0;
            current = FindSection(sections, line + 1);
            if (current == nullptr) {
                current = new LDatFileNativeSection(line + 1);
                sections.AddBottom(current);
            }
            continue;
        }
        char* equals = strchr(line, '=');
        // Lines before the first section header and lines without an equals sign are skipped.
        if (current == nullptr || equals == nullptr) continue;
        *equals = 0;
        // The key is the text before the first equals sign and the value everything after, so
        // a=b=c stores b=c under key a.
        current->SetValue(line, equals + 1);
    }
    changed = false;
}

// Writes each section as a bracketed header, its key=value lines and a blank line, all ending in
// CR LF.
void LDatFileNativeFile::Save() const {
    LWriteFile file(path, kSaveLockWaitMS);
    if (!file.IsOpen()) return;
    bool written = true;
    for (LListConstIterator<LDatFileNativeSection> section(sections); section.IsValid(); section.Next()) {
        // The call comes before && written, so after a failed line the remaining lines are still
        // attempted.
        written = WriteLine(file, "[%s]\r\n", section->GetName()) && written;
        for (LListConstIterator<LDatFileNativeItem> item(section->GetItems()); item.IsValid(); item.Next()) {
            written = WriteLine(file, "%s=%s\r\n", item->GetKey(), item->GetValue()) && written;
        }
        written = file.WriteString("\r\n") && written;
    }
    file.Truncate();
    file.Close();
    // What was written is now the file on disk, whether whole or not.
    // A file the disk did not take whole stays changed, so a later save tries again.
    if (!written) return;
    RecordFileStatus();
    changed = false;
}

// --- Access through the registry ---

namespace {

// The cached file of that path, added (newest first) when it is new.
LDatFileNativeFile& CachedFile(const char* path) {
    LList<LDatFileNativeFile>& files = gDatFileNativeSystem.GetFiles();
    for (LListIterator<LDatFileNativeFile> file(files); file.IsValid(); file.Next()) {
        if (tstricmp(file->GetPath(), path) == 0) return *file.GetPtr();
    }
    auto* added = new LDatFileNativeFile(path);
    added->Touch();
    files.AddTop(added);
    return *added;
}

}  // namespace

// Both accessors create a cache entry for any path given, so reading a file that does not exist
// also caches it.
void LDatFileGetValue(const char* path, const char* section, const char* key, const char* fallback, char* value) {
    LLockScope scope(gDatFileNativeSystem.GetLock());
    CachedFile(path).GetValue(section, key, fallback, value);
}

void LDatFileSetValue(const char* path, const char* section, const char* key, const char* value) {
    LLockScope scope(gDatFileNativeSystem.GetLock());
    CachedFile(path).SetValue(section, key, value);
}

void LDatFileFlush(const char* path) {
    LLockScope scope(gDatFileNativeSystem.GetLock());
    for (LListIterator<LDatFileNativeFile> file(gDatFileNativeSystem.GetFiles()); file.IsValid(); file.Next()) {
        if (tstricmp(file->GetPath(), path) != 0) continue;
        if (file->IsChanged()) file->Save();
        return;
    }
}

void LDatFileFlush() {
    LLockScope scope(gDatFileNativeSystem.GetLock());
    LList<LDatFileNativeFile>& files = gDatFileNativeSystem.GetFiles();
    const uint32_t now = LGetTickCountMS();
    for (LListIterator<LDatFileNativeFile> file(files); file.IsValid();) {
        // The unsigned subtraction survives a tick counter wrap: with now at 5 and a last change
        // at 0xFFFFFFF0 the age is 21 ms, so the file stays.
        if (static_cast<uint32_t>(now - file->GetLastChangeMS()) <= kUnusedDropMS) {
            file.Next();
            continue;
        }
        // Destroying a file saves it when it has changes.
        delete files.Detach(file);
    }
    for (LListIterator<LDatFileNativeFile> file(files); file.IsValid(); file.Next()) {
        if (file->IsChanged()) file->Save();
    }
}

// --- Typed values ---

LDatFile::LDatFile(const char* path) { tlstrcpy(this->path, path); }

void LDatFile::GetValue(const char* section, const char* name, const char* fallback, char* value) const {
    LDatFileGetValue(path, section, name, fallback, value);
}

void LDatFile::SetValue(const char* section, const char* name, const char* value) const {
    LDatFileSetValue(path, section, name, value);
}

void LDatFile::SetInt64(const char* section, const char* name, long long value) const {
    char text[32];
    snprintf(text, sizeof text, "%lld", value);
    SetValue(section, name, text);
}

long long LDatFile::GetInt64(const char* section, const char* name, long long fallback) const {
    char text[260];
    GetValue(section, name, "", text);
    // An empty or missing value gives the fallback; any other text goes to ttoi64.
    return text[0] == 0 ? fallback : ttoi64(text);
}

void LDatFile::SetLong(const char* section, const char* name, int value) const {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetValue(section, name, text);
}

int LDatFile::GetLong(const char* section, const char* name, int fallback) const {
    char text[260];
    GetValue(section, name, "", text);
    // strtol takes the leading digits, so 12abc reads as 12 and a non-numeric value reads as 0,
    // not the fallback.
    return text[0] == 0 ? fallback : static_cast<int>(strtol(text, nullptr, 10));
}

bool LDatFile::GetBool(const char* section, const char* name, bool fallback) const {
    char text[260];
    GetValue(section, name, fallback ? "true" : "", text);
    // Only a value starting with lower-case t reads true, so yes or True read false; a missing key
    // yields true only through the true fallback.
    return text[0] == 't';
}

void LDatFile::SetDayTime(const char* section, const char* name, int dayTime) const {
    char text[48];
    // Splits a count of seconds into hours, minutes and seconds: 3725 becomes 01:02:05.
    snprintf(text, sizeof text, "%.2d:%.2d:%.2d", dayTime / 3600, dayTime / 60 % 60, dayTime % 60);
    SetValue(section, name, text);
}

int LDatFile::GetDayTime(const char* section, const char* name, int fallback) const {
    char text[260];
    GetValue(section, name, "", text);
    if (text[0] == 0) return fallback;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // Fields that fail to parse stay 0, so 7 reads as 25200 seconds and 01:02:05 as 3725.
    sscanf(text, "%d:%d:%d", &hours, &minutes, &seconds);
    return hours * 3600 + minutes * 60 + seconds;
}

namespace {

std::string ListCountKey(const char* list) { return std::string(list) + "count"; }

}  // namespace

int LDatFile::GetListCount(const char* section, const char* list) const {
    return GetLong(section, ListCountKey(list).c_str(), 0);
}

void LDatFile::SetListCount(const char* section, const char* list, int count) const {
    SetLong(section, ListCountKey(list).c_str(), count);
}

int LDatFile::AddList(const char* section, const char* list) const {
    // One lock for the read and the write, so two threads never take one index.
    LLockScope scope(gDatFileNativeSystem.GetLock());
    const int count = GetListCount(section, list);
    SetListCount(section, list, count + 1);
    return count;
}

// Moves one value from key prefix+from+suffix to prefix+to+suffix, for example item3name to
// item1name; a missing source leaves an empty value at the destination.
void LDatFile::MoveListItem(const char* section, const char* prefix, const char* suffix, int from, int to) const {
    const std::string fromKey = std::string(prefix) + std::to_string(from) + suffix;
    const std::string toKey = std::string(prefix) + std::to_string(to) + suffix;
    LLockScope scope(gDatFileNativeSystem.GetLock());
    char value[260];
    GetValue(section, fromKey.c_str(), "", value);
    // The source is removed before the destination is written, so a move onto the same key keeps
    // its value.
    SetValue(section, fromKey.c_str(), nullptr);
    SetValue(section, toKey.c_str(), value);
}
