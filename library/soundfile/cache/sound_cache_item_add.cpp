/*
 * Checks the cache drive for room, then copies a whole sound source into a cache item by running
 * the source-to-sink job into a cache sink. The room test comes before any file is made, so a fill
 * that cannot fit leaves nothing behind. The frame count comes back through the sink, and the
 * sink's Finish writes the info file.
 */
#include "library/soundfile/cache/sound_cache_item_add.h"

#include "library/sound/source_to_sink_job.h"
#include "library/soundfile/cache/sound_cache_sink.h"

bool LSoundCacheHasRoomFor(uint64_t freeBytes, long long frames, unsigned channels) {
    // A frame count of zero or less needs only the reserve; 1000 frames of 2 channels need 8000
    // bytes plus the reserve.
    const uint64_t samples = frames > 0 ? uint64_t(frames) * channels : 0;
    // Sample counts this large would wrap the product below, so they count as no room.
    if (samples > (UINT64_MAX - kLSoundCacheFillReserveBytes) / 4) return false;
    return freeBytes >= samples * 4 + kLSoundCacheFillReserveBytes;
}

LProcessResult LSoundCacheItemAdd(LProcessInterface& process, LSoundSource& source, LSoundCacheItemHandle item,
                                  long long& frames) {
    frames = 0;
    gLSoundCache.WorkingFolderEnsure();
    if (!LSoundCacheHasRoomFor(LFile::GetDriveFreeSpace(gLSoundCache.WorkingFolderGet()), source.GetEndSample(),
                               source.GetChannels())) {
        return 2;
    }
    LProcessResult result;
    LSoundCacheSink* sink = nullptr;
    {
        LPRSourceToSink job;
        job.source = source;
        job.sink = LSoundCacheSink::OpenSink(source.GetSampleRate(), source.GetChannels(), item, frames);
        sink = static_cast<LSoundCacheSink*>(job.sink.get());
        if (job.sink.Error()) return 2;
        result = Process(process, job);
        // The item is whole only with its info file; a fill whose info file
        // could not be written has failed.
        if (!sink->Finish() && result == LProcessResult(0)) result = 2;
    }
    return result;
}
