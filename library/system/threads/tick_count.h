#pragma once
// Tick counts for measuring intervals and rate limits. They are 32-bit and
// wrap (milliseconds every 49.7 days, microseconds every 71.6 minutes), so an
// interval is always the unsigned 32-bit difference now - then. They run on
// the monotonic clock: setting the system time moves neither of them.

#include <cstdint>

uint32_t LGetTickCountMS();
uint32_t LGetTickCountUS();

// The counts for a clock reading of seconds and nanoseconds, cut to 32 bits.
uint32_t LTickCountMSFromClock(uint64_t seconds, uint64_t nanoseconds);
uint32_t LTickCountUSFromClock(uint64_t seconds, uint64_t nanoseconds);
