#pragma once
// The decoded-audio cache: audio decoded once is kept as numbered items of
// three files in a private working folder (n.aud the float samples, n.grf a
// coarse peak graph, n.audinfo a chunked file with the rate and channels),
// so that cut lists can play ranges of it again without decoding. Items are
// shared by reference count through LSoundCacheItemHandle; an item whose
// last reference goes away is deleted unless the file it was decoded from is
// still unchanged.
//
// One process-wide instance, gLSoundCache. Its lock guards the counts, the
// claiming of numbers and the folder scan; deletions and cleanups test the
// counts as they find them. The counts and flags are fixed tables, so that a
// claim or a count change never allocates.

#include <cstdint>
#include <ctime>

#include "library/foundation/list.h"
#include "library/system/files/file.h"
#include "library/system/threads/lock_object.h"

class LProcessInterface;

// Item numbers: 0..0xfffd items, 0xfffe none, 0xffff silence.
using LSoundCacheItemNumber = uint16_t;
inline constexpr LSoundCacheItemNumber kLSoundCacheItemLast = 0xfffd;
inline constexpr LSoundCacheItemNumber kLSoundCacheItemNone = 0xfffe;
inline constexpr LSoundCacheItemNumber kLSoundCacheItemSilence = 0xffff;

// A count that reaches this value stays there for good.
inline constexpr uint16_t kLSoundCacheRefCountStuck = 0xfffe;

// The info file's chunked-file type and version, and its chunk ids.
inline constexpr uint32_t kLSoundCacheInfoFileType = 43;
inline constexpr uint16_t kLSoundCacheInfoFileVersion = 1;
enum LSoundCacheInfoChunk : uint16_t {
    kLSoundCacheInfoSampleRate = 16,
    kLSoundCacheInfoChannels = 17,
    kLSoundCacheInfoOriginal = 80,
    kLSoundCacheInfoOriginalPath = 81,
    kLSoundCacheInfoOriginalTime32 = 82,
    kLSoundCacheInfoOriginalSize = 83,
    kLSoundCacheInfoLastAccess32 = 84,
    kLSoundCacheInfoOriginalValue = 85,
    kLSoundCacheInfoOriginalTime64 = 86,
    kLSoundCacheInfoLastAccess64 = 87,
};

inline constexpr char kLSoundCacheAudExtension[] = ".aud";
inline constexpr char kLSoundCacheGrfExtension[] = ".grf";
inline constexpr char kLSoundCacheInfoExtension[] = ".audinfo";

// The name of the cache's folder inside the user's caches folder.
inline constexpr char kLSoundCacheFolderName[] = "SoundCache";

// The largest sample rate and channel count an item may declare; an info
// file outside these is damaged.
inline constexpr int kLSoundCacheMaxSampleRate = 1000000;
inline constexpr int kLSoundCacheMaxChannels = 255;

// What a cleanup does after it has deleted the broken items.
enum class LSoundCacheCleanupAction { Nothing, DeleteAll, DeleteOlder };

// The rule of cleanup mode 1..4 for freeMiB MiB free and the "RetentionDays"
// setting: the action and, for DeleteOlder, the age in seconds beyond which
// unreferenced items go.
LSoundCacheCleanupAction LSoundCacheCleanupRule(int mode, uint64_t freeMiB, int retentionDays, long long& age);

// An observer of the cache; nothing in this system adds one.
class LSoundCacheListener : public LListable {
public:
    virtual ~LSoundCacheListener() = default;
};

class LSoundCache {
public:
    static constexpr unsigned kTableSize = 65536;

    LSoundCache();
    ~LSoundCache();
    LSoundCache(const LSoundCache&) = delete;
    LSoundCache& operator=(const LSoundCache&) = delete;

    const char* WorkingFolderGet() const { return m_folder; }
    bool IsWorkingFolderSet() const { return m_folder[0] != 0; }
    // Uses that folder from now on; it is scanned again before the next
    // claim. The folder must exist.
    void WorkingFolderSet(const char* path);
    // Without a working folder: "SoundCache" in the user's caches folder,
    // created open only to the user. False when no private folder can be had,
    // which leaves the working folder empty and every claim refused.
    bool WorkingFolderEnsure();

    // The leading decimal digits of the path's file name; 0xfffe when they
    // lie outside 0..65535, 0 for a name without digits.
    static LSoundCacheItemNumber ItemNumberGetFromPath(const char* path);

    // The working folder joined with "n" and the extension; empty for
    // silence. Buffers hold 260 characters.
    char* GetFilePath(LSoundCacheItemNumber n, char* buffer, const char* extension) const;
    char* GetAudFilePath(LSoundCacheItemNumber n, char* buffer) const;
    char* GetGrfFilePath(LSoundCacheItemNumber n, char* buffer) const;
    char* GetInfoFilePath(LSoundCacheItemNumber n, char* buffer) const;

    // The lowest number with no reference and no files, or 0xfffe.
    LSoundCacheItemNumber ItemNumberGetNextAvailable();
    // A claimed number with one reference (after one cleanup of mode 4 when
    // none was free), or 0xfffe.
    LSoundCacheItemNumber ItemCreateNewAndIncRef();

    void IncRef(LSoundCacheItemNumber n);
    void DecRef(LSoundCacheItemNumber n);

    // n.aud, n.grf and n.audinfo, and the item's flags.
    void CacheItemDelete(LSoundCacheItemNumber n);
    // Unreferenced items last accessed at or before time (seconds since 1970).
    void ItemsDelete(time_t time);
    // Items whose three files are not all there and sound.
    void ItemsDeleteInvalid();
    // Every unreferenced item file: *.aud, *.grf, *.audinfo.
    void DeleteCachedFiles();
    void DeleteCachedFiles(const char* pattern);

    // Marks the items whose .aud file is in the folder; a stop request of the
    // interface (which may be null) ends it and leaves the scan needed.
    void Scan(LProcessInterface* process);

    // The three files exist and the info file declares a sound rate and
    // channel count that the samples file's size fits.
    bool ItemIsValid(LSoundCacheItemNumber n) const;
    // Cleanup of mode 1..4 (see LSoundCacheCleanupRule); broken items go first.
    void Cleanup(int mode);

    uint16_t GetRefCount(LSoundCacheItemNumber n) const { return m_counts[n]; }
    bool IsFilePresent(LSoundCacheItemNumber n) const { return m_present[n] != 0; }
    bool IsScanNeeded() const { return m_scanNeeded; }

private:
    // Under the lock.
    LSoundCacheItemNumber LowestFreeLocked() const;
    // When the info file's name gives no number, 0xfffe, which is skipped.
    template <class Action>
    void ForEachFile(const char* pattern, Action action) const;

    char m_folder[kLPathSize] = {};
    uint16_t m_counts[kTableSize] = {};
    unsigned char m_present[kTableSize] = {};
    mutable LLockObject m_lock;
    // Observers are never added in this system; the list stays empty.
    LList<LSoundCacheListener> m_listeners;
    LLockObject m_listenerLock;
    bool m_scanNeeded = true;
};

extern LSoundCache gLSoundCache;

// The tag of a handle that stands for silence.
struct LACLSilence {};

// One reference to an item. A default handle claims a new number (0xfffe
// when none can be had, whose files and counts are never touched).
class LSoundCacheItemHandle {
public:
    LSoundCacheItemHandle();
    explicit LSoundCacheItemHandle(LACLSilence);
    explicit LSoundCacheItemHandle(LSoundCacheItemNumber n);
    LSoundCacheItemHandle(const LSoundCacheItemHandle& other);
    // A reference to the other's number is added before the own one is
    // dropped, so assigning a handle to itself is safe.
    LSoundCacheItemHandle& operator=(const LSoundCacheItemHandle& other);
    ~LSoundCacheItemHandle();

    bool IsSilence() const { return m_number == kLSoundCacheItemSilence; }
    LSoundCacheItemNumber CacheItemNumberGet() const { return m_number; }
    char* GetAudFilePath(char* buffer) const { return gLSoundCache.GetAudFilePath(m_number, buffer); }
    char* GetGrfFilePath(char* buffer) const { return gLSoundCache.GetGrfFilePath(m_number, buffer); }
    char* GetInfoFilePath(char* buffer) const { return gLSoundCache.GetInfoFilePath(m_number, buffer); }

private:
    LSoundCacheItemNumber m_number;
};

LSoundCacheItemHandle LSoundCacheItemGetHandleFromNumber(LSoundCacheItemNumber n);

// Free forms over gLSoundCache.
void LSoundCacheCleanup(int mode);
bool LSoundCacheItemIsValid(LSoundCacheItemNumber n);
