/*
 * Seeds the C library generator lazily: LRandomInt and LRandomCoinToss seed it on their first
 * draw, and LRandomFloat draws through LRandomInt.
 */
#include "library/system/random.h"

#include <sys/time.h>

#include <cstdint>
#include <cstdlib>

#include "library/system/threads/thread.h"
#include "library/system/threads/tick_count.h"

std::atomic<bool> gbLRandomizeCalled{false};

void randomize() {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    const uint32_t seed =
        uint32_t(now.tv_sec) ^ LGetTickCountMS() ^ uint32_t(GetCurrentProcessId());
    srand(seed);
    gbLRandomizeCalled.store(true, std::memory_order_relaxed);
}

int LRandomInt() {
    if (!gbLRandomizeCalled.load(std::memory_order_relaxed)) randomize();
    return rand();
}

bool LRandomCoinToss() {
    if (!gbLRandomizeCalled.load(std::memory_order_relaxed)) randomize();
    // Bit 14 of rand's value decides the toss.
    return (rand() & 16384) != 0;
}

float LRandomFloat() { return static_cast<float>(static_cast<double>(LRandomInt()) / 2147483647.0); }
