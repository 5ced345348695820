#include "app/engine/heap_release.h"

#include <malloc.h>

#include <mutex>

namespace {

// The main thread's, the audio threads' and one more to share.
constexpr int kMaxArenas = 4;
// A fixed threshold: glibc otherwise raises it to the size of each big block
// freed (up to 32 MB), after which the chain's buffers are carved from the
// arenas and their frees no longer reach the system.
constexpr int kMmapThresholdBytes = 128 * 1024;

}  // namespace

void ZPNHeapRelease::BoundArenas() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_ARENA_MAX, kMaxArenas);
        mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    });
}

void ZPNHeapRelease::ReleaseFree() {
    malloc_trim(0);
}
