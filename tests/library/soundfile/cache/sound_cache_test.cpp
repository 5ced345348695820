// The cache store: item numbers and paths, claims, reference counts, the
// folder scan, deletions and cleanups, and the info file's readers.
#include "library/soundfile/cache/sound_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "library/soundfile/cache/sound_cache_item_info.h"
#include "library/system/info/date_time.h"
#include "tests/library/soundfile/cache/cache_test_support.h"

namespace {

using namespace cache_test;

bool Exists(const std::string& path) { return LFile::TestFileExists(path.c_str()); }

// A cache object of its own over a fresh folder.
struct LocalCache {
    // Gives each test a separate LSoundCache over its own folder, so claims and counts do not
    // share gLSoundCache's tables.
    LocalCache() : folder(temp.Path("items")), cache(std::make_unique<LSoundCache>()) {
        LFile::CreateFolder(folder.c_str());
        cache->WorkingFolderSet(folder.c_str());
    }
    std::string File(int n, const char* extension) const { return folder + "/" + std::to_string(n) + extension; }
    // True while any one of the item's three files is left, so a partial delete still counts as
    // files kept.
    bool HasFiles(int n) const {
        return Exists(File(n, ".aud")) || Exists(File(n, ".grf")) || Exists(File(n, ".audinfo"));
    }

    // temp is declared before folder so that it exists when folder's initializer calls temp.Path;
    // reordering these members would break that.
    TempFolder temp;
    std::string folder;
    std::unique_ptr<LSoundCache> cache;
};

TEST(SoundCacheTest, ItemNumberComesFromTheLeadingDigitsOfTheFileName) {
    const struct {
        const char* path;
        LSoundCacheItemNumber number;
    } cases[] = {
        {"/a/b/7.grf", 7},         {"12.aud", 12},  {"/x/65535.aud", 65535}, {"/x/70000.aud", 0xfffe},
        {"/x/x.aud", 0},           {"-3.aud", 0xfffe}, {"/9/42abc.audinfo", 42}, {"", 0},
    };
    // Only the leading digits of the file name count. The /9/ folder is ignored, 70000 and -3 give
    // 0xfffe, and a name without digits, or no name at all, gives 0.
    for (const auto& c : cases) EXPECT_EQ(LSoundCache::ItemNumberGetFromPath(c.path), c.number) << c.path;
}

TEST(SoundCacheTest, FilePathsJoinTheWorkingFolderAndTheNumber) {
    LocalCache local;
    char path[kLPathSize];
    EXPECT_EQ(std::string(local.cache->GetAudFilePath(12, path)), local.folder + "/12.aud");
    EXPECT_EQ(std::string(local.cache->GetGrfFilePath(0, path)), local.folder + "/0.grf");
    EXPECT_EQ(std::string(local.cache->GetInfoFilePath(65533, path)), local.folder + "/65533.audinfo");
    // The silence number has no files, so its path is empty.
    EXPECT_STREQ(local.cache->GetAudFilePath(kLSoundCacheItemSilence, path), "");
}

TEST(SoundCacheTest, ClaimsTakeTheLowestNumberWithoutReferencesOrFiles) {
    LocalCache local;
    WriteItem(local.folder, 0, 10);
    WriteItem(local.folder, 2, 10);
    // Items 0 and 2 on disk are found by the scan that the first claim triggers, so the claims get
    // 1, 3 and 4.
    EXPECT_TRUE(local.cache->IsScanNeeded());
    EXPECT_EQ(local.cache->ItemCreateNewAndIncRef(), 1);
    EXPECT_FALSE(local.cache->IsScanNeeded());
    EXPECT_EQ(local.cache->ItemCreateNewAndIncRef(), 3);
    EXPECT_EQ(local.cache->ItemCreateNewAndIncRef(), 4);
    EXPECT_EQ(local.cache->GetRefCount(3), 1);
    // Released numbers whose files went are free again.
    local.cache->DecRef(3);
    // Dropping the only reference frees 3, which is again the lowest unused number.
    EXPECT_EQ(local.cache->ItemCreateNewAndIncRef(), 3);
}

TEST(SoundCacheTest, ReferenceCountsFollowIncrementsAndDecrements) {
    // ops: + IncRef, - DecRef, on an item claimed with one reference whose
    // files exist.
    const struct {
        const char* ops;
        uint16_t count;
        bool filesKept;
    } cases[] = {
        {"", 1, true},       {"-", 0, false},    {"+", 2, true},   {"+-", 1, true},
        {"++--", 1, true},   {"+--", 0, false},  {"--", 0, false},
    };
    for (const auto& c : cases) {
        LocalCache local;
        const LSoundCacheItemNumber n = local.cache->ItemCreateNewAndIncRef();
        ASSERT_EQ(n, 0);
        WriteItem(local.folder, n, 10);
        // Each case starts from count 1 with files on disk. Reaching 0 deletes them, and a further
        // '-' leaves the count at 0 instead of wrapping.
        for (const char* op = c.ops; *op != 0; ++op) {
            if (*op == '+') local.cache->IncRef(n);
            if (*op == '-') local.cache->DecRef(n);
        }
        EXPECT_EQ(local.cache->GetRefCount(n), c.count) << c.ops;
        EXPECT_EQ(local.HasFiles(n), c.filesKept) << c.ops;
        EXPECT_EQ(local.cache->IsFilePresent(n), c.filesKept) << c.ops;
    }
}

TEST(SoundCacheTest, ACountThatReachesTheLimitStaysThere) {
    LocalCache local;
    const LSoundCacheItemNumber n = local.cache->ItemCreateNewAndIncRef();
    WriteItem(local.folder, n, 10);
    // 0xfffe + 10 increments pass the limit. From then on the count is frozen at
    // kLSoundCacheRefCountStuck, so 65536 decrements neither lower it nor delete the files.
    for (int i = 0; i < 0xfffe + 10; ++i) local.cache->IncRef(n);
    EXPECT_EQ(local.cache->GetRefCount(n), kLSoundCacheRefCountStuck);
    for (int i = 0; i < 0x10000; ++i) local.cache->DecRef(n);
    EXPECT_EQ(local.cache->GetRefCount(n), kLSoundCacheRefCountStuck);
    EXPECT_TRUE(local.HasFiles(n));
}

TEST(SoundCacheTest, NumbersOutsideTheItemsAreNeverCounted) {
    LocalCache local;
    // Silence and none are not item numbers, so increments and decrements on them leave the count
    // at 0.
    local.cache->IncRef(kLSoundCacheItemSilence);
    local.cache->IncRef(kLSoundCacheItemNone);
    EXPECT_EQ(local.cache->GetRefCount(kLSoundCacheItemSilence), 0);
    EXPECT_EQ(local.cache->GetRefCount(kLSoundCacheItemNone), 0);
    local.cache->DecRef(kLSoundCacheItemSilence);
    local.cache->DecRef(kLSoundCacheItemNone);
    EXPECT_EQ(local.cache->GetRefCount(kLSoundCacheItemSilence), 0);
}

TEST(SoundCacheTest, HandlesShareOneItemAndTheLastOneDeletesIt) {
    GlobalCacheFolder folder;
    LSoundCacheItemNumber n;
    {
        LSoundCacheItemHandle first;
        n = first.CacheItemNumberGet();
        ASSERT_LE(n, kLSoundCacheItemLast);
        WriteItem(folder.Path(), n, 10);
        // Copying, assigning and looking up by number each add a reference, giving 2, 3, then 4;
        // assigning a handle to itself adds none.
        LSoundCacheItemHandle copy(first);
        EXPECT_EQ(gLSoundCache.GetRefCount(n), 2);
        LSoundCacheItemHandle other;
        EXPECT_NE(other.CacheItemNumberGet(), n);
        // other first claimed a different number, which it releases when it takes n.
        other = first;
        EXPECT_EQ(gLSoundCache.GetRefCount(n), 3);
        other = other;
        EXPECT_EQ(gLSoundCache.GetRefCount(n), 3);
        LSoundCacheItemHandle byNumber = LSoundCacheItemGetHandleFromNumber(n);
        EXPECT_EQ(gLSoundCache.GetRefCount(n), 4);
    }
    // Leaving the scope drops all four references, and the last one deletes the item's files.
    EXPECT_EQ(gLSoundCache.GetRefCount(n), 0);
    EXPECT_FALSE(Exists(folder.File(n, ".aud")));
    EXPECT_FALSE(Exists(folder.File(n, ".audinfo")));
}

TEST(SoundCacheTest, SilenceHandlesTouchNoTable) {
    GlobalCacheFolder folder;
    {
        // Silence handles are copied and assigned without touching any reference count or file.
        LSoundCacheItemHandle silence{LACLSilence()};
        EXPECT_TRUE(silence.IsSilence());
        LSoundCacheItemHandle copy(silence);
        LSoundCacheItemHandle assigned{LACLSilence()};
        assigned = copy;
        char path[kLPathSize];
        EXPECT_STREQ(copy.GetAudFilePath(path), "");
    }
    EXPECT_EQ(gLSoundCache.GetRefCount(kLSoundCacheItemSilence), 0);
    EXPECT_FALSE(gLSoundCache.IsFilePresent(kLSoundCacheItemSilence));
}

TEST(SoundCacheTest, AnItemWhoseOriginalFileIsUnchangedOutlivesItsLastReference) {
    LocalCache local;
    const std::string original = local.temp.Path("original.mp3");
    WriteBytes(original, Bytes(123, 1));
    const long long time = (long long)LFile::GetFileModifiedTime(original.c_str());

    // Two containers: only the second matches the file as it is now.
    InfoExtras extras;
    extras.originals = {original, original};
    extras.originalTimes = {time - 10, time};
    extras.originalSizes = {123, 123};
    // kept's second container matches the original's current time and size, so its details are
    // valid and reported; changed records 124 bytes against the file's 123.
    const LSoundCacheItemNumber kept = local.cache->ItemCreateNewAndIncRef();
    WriteItem(local.folder, kept, 10, extras);

    extras.originals = {original};
    extras.originalTimes = {time};
    extras.originalSizes = {124};
    const LSoundCacheItemNumber changed = local.cache->ItemCreateNewAndIncRef();
    WriteItem(local.folder, changed, 10, extras);

    LSoundCacheItemOriginalFileDetails details;
    EXPECT_TRUE(LSoundCacheItemHasValidOriginalFileDetails(local.File(kept, ".audinfo").c_str(), details));
    EXPECT_EQ(std::string(details.path), original);
    EXPECT_EQ(details.size, 123u);

    // At zero references, an item whose original is unchanged keeps its files, and one whose
    // original changed is deleted.
    local.cache->DecRef(kept);
    local.cache->DecRef(changed);
    EXPECT_TRUE(local.HasFiles(kept));
    EXPECT_FALSE(local.HasFiles(changed));
}

TEST(SoundCacheTest, CleanupRulesFollowTheModeAndTheFreeSpace) {
    using A = LSoundCacheCleanupAction;
    constexpr long long kDay = 86400;
    // Mode 1: under 500 MiB deletes all; at 500 MiB the age is an hour, at 1999 a day, and at 2000
    // the days setting. Mode 2: days of 0 or less, or under 2000 MiB, deletes all; 9999 gives a
    // day; at 50000 the days setting is capped at 14, at 100000 it is not. Mode 3: under 5000
    // deletes all, else 14 days. Mode 4 always deletes all. Modes 0 and 5 do nothing.
    const struct {
        int mode;
        uint64_t freeMiB;
        int days;
        A action;
        long long age;
    } cases[] = {
        {1, 499, 28, A::DeleteAll, 0},        {1, 500, 28, A::DeleteOlder, 3600},
        {1, 1999, 28, A::DeleteOlder, kDay},  {1, 2000, 28, A::DeleteOlder, 28 * kDay},
        {2, 50000, 0, A::DeleteAll, 0},       {2, 50000, -5, A::DeleteAll, 0},
        {2, 1999, 28, A::DeleteAll, 0},       {2, 9999, 28, A::DeleteOlder, kDay},
        {2, 50000, 40, A::DeleteOlder, 14 * kDay}, {2, 50000, 7, A::DeleteOlder, 7 * kDay},
        {2, 100000, 40, A::DeleteOlder, 40 * kDay}, {3, 4999, 28, A::DeleteAll, 0},
        {3, 5000, 28, A::DeleteOlder, 14 * kDay},   {4, 1000000, 28, A::DeleteAll, 0},
        {0, 0, 28, A::Nothing, 0},            {5, 0, 28, A::Nothing, 0},
    };
    for (const auto& c : cases) {
        // Age is preset to -1 so that every row checks the rule sets it, with 0 for DeleteAll and
        // Nothing.
        long long age = -1;
        EXPECT_EQ(LSoundCacheCleanupRule(c.mode, c.freeMiB, c.days, age), c.action)
            << "mode " << c.mode << " free " << c.freeMiB << " days " << c.days;
        EXPECT_EQ(age, c.age) << "mode " << c.mode << " free " << c.freeMiB << " days " << c.days;
    }
}

TEST(SoundCacheTest, DeleteAllKeepsReferencedItems) {
    LocalCache local;
    const LSoundCacheItemNumber held = local.cache->ItemCreateNewAndIncRef();
    WriteItem(local.folder, held, 10);
    WriteItem(local.folder, 7, 10);
    WriteBytes(local.folder + "/notes.txt", Bytes(3, 0));
    // Mode 4 deletes every unreferenced item; the held item stays, and a file that is not an item
    // is left alone.
    local.cache->Cleanup(4);
    EXPECT_TRUE(local.HasFiles(held));
    EXPECT_FALSE(local.HasFiles(7));
    EXPECT_FALSE(local.cache->IsFilePresent(7));
    EXPECT_TRUE(Exists(local.folder + "/notes.txt"));
}

TEST(SoundCacheTest, DeleteByAgeTakesUnreferencedItemsLastAccessedLongEnoughAgo) {
    LocalCache local;
    const long long now = (long long)LDateTime::Now().GetTimeT();
    InfoExtras old;
    old.lastAccess = now - 20 * 86400;
    InfoExtras recent;
    recent.lastAccess = now - 86400;
    const LSoundCacheItemNumber heldOld = local.cache->ItemCreateNewAndIncRef();
    WriteItem(local.folder, heldOld, 10, old);
    WriteItem(local.folder, 5, 10, old);
    WriteItem(local.folder, 6, 10, recent);
    WriteItem(local.folder, 7, 10);  // no access time: never by age
    // The cutoff is 14 days ago. Item 5, last accessed 20 days ago and unreferenced, goes; the
    // held old item, the one accessed a day ago and the one with no access time all stay.
    local.cache->ItemsDelete(time_t(now - 14 * 86400));
    EXPECT_TRUE(local.HasFiles(heldOld));
    EXPECT_FALSE(local.HasFiles(5));
    EXPECT_TRUE(local.HasFiles(6));
    EXPECT_TRUE(local.HasFiles(7));
}

TEST(SoundCacheTest, BrokenAndDamagedItemsAreDeletedWhateverTheirReferences) {
    LocalCache local;
    const LSoundCacheItemNumber held = local.cache->ItemCreateNewAndIncRef();  // 0
    WriteItem(local.folder, held, 300);
    WriteBytes(local.File(held, ".audinfo"), Bytes{'j', 'u', 'n', 'k'});
    WriteItem(local.folder, 1, 300);
    LFile::DeleteFile(local.File(1, ".grf").c_str());
    WriteItem(local.folder, 2, 300);
    WriteBytes(local.File(2, ".aud"), Bytes(1201, 0));  // not whole frames
    WriteItem(local.folder, 3, 300);
    WriteInfo(local.File(3, ".audinfo"), 8000, 0);      // no channels
    WriteItem(local.folder, 4, 300);
    WriteBytes(local.File(4, ".grf"), Bytes(2, 0));     // graph too short
    WriteItem(local.folder, 5, 300);                    // sound
    // Only item 5 is whole. 0 has junk info, 1 lacks its graph, 2 has 1201 bytes (not a multiple
    // of the 4-byte mono frame), 3 has no channels, and 4 has 2 graph bytes where 300 frames need
    // 4.
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(local.cache->ItemIsValid(LSoundCacheItemNumber(n)), n == 5) << n;
    // Invalid items go even when referenced, as item 0 still is.
    local.cache->ItemsDeleteInvalid();
    for (int n = 0; n <= 4; ++n) EXPECT_FALSE(local.HasFiles(n)) << n;
    EXPECT_TRUE(local.HasFiles(5));
}

// Asks to stop at once.
class StopAtOnce : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return true; }
};

TEST(SoundCacheTest, AnInterruptedScanLeavesTheScanNeeded) {
    LocalCache local;
    WriteItem(local.folder, 0, 10);
    StopAtOnce stop;
    // The scan stops before recording anything, so item 0 is not yet known and the scan stays
    // pending.
    local.cache->Scan(&stop);
    EXPECT_TRUE(local.cache->IsScanNeeded());
    EXPECT_FALSE(local.cache->IsFilePresent(0));
    // The next claim scans again and passes over the item.
    EXPECT_EQ(local.cache->ItemCreateNewAndIncRef(), 1);
    EXPECT_TRUE(local.cache->IsFilePresent(0));
}

TEST(SoundCacheTest, TheScanRecordsTheAnalysisRecordsOfEachItem) {
    GlobalCacheFolder folder;
    InfoExtras extras;
    extras.records = {32, 160, 208, 99};
    WriteItem(folder.Path(), 3, 10, extras);
    gLSoundCache.Scan(nullptr);
    EXPECT_TRUE(gLSoundCache.IsFilePresent(3));
    EXPECT_EQ(gLSoundAnalyzerManager.GetFlags(3), 0x2u | 0x80u | 0x400u);
    // Deleting the item also clears its analysis flags.
    gLSoundCache.CacheItemDelete(3);
    EXPECT_EQ(gLSoundAnalyzerManager.GetFlags(3), 0u);
}

TEST(SoundCacheTest, LastAccessTimeReadsEitherWidth) {
    TempFolder temp;
    const std::string path = temp.Path("1.audinfo");
    time_t time = 99;
    // A missing file returns false and still resets the output to 0.
    EXPECT_FALSE(LSoundCacheItemLastAccessTimeGet(path.c_str(), time));
    EXPECT_EQ(time, 0);
    WriteInfo(path, 8000, 1);
    EXPECT_FALSE(LSoundCacheItemLastAccessTimeGet(path.c_str(), time));
    InfoExtras extras;
    // 5000000000 needs more than 32 bits, and it reads back whole from the 64-bit chunk.
    extras.lastAccess = 5000000000LL;
    WriteInfo(path, 8000, 1, extras);
    EXPECT_TRUE(LSoundCacheItemLastAccessTimeGet(path.c_str(), time));
    EXPECT_EQ((long long)time, 5000000000LL);
}

TEST(SoundCacheTest, ChunkPresenceMarksEachPairOnce) {
    TempFolder temp;
    const std::string path = temp.Path("1.audinfo");
    InfoExtras extras;
    // The file holds id 64 twice and the query asks for it twice. Both entries are marked, 128 is
    // not, and an empty query returns false.
    extras.records = {64, 64};
    WriteInfo(path, 8000, 1, extras);
    LChunkIdToResultPair pairs[3];
    pairs[0].id = 64;
    pairs[1].id = 64;
    pairs[2].id = 128;
    EXPECT_TRUE(LSoundCacheItemAnalyzerChunkExists(path.c_str(), pairs, 3));
    EXPECT_TRUE(pairs[0].found);
    EXPECT_TRUE(pairs[1].found);
    EXPECT_FALSE(pairs[2].found);
    EXPECT_FALSE(LSoundCacheItemAnalyzerChunkExists(path.c_str(), pairs, 0));
}

TEST(SoundCacheTest, TheDefaultFolderIsPrivateToTheUser) {
    TempFolder temp;
    const std::string caches = temp.Path("xdg");
    const soundfile_test::CacheHome home(caches);

    auto cache = std::make_unique<LSoundCache>();
    EXPECT_TRUE(cache->WorkingFolderEnsure());
    // The working folder is made under that location with permission bits 0700, so only its owner
    // can use it.
    const std::string folder = caches + "/Zephon/SoundCache";
    EXPECT_EQ(std::string(cache->WorkingFolderGet()), folder);
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A link in its place is not followed.
    LFile::DeleteFolder(folder.c_str());
    // A symbolic link put where the folder should be makes WorkingFolderEnsure fail, and a cache
    // without a folder claims no item.
    ASSERT_EQ(symlink(temp.Path("").c_str(), folder.c_str()), 0);
    auto refused = std::make_unique<LSoundCache>();
    EXPECT_FALSE(refused->WorkingFolderEnsure());
    EXPECT_EQ(refused->ItemCreateNewAndIncRef(), kLSoundCacheItemNone);
}

}  // namespace
