// Cache items from anywhere: an info file and a samples file of any bytes
// must be read, judged and played without crashing, hanging or touching
// memory outside the buffers. An item the reader accepts declares a sound
// rate and channel count and plays exactly the frames asked for; an item
// the store calls valid has files of the sizes its info implies.
//
// The first two bytes (little-endian) give the length of the info file's
// bytes that follow; the rest is the samples file.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "library/soundfile/cache/sound_cache.h"
#include "library/soundfile/cache/sound_cache_item_info.h"
#include "library/soundfile/cache/sound_cache_source.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

namespace {

const std::string& Folder() { return ScratchFolder::Path(); }

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(size == 0 || fwrite(data, 1, size, file) == size);
    fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t infoSize = size >= 2 ? size_t(data[0] | (data[1] << 8)) : 0;
    const uint8_t* rest = size >= 2 ? data + 2 : data;
    size_t restSize = size >= 2 ? size - 2 : size;
    if (infoSize > restSize) infoSize = restSize;
    const std::string aud = Folder() + "/0.aud";
    const std::string info = Folder() + "/0.audinfo";
    WriteFile(info, rest, infoSize);
    WriteFile(aud, rest + infoSize, restSize - infoSize);
    // The graph file is the samples file again: its size rarely fits.
    WriteFile(Folder() + "/0.grf", rest + infoSize, restSize - infoSize);

    int rate = 0;
    unsigned char channels = 0;
    if (LSoundCacheItemAudioInfoGet(info.c_str(), rate, channels)) {
        Check(rate >= 1 && rate <= kLSoundCacheMaxSampleRate && channels >= 1);
    }
    time_t access = 0;
    LSoundCacheItemLastAccessTimeGet(info.c_str(), access);
    LSoundCacheItemOriginalFileDetails details;
    LSoundCacheItemHasValidOriginalFileDetails(info.c_str(), details);
    LChunkIdToResultPair pairs[2];
    pairs[0].id = 32;
    pairs[1].id = 208;
    LSoundCacheItemAnalyzerChunkExists(info.c_str(), pairs, 2);

    LSoundSource source = LSoundCacheSource::OpenSource(aud.c_str());
    if (source.IsOpen()) {
        Check(source.GetSampleRate() == rate && source.GetChannels() == channels);
        const auto any = [](float) { return true; };
        long long end = source.GetEndSample();
        Check(end >= 0);
        ReadChecked(source, end < 5000 ? end + 10 : 5000, any);
        source.Seek(-50);
        ReadChecked(source, 100, any);
        source.Seek(end / 2);
        ReadChecked(source, 10, any);
    }

    auto cache = std::make_unique<LSoundCache>();
    cache->WorkingFolderSet(Folder().c_str());
    const bool valid = cache->ItemIsValid(0);
    if (valid) Check(LSoundCacheSource::OpenSource(aud.c_str()).IsOpen());
    cache->Scan(nullptr);
    Check(cache->IsFilePresent(0));
    cache->ItemsDeleteInvalid();
    Check(LFile::TestFileExists(aud.c_str()) == valid);
    return 0;
}
