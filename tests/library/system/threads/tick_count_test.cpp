/*
 * Checks the functions that turn a monotonic clock reading in seconds and nanoseconds into 32-bit
 * millisecond and microsecond tick counts, and checks the live LGetTickCountMS and LGetTickCountUS
 * readings against that clock. The conversions keep only the low 32 bits, so the counts wrap.
 * Intervals are taken as unsigned differences, which stay correct across a wrap.
 */
#include "library/system/threads/tick_count.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdint>

namespace {

// One clock reading with its expected counts; the name labels failures through SCOPED_TRACE.
struct ClockCase {
    const char* name;
    uint64_t seconds;
    uint64_t nanoseconds;
    uint32_t ms;
    uint32_t us;
};

// 1 s plus 500999999 ns gives 1500 ms and 1500999 us, with the partial unit dropped. 4294967 s
// plus 296000000 ns is 4294967296 ms, which is 2^32 and cuts to 0.
const ClockCase kClockCases[] = {
    {"zero", 0, 0, 0, 0},
    {"fractions are cut, not rounded", 1, 500999999, 1500, 1500999},
    {"last millisecond before the wrap", 4294967, 295999999, 0xFFFFFFFFu, uint32_t(4294967295999ull)},
    {"millisecond count wraps at 2^32", 4294967, 296000000, 0, uint32_t(4294967296000ull)},
    {"last microsecond before the wrap", 4294, 967295000, 4294967, 0xFFFFFFFFu},
    {"microsecond count wraps at 2^32", 4294, 967296000, 4294967, 0},
};

TEST(TickCount, ClockReadingsAreCutTo32Bits) {
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LTickCountMSFromClock(c.seconds, c.nanoseconds), c.ms);
        EXPECT_EQ(LTickCountUSFromClock(c.seconds, c.nanoseconds), c.us);
    }
}

TEST(TickCount, IntervalsAcrossTheWrapAreUnsignedDifferences) {
    struct IntervalCase {
        const char* name;
        uint32_t then;
        uint32_t now;
        uint32_t interval;
    };
    // In the ms row, then is 4294967290 and now is 4294967300 cut to 4; 4 minus 4294967290 in 32
    // bits is 10.
    const IntervalCase cases[] = {
        {"no wrap", 1000, 1250, 250},
        {"ms wrap", LTickCountMSFromClock(4294967, 290000000), LTickCountMSFromClock(4294967, 300000000), 10},
        {"us wrap", LTickCountUSFromClock(4294, 967290000), LTickCountUSFromClock(4294, 967300000), 10},
        {"now is then", 77, 77, 0},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uint32_t(c.now - c.then), c.interval);
    }
}

// Read between two readings of the monotonic clock, the count lies between
// their counts: the ticks follow that clock and not the wall clock.
TEST(TickCount, FollowsTheMonotonicClock) {
    for (int round = 0; round < 3; ++round) {
        struct timespec before {}, after {};
        clock_gettime(CLOCK_MONOTONIC, &before);
        const uint32_t ms = LGetTickCountMS();
        const uint32_t us = LGetTickCountUS();
        clock_gettime(CLOCK_MONOTONIC, &after);

        const uint32_t msBefore = LTickCountMSFromClock(before.tv_sec, before.tv_nsec);
        const uint32_t msAfter = LTickCountMSFromClock(after.tv_sec, after.tv_nsec);
        // Offsets are measured from the earlier reading so the check still holds if the count
        // wraps between the readings.
        EXPECT_LE(uint32_t(ms - msBefore), uint32_t(msAfter - msBefore));

        const uint32_t usBefore = LTickCountUSFromClock(before.tv_sec, before.tv_nsec);
        const uint32_t usAfter = LTickCountUSFromClock(after.tv_sec, after.tv_nsec);
        EXPECT_LE(uint32_t(us - usBefore), uint32_t(usAfter - usBefore));
    }
}

}  // namespace
