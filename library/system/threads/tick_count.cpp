/*
 * Reads the monotonic clock and turns its seconds and nanoseconds into 32-bit millisecond or
 * microsecond counts.
 */
#include "library/system/threads/tick_count.h"

#include <time.h>

namespace {

struct timespec MonotonicNow() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

}  // namespace

uint32_t LTickCountMSFromClock(uint64_t seconds, uint64_t nanoseconds) {
    // The value is computed in 64 bits and then cut to 32, so the count wraps modulo 2^32.
    // Example: 5 s and 250,000,000 ns give 5250 ms.
    return uint32_t(seconds * 1000u + nanoseconds / 1000000u);
}

uint32_t LTickCountUSFromClock(uint64_t seconds, uint64_t nanoseconds) {
    return uint32_t(seconds * 1000000u + nanoseconds / 1000u);
}

uint32_t LGetTickCountMS() {
    const struct timespec now = MonotonicNow();
    return LTickCountMSFromClock(uint64_t(now.tv_sec), uint64_t(now.tv_nsec));
}

uint32_t LGetTickCountUS() {
    const struct timespec now = MonotonicNow();
    return LTickCountUSFromClock(uint64_t(now.tv_sec), uint64_t(now.tv_nsec));
}
