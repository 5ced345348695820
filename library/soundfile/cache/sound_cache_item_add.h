#pragma once
// Decodes a whole source into a cache item through the source-to-sink copy
// job: status "Process Audio", progress, and stop requests of the caller's
// interface. The item's files exist and frames holds the count once the
// result is returned.

#include <cstdint>

#include "library/sound/sound_source.h"
#include "library/soundfile/cache/sound_cache.h"
#include "library/system/threads/process_interface.h"

// The room a fill needs beyond the samples themselves.
inline constexpr uint64_t kLSoundCacheFillReserveBytes = 104857600;

// Whether freeBytes hold frames of channels floats plus the reserve.
bool LSoundCacheHasRoomFor(uint64_t freeBytes, long long frames, unsigned channels);

// 0 done, 1 stopped, 2 failed (no room, a file that cannot be made or
// written whole, a source that closes).
LProcessResult LSoundCacheItemAdd(LProcessInterface& process, LSoundSource& source, LSoundCacheItemHandle item,
                                  long long& frames);
