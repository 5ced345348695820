#pragma once
// Reading a cache item's info file (n.audinfo, a chunked file of type 43):
// its rate and channels, the last access time, the details of the file the
// item was decoded from, and which analysis records it holds. Every reader
// skips the chunks it does not know and fails on a file that cannot be
// opened, has another type, or holds a value of the wrong width.

#include <cstdint>
#include <ctime>

#include "library/soundfile/cache/sound_cache.h"

// The file an item was decoded from, as its info file records it.
struct LSoundCacheItemOriginalFileDetails {
    char path[kLPathSize] = {};
    long long modifiedTime = 0;  // seconds since 1970
    unsigned long long size = 0;
    int32_t value = 0;           // kept, takes part in no test
};

// {chunk id, found} for LSoundCacheItemAnalyzerChunkExists.
struct LChunkIdToResultPair {
    int32_t id = 0;
    bool found = false;
};

// Rate and channels (chunks 16 and 17) of an info file: both set to 0 first;
// true when both are present and sound (rate 1..1000000, channels 1..255).
bool LSoundCacheItemAudioInfoGet(const char* infoPath, int& rate, unsigned char& channels);

// The first top-level last-access chunk (84 as 32 bits, 87 as 64 bits); time
// is 0 when there is none.
bool LSoundCacheItemLastAccessTimeGet(const char* infoPath, time_t& time);

// True when a container 80 names a file whose current modified time and size
// equal the stored ones; details hold the last container read.
bool LSoundCacheItemHasValidOriginalFileDetails(const char* infoPath, LSoundCacheItemOriginalFileDetails& details);
bool LSoundCacheItemHasValidOriginalFileDetails(LSoundCacheItemNumber n, LSoundCacheItemOriginalFileDetails& details);
bool LSoundCacheItemHasValidOriginalFileDetails(LSoundCacheItemNumber n);

// Always true; 0 and 0 for a file that does not exist.
bool LSoundCacheFileModifiedTimeAndSizeGet(const char* path, long long& time, unsigned long long& size);

// Marks the pairs whose ids occur among the top-level chunks; true when at
// least one was found.
bool LSoundCacheItemAnalyzerChunkExists(const char* infoPath, LChunkIdToResultPair* pairs, int count);
bool LSoundCacheItemAnalyzerChunkExists(LSoundCacheItemNumber n, LChunkIdToResultPair* pairs, int count);

// An observer of the analyses; nothing in this system adds one.
class LSoundCacheItemAnalyzerListenerListable : public LListable {
public:
    virtual ~LSoundCacheItemAnalyzerListenerListable() = default;
};

// The analysis records each item's info file holds, as bits of one flag word
// per item number. Nothing in this system reads them.
class LSoundCacheItemAnalyzerManager {
public:
    LSoundCacheItemAnalyzerManager() = default;
    LSoundCacheItemAnalyzerManager(const LSoundCacheItemAnalyzerManager&) = delete;
    LSoundCacheItemAnalyzerManager& operator=(const LSoundCacheItemAnalyzerManager&) = delete;

    void ResetData(LSoundCacheItemNumber n) { m_flags[n] = 0; }
    void Scan(LSoundCacheItemNumber n);
    void Scan(LSoundCacheItemNumber n, const char* infoPath);
    uint32_t GetFlags(LSoundCacheItemNumber n) const { return m_flags[n]; }

private:
    LList<LSoundCacheItemAnalyzerListenerListable> m_listeners;
    LLockObject m_lock;  // taken by no operation
    uint32_t m_flags[LSoundCache::kTableSize] = {};
};

extern LSoundCacheItemAnalyzerManager gLSoundAnalyzerManager;

void LSoundCacheItemAnalyzerReset(LSoundCacheItemNumber n);
void LSoundCacheItemAnalyzerScan(LSoundCacheItemNumber n);
