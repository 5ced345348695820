/*
 * Reads values back out of a cache item's info file through a chunked-file reader, one pass per
 * query. Each query opens its own InfoFile, walks the top-level chunks and takes only the ids it
 * knows, through width-checked helpers. Original-file containers are walked a second level down by
 * ReadOriginal and then checked against the file on disk. The analyzer manager builds a per-item
 * flag word from the chunk ids it finds.
 */
#include "library/soundfile/cache/sound_cache_item_info.h"

#include <cstring>

#include "library/foundation/input_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/system/sdf/sdf_reader.h"

namespace {

using Reader = LSDFReader<LInputStreamFile>;
using Chunk = LSDFReaderChunk<LInputStreamFile>;
using Iterator = LSDFReaderChunkIterator<LInputStreamFile>;

// An info file opened for reading; IsOpen is false for a file that cannot be
// opened or is not of the info type.
class InfoFile {
public:
    // The reader is opened only once the stream is open, and the stream only for a non-empty path,
    // so a false IsOpen covers all three failures.
    explicit InfoFile(const char* path) {
        m_open = path != nullptr && path[0] != 0 && m_stream.Open(path) &&
                 m_reader.Open(m_stream, kLSoundCacheInfoFileType);
    }
    bool IsOpen() const { return m_open; }
    Reader& GetReader() { return m_reader; }

private:
    LInputStreamFile m_stream;
    Reader m_reader;
    bool m_open = false;
};

// A value is read only from a chunk of its own type and width; anything else
// is skipped, so a damaged chunk never shifts the reader.
bool ReadInt32(Chunk& chunk, int& value) {
    if (chunk.GetChunkType() != kLSDFChunkInt || chunk.GetDataSize() != 4) {
        chunk.Skip();
        return false;
    }
    return chunk.ReadInt(value);
}

bool ReadInt64(Chunk& chunk, long long& value) {
    if (chunk.GetChunkType() != kLSDFChunkInt64 || chunk.GetDataSize() != 8) {
        chunk.Skip();
        return false;
    }
    return chunk.ReadInt64(value);
}

bool ReadText(Chunk& chunk, char* text) {
    // Text chunks get no width test; ReadString is bounded by kLPathSize, so text must hold that
    // many chars, as details.path does.
    if (chunk.GetChunkType() != kLSDFChunkText) {
        chunk.Skip();
        return false;
    }
    return chunk.ReadString(text, kLPathSize);
}

void ReadOriginal(Reader& reader, Chunk& container, LSoundCacheItemOriginalFileDetails& details) {
    // Cleared first so that fields this container lacks keep their defaults instead of values from
    // a container read earlier.
    details = LSoundCacheItemOriginalFileDetails();
    for (Iterator it(reader, container); it.IsValid(); it.Next()) {
        int value32 = 0;
        long long value64 = 0;
        // Both time widths feed modifiedTime, so when a container holds both, the one later in the
        // file wins.
        switch (it->GetChunkID()) {
            case kLSoundCacheInfoOriginalPath:
                // A path that cannot be read is blanked so the caller skips this container rather
                // than testing a half-read name.
                if (!ReadText(*it, details.path)) details.path[0] = 0;
                break;
            case kLSoundCacheInfoOriginalTime32:
                if (ReadInt32(*it, value32)) details.modifiedTime = value32;
                break;
            case kLSoundCacheInfoOriginalSize:
                if (ReadInt64(*it, value64)) details.size = static_cast<unsigned long long>(value64);
                break;
            case kLSoundCacheInfoOriginalValue:
                if (ReadInt32(*it, value32)) details.value = value32;
                break;
            case kLSoundCacheInfoOriginalTime64:
                if (ReadInt64(*it, value64)) details.modifiedTime = value64;
                break;
            default:
                it->Skip();
                break;
        }
    }
}

}  // namespace

bool LSoundCacheItemAudioInfoGet(const char* infoPath, int& rate, unsigned char& channels) {
    rate = 0;
    channels = 0;
    // The existence test comes first, so a missing file fails before any open is tried, with both
    // outputs already 0.
    if (infoPath == nullptr || infoPath[0] == 0 || !LFile::TestFileExists(infoPath)) return false;
    InfoFile file(infoPath);
    if (!file.IsOpen()) return false;
    int foundRate = 0;
    int foundChannels = 0;
    // Repeated rate or channel chunks overwrite each other, so the last well-formed one counts.
    for (Iterator it(file.GetReader()); it.IsValid(); it.Next()) {
        int value = 0;
        switch (it->GetChunkID()) {
            case kLSoundCacheInfoSampleRate:
                if (ReadInt32(*it, value)) foundRate = value;
                break;
            case kLSoundCacheInfoChannels:
                if (ReadInt32(*it, value)) foundChannels = value;
                break;
            default:
                it->Skip();
                break;
        }
    }
    // Rate 44100 with 2 channels passes. A missing or malformed chunk leaves its value at 0 and
    // fails here, and the outputs stay 0.
    if (foundRate < 1 || foundRate > kLSoundCacheMaxSampleRate) return false;
    if (foundChannels < 1 || foundChannels > kLSoundCacheMaxChannels) return false;
    rate = foundRate;
    channels = static_cast<unsigned char>(foundChannels);
    return true;
}

bool LSoundCacheItemLastAccessTimeGet(const char* infoPath, time_t& time) {
    time = 0;
    InfoFile file(infoPath);
    if (!file.IsOpen()) return false;
    for (Iterator it(file.GetReader()); it.IsValid(); it.Next()) {
        int value32 = 0;
        long long value64 = 0;
        switch (it->GetChunkID()) {
            case kLSoundCacheInfoLastAccess32:
                // Only the first last-access chunk of either width is used; if it is malformed the
                // call fails rather than looking for a later one.
                if (!ReadInt32(*it, value32)) return false;
                time = value32;
                return true;
            case kLSoundCacheInfoLastAccess64:
                if (!ReadInt64(*it, value64)) return false;
                time = static_cast<time_t>(value64);
                return true;
            default:
                it->Skip();
                break;
        }
    }
    return false;
}

bool LSoundCacheFileModifiedTimeAndSizeGet(const char* path, long long& time, unsigned long long& size) {
    time = 0;
    size = 0;
    // A missing file gives 0 and 0, which match only a container that stored a time of 0 and a
    // size of 0.
    if (!LFile::TestFileExists(path)) return true;
    time = static_cast<long long>(LFile::GetFileModifiedTime(path));
    size = LFile::GetFileSizeBytes64(path);
    return true;
}

bool LSoundCacheItemHasValidOriginalFileDetails(const char* infoPath, LSoundCacheItemOriginalFileDetails& details) {
    InfoFile file(infoPath);
    if (!file.IsOpen()) return false;
    // Containers are tried in file order and the first that matches the file on disk wins. On
    // false, details hold whatever the last container read held.
    for (Iterator it(file.GetReader()); it.IsValid(); it.Next()) {
        if (it->GetChunkID() != kLSoundCacheInfoOriginal || it->GetChunkType() != kLSDFChunkContainer) {
            it->Skip();
            continue;
        }
        ReadOriginal(file.GetReader(), *it, details);
        // A container without a path is passed over, so a blank name is never checked against the
        // disk.
        if (details.path[0] == 0) continue;
        long long time = 0;
        unsigned long long size = 0;
        LSoundCacheFileModifiedTimeAndSizeGet(details.path, time, size);
        if (time == details.modifiedTime && size == details.size) return true;
    }
    return false;
}

bool LSoundCacheItemHasValidOriginalFileDetails(LSoundCacheItemNumber n, LSoundCacheItemOriginalFileDetails& details) {
    char path[kLPathSize];
    return LSoundCacheItemHasValidOriginalFileDetails(gLSoundCache.GetInfoFilePath(n, path), details);
}

bool LSoundCacheItemHasValidOriginalFileDetails(LSoundCacheItemNumber n) {
    LSoundCacheItemOriginalFileDetails details;
    return LSoundCacheItemHasValidOriginalFileDetails(n, details);
}

bool LSoundCacheItemAnalyzerChunkExists(const char* infoPath, LChunkIdToResultPair* pairs, int count) {
    // Pairs already marked found stay marked, so callers clear them first. Only newly marked pairs
    // count toward the early stop.
    if (pairs == nullptr || count <= 0) return false;
    InfoFile file(infoPath);
    if (!file.IsOpen()) return false;
    int found = 0;
    // The walk ends once every pair is found. Each chunk is skipped after the id test, so a chunk
    // whose id repeats marks only one pair, and a second pair with the same id needs a second such
    // chunk.
    for (Iterator it(file.GetReader()); it.IsValid() && found < count; it.Next()) {
        for (int i = 0; i < count; ++i) {
            if (!pairs[i].found && pairs[i].id == it->GetChunkID()) {
                pairs[i].found = true;
                ++found;
                break;
            }
        }
        it->Skip();
    }
    return found > 0;
}

bool LSoundCacheItemAnalyzerChunkExists(LSoundCacheItemNumber n, LChunkIdToResultPair* pairs, int count) {
    char path[kLPathSize];
    return LSoundCacheItemAnalyzerChunkExists(gLSoundCache.GetInfoFilePath(n, path), pairs, count);
}

void LSoundCacheItemAnalyzerManager::Scan(LSoundCacheItemNumber n) {
    char path[kLPathSize];
    Scan(n, gLSoundCache.GetInfoFilePath(n, path));
}

void LSoundCacheItemAnalyzerManager::Scan(LSoundCacheItemNumber n, const char* infoPath) {
    // In the order the records are tested, with the bit each one sets.
    static constexpr struct {
        int32_t id;
        uint32_t bit;
    } kRecords[] = {{32, 0x2},   {64, 0x8},   {53, 0x4},   {128, 0x10},  {112, 0x20},
                    {144, 0x40}, {160, 0x80}, {192, 0x200}, {208, 0x400}};
    constexpr int kCount = sizeof(kRecords) / sizeof(kRecords[0]);
    // Cleared before the scan, so a file that cannot be opened, or that holds none of the records,
    // leaves the item at 0.
    m_flags[n] = 0;
    LChunkIdToResultPair pairs[kCount];
    // Pairs start with found false, so only the ids need setting.
    for (int i = 0; i < kCount; ++i) pairs[i].id = kRecords[i].id;
    if (!LSoundCacheItemAnalyzerChunkExists(infoPath, pairs, kCount)) return;
    for (int i = 0; i < kCount; ++i) {
        // If only the first and fourth records are present, the flags become 0x2 | 0x10 = 0x12.
        if (pairs[i].found) m_flags[n] |= kRecords[i].bit;
    }
}

void LSoundCacheItemAnalyzerReset(LSoundCacheItemNumber n) { gLSoundAnalyzerManager.ResetData(n); }

void LSoundCacheItemAnalyzerScan(LSoundCacheItemNumber n) { gLSoundAnalyzerManager.Scan(n); }
