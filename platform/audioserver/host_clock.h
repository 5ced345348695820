#pragma once
// The host clock that drivers follow: a monotonic count of ticks, with the
// timebase that turns ticks into nanoseconds (numerator / denominator).

#include <cstdint>

namespace audioserver {

struct HostClockTimebase {
    uint32_t numerator;
    uint32_t denominator;
};

uint64_t HostClockNow();
HostClockTimebase GetHostClockTimebase();

}  // namespace audioserver
