/*
 * Reads CLOCK_MONOTONIC as whole nanoseconds, seconds times a billion plus the remainder, hence a
 * one-to-one timebase.
 */
#include "platform/audioserver/host_clock.h"

#include <time.h>

namespace audioserver {

uint64_t HostClockNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

HostClockTimebase GetHostClockTimebase() {
    // Ticks are nanoseconds.
    return {1, 1};
}

}  // namespace audioserver
