/*
 * Keeps the decoded-audio cache's bookkeeping: reference counts and file-present flags per number,
 * the working folder, and the numbered item files in it. A claim takes the lowest number with no
 * references and no files, scanning the folder first when it has changed. Handles add and drop
 * references. Dropping the last one deletes the item's three files unless its info file still
 * shows valid original-file details. Cleanup deletes broken items, then, by mode and free space,
 * either every unreferenced file or the unreferenced items older than an age. A deletion resets
 * the analyser manager's data for that number, and each scan refreshes it.
 */
#include "library/soundfile/cache/sound_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/soundfile/cache/sound_cache_item_info.h"
#include "library/system/files/private_folder.h"
#include "library/system/info/date_time.h"
#include "library/system/settings/user_settings.h"
#include "library/system/text_encodings.h"
#include "library/system/threads/process_interface.h"

// The analyser's flags are built after the cache, in this one unit.
LSoundCache gLSoundCache;
LSoundCacheItemAnalyzerManager gLSoundAnalyzerManager;

namespace {

constexpr long long kHour = 3600;
constexpr long long kDay = 86400;

}  // namespace

// Example: mode 2 with 28 days and 50000 MiB free gives DeleteOlder with 14 days, which is 1209600
// seconds; 1500 MiB free gives DeleteAll. A negative retention counts as 0, which deletes all. An
// unknown mode does nothing and leaves age at 0.
LSoundCacheCleanupAction LSoundCacheCleanupRule(int mode, uint64_t freeMiB, int retentionDays, long long& age) {
    age = 0;
    auto older = [&age](long long seconds) {
        age = seconds;
        return LSoundCacheCleanupAction::DeleteOlder;
    };
    switch (mode) {
        case 1:
            if (freeMiB < 500) return LSoundCacheCleanupAction::DeleteAll;
            if (freeMiB < 1000) return older(kHour);
            if (freeMiB < 2000) return older(kDay);
            return older(28 * kDay);
        case 2: {
            const long long days = retentionDays < 0 ? 0 : retentionDays;
            if (days == 0 || freeMiB < 2000) return LSoundCacheCleanupAction::DeleteAll;
            if (freeMiB < 10000) return older(kDay);
            if (freeMiB < 100000) return older((days < 14 ? days : 14) * kDay);
            return older(days * kDay);
        }
        case 3:
            if (freeMiB < 5000) return LSoundCacheCleanupAction::DeleteAll;
            return older(14 * kDay);
        case 4:
            return LSoundCacheCleanupAction::DeleteAll;
        default:
            return LSoundCacheCleanupAction::Nothing;
    }
}

LSoundCache::LSoundCache() = default;

LSoundCache::~LSoundCache() = default;

void LSoundCache::WorkingFolderSet(const char* path) {
    LLockScope scope(m_lock);
    // A null path empties the folder, so the next WorkingFolderEnsure chooses the default folder
    // again.
    utf8strlcpy(m_folder, path != nullptr ? path : "", kLPathSize);
    m_scanNeeded = true;
}

bool LSoundCache::WorkingFolderEnsure() {
    // The folder is created outside the lock and tested again under it, so a folder set meanwhile
    // by another caller is kept.
    if (IsWorkingFolderSet()) return true;
    char caches[kLPathSize];
    LFile::GetTempFolder(caches);
    if (caches[0] == 0) return false;
    char folder[kLPathSize];
    LFile::MakeFilePath(folder, caches, kLSoundCacheFolderName);
    if (!LFileMakePrivateFolder(folder)) return false;
    LLockScope scope(m_lock);
    if (!IsWorkingFolderSet()) {
        utf8strlcpy(m_folder, folder, kLPathSize);
        m_scanNeeded = true;
    }
    return true;
}

LSoundCacheItemNumber LSoundCache::ItemNumberGetFromPath(const char* path) {
    char name[kLPathSize];
    LFile::GetFileFromPath(name, path != nullptr ? path : "");
    errno = 0;
    // strtol stops at the first non-digit: "123.aud" gives 123 and "x.aud" gives 0. The values
    // 65534 and 65535 pass the check and come back as the none and silence numbers.
    const long value = strtol(name, nullptr, 10);
    if (value < 0 || value > 65535) return kLSoundCacheItemNone;
    return static_cast<LSoundCacheItemNumber>(value);
}

char* LSoundCache::GetFilePath(LSoundCacheItemNumber n, char* buffer, const char* extension) const {
    buffer[0] = 0;
    // Silence has no files, so its path is empty.
    if (n == kLSoundCacheItemSilence) return buffer;
    char name[32];
    // Example: 12 with ".aud" gives "12.aud" in the working folder.
    snprintf(name, sizeof(name), "%d%s", int(n), extension);
    return LFile::MakeFilePath(buffer, m_folder, name);
}

char* LSoundCache::GetAudFilePath(LSoundCacheItemNumber n, char* buffer) const {
    return GetFilePath(n, buffer, kLSoundCacheAudExtension);
}

char* LSoundCache::GetGrfFilePath(LSoundCacheItemNumber n, char* buffer) const {
    return GetFilePath(n, buffer, kLSoundCacheGrfExtension);
}

char* LSoundCache::GetInfoFilePath(LSoundCacheItemNumber n, char* buffer) const {
    return GetFilePath(n, buffer, kLSoundCacheInfoExtension);
}

LSoundCacheItemNumber LSoundCache::LowestFreeLocked() const {
    for (unsigned n = 0; n <= kLSoundCacheItemLast; ++n) {
        // A number whose files still lie in the folder is not reused, even when it has no
        // references.
        if (m_counts[n] == 0 && m_present[n] == 0) return static_cast<LSoundCacheItemNumber>(n);
    }
    return kLSoundCacheItemNone;
}

LSoundCacheItemNumber LSoundCache::ItemNumberGetNextAvailable() {
    // The scan sets the present flags from the folder before they are relied on.
    if (m_scanNeeded) Scan(nullptr);
    LLockScope scope(m_lock);
    return LowestFreeLocked();
}

LSoundCacheItemNumber LSoundCache::ItemCreateNewAndIncRef() {
    // Without a private folder the item files would land in the current
    // folder: no item is made.
    if (!WorkingFolderEnsure()) return kLSoundCacheItemNone;
    // When no number is free, mode 4 deletes every unreferenced item file and the search runs
    // again.
    if (ItemNumberGetNextAvailable() == kLSoundCacheItemNone) {
        Cleanup(4);
        if (ItemNumberGetNextAvailable() == kLSoundCacheItemNone) return kLSoundCacheItemNone;
    }
    // The search and the claim under one hold of the lock, so that two
    // claims never get the same number.
    LLockScope scope(m_lock);
    const LSoundCacheItemNumber n = LowestFreeLocked();
    if (n == kLSoundCacheItemNone) return n;
    m_counts[n] = 1;
    m_present[n] = 1;
    return n;
}

void LSoundCache::IncRef(LSoundCacheItemNumber n) {
    // None and silence are ignored here, and the count stops rising at the stuck value.
    if (n > kLSoundCacheItemLast) return;
    LLockScope scope(m_lock);
    if (m_counts[n] < kLSoundCacheRefCountStuck) ++m_counts[n];
}

void LSoundCache::DecRef(LSoundCacheItemNumber n) {
    if (n == kLSoundCacheItemNone || !IsWorkingFolderSet()) return;
    {
        LLockScope scope(m_lock);
        // A count of two or more drops by one, except that a stuck count never moves.
        if (m_counts[n] >= 2) {
            if (m_counts[n] != kLSoundCacheRefCountStuck) --m_counts[n];
            return;
        }
        // The count is set to 0 even when it was already 0.
        m_counts[n] = 0;
    }
    if (n == kLSoundCacheItemSilence) return;
    char info[kLPathSize];
    LSoundCacheItemOriginalFileDetails details;
    // This runs outside the lock. The item's files are deleted unless its info file still holds
    // valid original-file details.
    if (!LSoundCacheItemHasValidOriginalFileDetails(GetInfoFilePath(n, info), details)) CacheItemDelete(n);
}

void LSoundCache::CacheItemDelete(LSoundCacheItemNumber n) {
    if (n > kLSoundCacheItemLast) return;
    char path[kLPathSize];
    LFile::DeleteFile(GetAudFilePath(n, path));
    LFile::DeleteFile(GetGrfFilePath(n, path));
    LFile::DeleteFile(GetInfoFilePath(n, path));
    // Reference counts are left as they are; only the present flag and the analyser's data for the
    // number are cleared.
    m_present[n] = 0;
    gLSoundAnalyzerManager.ResetData(n);
}

template <class Action>
void LSoundCache::ForEachFile(const char* pattern, Action action) const {
    if (!IsWorkingFolderSet()) return;
    LFile::FolderIterator it;
    // Subfolders are skipped, and an action that returns false ends the walk.
    for (bool more = it.Open(m_folder, pattern); more; more = it.Next()) {
        if (it.IsFolder()) continue;
        char path[kLPathSize];
        it.GetFullPath(path);
        if (!action(path, ItemNumberGetFromPath(path))) return;
    }
}

void LSoundCache::ItemsDelete(time_t time) {
    ForEachFile("*.audinfo", [&](const char* path, LSoundCacheItemNumber n) {
        time_t access = 0;
        // An item is deleted only when its last-access time can be read, lies at or before the
        // cutoff, and the item has no references.
        if (n <= kLSoundCacheItemLast && LSoundCacheItemLastAccessTimeGet(path, access) && time >= access &&
            m_counts[n] == 0) {
            CacheItemDelete(n);
        }
        return true;
    });
}

void LSoundCache::ItemsDeleteInvalid() {
    ForEachFile("*.audinfo", [&](const char*, LSoundCacheItemNumber n) {
        // Numbers come from the info files' names, so an item that lacks its info file is never
        // seen here.
        if (n <= kLSoundCacheItemLast && !ItemIsValid(n)) CacheItemDelete(n);
        return true;
    });
}

void LSoundCache::DeleteCachedFiles(const char* pattern) {
    ForEachFile(pattern, [&](const char* path, LSoundCacheItemNumber n) {
        // Referenced items are left, and so are files already gone, such as those deleted under an
        // earlier pattern.
        if (n > kLSoundCacheItemLast || m_counts[n] != 0 || !LFile::TestFileExists(path)) return true;
        // A locked file first gets normal attributes back so that the delete can succeed.
        if (LFile::TestFileLocked(path)) LFile::SetFileAttributeNormal(path);
        LFile::DeleteFile(path);
        m_present[n] = 0;
        return true;
    });
}

void LSoundCache::DeleteCachedFiles() {
    if (!IsWorkingFolderSet()) return;
    // The three patterns run in turn, and each clears the present flag of every number whose file
    // it deletes.
    DeleteCachedFiles("*.aud");
    DeleteCachedFiles("*.grf");
    DeleteCachedFiles("*.audinfo");
}

void LSoundCache::Scan(LProcessInterface* process) {
    {
        LLockScope scope(m_lock);
        // All flags are cleared first, so numbers whose files have disappeared become claimable
        // again.
        memset(m_present, 0, sizeof(m_present));
    }
    bool complete = true;
    ForEachFile("*.aud", [&](const char* path, LSoundCacheItemNumber n) {
        // On a stop request the walk ends with the flags only partly set. m_scanNeeded stays true,
        // so the next claim scans again.
        if (process != nullptr && process->IsToStop()) {
            complete = false;
            return false;
        }
        // The lock is taken once per file, so claims can run between files.
        LLockScope scope(m_lock);
        if (n <= kLSoundCacheItemLast) {
            m_present[n] = 1;
            char info[kLPathSize];
            // The info path is the .aud path with its extension replaced.
            LFile::ApplyNewFileExtension(info, path, kLSoundCacheInfoExtension);
            gLSoundAnalyzerManager.Scan(n, info);
        }
        return true;
    });
    if (complete) m_scanNeeded = false;
}

bool LSoundCache::ItemIsValid(LSoundCacheItemNumber n) const {
    if (n > kLSoundCacheItemLast) return false;
    char aud[kLPathSize], info[kLPathSize], grf[kLPathSize];
    GetAudFilePath(n, aud);
    GetInfoFilePath(n, info);
    GetGrfFilePath(n, grf);
    if (!LFile::TestFileExists(aud) || !LFile::TestFileExists(info) || !LFile::TestFileExists(grf)) return false;
    // Damaged files are never trusted: the info must read, and the samples
    // and the graph must have the sizes it implies.
    int rate = 0;
    unsigned char channels = 0;
    if (!LSoundCacheItemAudioInfoGet(info, rate, channels)) return false;
    // Example: a stereo item with an 8000-byte .aud has 8-byte frames, so 1000 frames and (1000 +
    // 255) / 256 = 4 blocks. The .grf must then be 4 × 2 × 2 = 16 bytes: two bytes per channel per
    // 256-frame block.
    const uint64_t frameBytes = 4ull * channels;
    const uint64_t audBytes = LFile::GetFileSizeBytes64(aud);
    if (audBytes % frameBytes != 0) return false;
    const uint64_t frames = audBytes / frameBytes;
    const uint64_t blocks = (frames + 255) / 256;
    return LFile::GetFileSizeBytes64(grf) == blocks * 2 * channels;
}

void LSoundCache::Cleanup(int mode) {
    ItemsDeleteInvalid();
    // Shifting free bytes right by 20 gives whole MiB.
    const uint64_t freeMiB = LFile::GetDriveFreeSpace(m_folder) >> 20;
    // Only mode 2 reads the retention setting, which defaults to 28 days.
    const int days = mode == 2 ? LUserSettingGetInt("Cache", "RetentionDays", 28) : 28;
    long long age = 0;
    switch (LSoundCacheCleanupRule(mode, freeMiB, days, age)) {
        case LSoundCacheCleanupAction::DeleteAll:
            DeleteCachedFiles();
            break;
        case LSoundCacheCleanupAction::DeleteOlder:
            // The cutoff is now minus the age, and ItemsDelete removes unreferenced items last
            // accessed at or before it.
            ItemsDelete(static_cast<time_t>(LDateTime::Now().GetTimeT() - age));
            break;
        case LSoundCacheCleanupAction::Nothing:
            break;
    }
}

// A default handle claims a new number with one reference; the number is 0xfffe when nothing could
// be claimed.
LSoundCacheItemHandle::LSoundCacheItemHandle() : m_number(gLSoundCache.ItemCreateNewAndIncRef()) {}

// A silence handle takes no reference, and dropping it changes no count.
LSoundCacheItemHandle::LSoundCacheItemHandle(LACLSilence) : m_number(kLSoundCacheItemSilence) {}

// A handle made from a number adds a reference, so the counts stay balanced when it is destroyed.
LSoundCacheItemHandle::LSoundCacheItemHandle(LSoundCacheItemNumber n) : m_number(n) { gLSoundCache.IncRef(n); }

LSoundCacheItemHandle::LSoundCacheItemHandle(const LSoundCacheItemHandle& other) : m_number(other.m_number) {
    gLSoundCache.IncRef(m_number);
}

LSoundCacheItemHandle& LSoundCacheItemHandle::operator=(const LSoundCacheItemHandle& other) {
    gLSoundCache.IncRef(other.m_number);
    gLSoundCache.DecRef(m_number);
    m_number = other.m_number;
    return *this;
}

// Dropping the last reference can delete the item's files (see DecRef).
LSoundCacheItemHandle::~LSoundCacheItemHandle() { gLSoundCache.DecRef(m_number); }

LSoundCacheItemHandle LSoundCacheItemGetHandleFromNumber(LSoundCacheItemNumber n) { return LSoundCacheItemHandle(n); }

void LSoundCacheCleanup(int mode) { gLSoundCache.Cleanup(mode); }

bool LSoundCacheItemIsValid(LSoundCacheItemNumber n) { return gLSoundCache.ItemIsValid(n); }
