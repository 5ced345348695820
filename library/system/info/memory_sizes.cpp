/*
 * Answers memory questions from the system's memory and process readings in sysinfo, and each call
 * reads them afresh. The only state is the free-heap test override, held in two atomics.
 * LMemoryGetFreeHeapSize gathers the data-size limit, the process's data segment and the available
 * memory. It passes them to LMemoryComputeFreeHeapSize, which holds the arithmetic alone so that
 * it can be checked with chosen numbers. The functions after LMemoryGetTotalHeapSize report zeros
 * or do nothing.
 */
#include "library/system/info/memory_sizes.h"

#include <atomic>

#include "library/foundation/debug.h"
#include "platform/sysinfo/memory_info.h"

namespace {

// The flag is set with release only after gFreeHeapOverride is stored, so a reader that sees true
// with acquire also sees the matching size.
std::atomic<bool> gFreeHeapOverridden{false};
std::atomic<int64_t> gFreeHeapOverride{0};

}  // namespace

uint64_t LMemoryGetPhysicalMemorySize() {
    sysinfo::MemoryInfo info;
    return sysinfo::ReadMemInfo(info) ? info.total : 0;
}

// Linux's own estimate of what new allocations can get without swapping;
// kernels without it fall back on free plus inactive pages.
uint64_t LMemoryGetAvailableVirtualMemorySize() {
    sysinfo::MemoryInfo info;
    if (!sysinfo::ReadMemInfo(info)) {
        return 0;
    }
    return info.hasAvailable ? info.available : info.free + info.inactive;
}

uint64_t LMemoryGetLargestFreeRegionSize() {
    sysinfo::MemoryInfo info;
    return sysinfo::ReadMemInfo(info) ? info.free : 0;
}

uint64_t LMemoryGetApplicationVirtualMemoryUsage() {
    sysinfo::ProcessMemory memory;
    return sysinfo::ReadProcessMemory(memory) ? memory.virtualSize : 0;
}

namespace {

// Clamps to the largest int64_t so that huge unsigned readings stay positive in the signed
// results; for example, 2^64-1 becomes INT64_MAX.
int64_t ToSigned(uint64_t value) {
    return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
}

}  // namespace

int64_t LMemoryComputeFreeHeapSize(bool unlimited, uint64_t limit, uint64_t dataUsed, uint64_t available) {
    const int64_t availableSigned = ToSigned(available);
    if (unlimited) {
        return availableSigned;
    }
    // A limit at or below the data already used gives a room of 0 instead of a wrapped unsigned
    // difference. With a 100 MB limit and 120 MB used, room is 0 and so is the result.
    const int64_t room = ToSigned(limit > dataUsed ? limit - dataUsed : 0);
    return room < availableSigned ? room : availableSigned;
}

int64_t LMemoryGetFreeHeapSize() {
    // An active override skips every system reading, so even a limit that cannot be read does not
    // give -1.
    if (gFreeHeapOverridden.load(std::memory_order_acquire)) {
        return gFreeHeapOverride.load(std::memory_order_relaxed);
    }
    sysinfo::DataLimit limit;
    if (!sysinfo::ReadDataLimit(limit)) {
        LTRACEUNIXERRORMSG("LMemoryGetFreeHeapSize getrlimit FAILED: ");
        return -1;
    }
    // On Linux the data-size limit counts the data segment, not the whole
    // address space, so that is what is subtracted from it.
    uint64_t dataUsed = 0;
    // The data segment is read only under a limit, because the unlimited case ignores it.
    if (!limit.unlimited) {
        sysinfo::ProcessMemory memory;
        sysinfo::ReadProcessMemory(memory);
        dataUsed = memory.data;
    }
    return LMemoryComputeFreeHeapSize(limit.unlimited, limit.bytes, dataUsed, LMemoryGetAvailableVirtualMemorySize());
}

void LMemorySetFreeHeapSizeOverride(int64_t size) {
    gFreeHeapOverride.store(size, std::memory_order_relaxed);
    gFreeHeapOverridden.store(true, std::memory_order_release);
}

// Only the flag is dropped; the stored size stays behind but is no longer read.
void LMemoryClearFreeHeapSizeOverride() {
    gFreeHeapOverridden.store(false, std::memory_order_release);
}

uint64_t LMemoryGetTotalVirtualMemorySize() {
    sysinfo::MemoryInfo info;
    if (!sysinfo::ReadMemInfo(info)) return 0;
    return info.free + info.active + info.inactive + info.unevictable;
}

int64_t LMemoryGetTotalHeapSize() {
    sysinfo::DataLimit limit;
    if (!sysinfo::ReadDataLimit(limit)) return -1;
    // Both sides are clamped before the comparison, so neither an unsigned total nor a limit above
    // INT64_MAX can turn negative.
    const int64_t total = ToSigned(LMemoryGetTotalVirtualMemorySize());
    if (limit.unlimited) return total;
    const int64_t limited = ToSigned(limit.bytes);
    return limited < total ? limited : total;
}

unsigned int LMemoryGetPhysicalMemoryLoad() {
    return 0;
}

int LMemoryGetPageFileUsage(unsigned int& load, uint64_t& total, uint64_t& used) {
    load = 0;
    total = 0;
    used = 0;
    return 0;
}

int LMemoryGetPageFileUsage(unsigned int& load, uint64_t& total) {
    uint64_t used;
    return LMemoryGetPageFileUsage(load, total, used);
}

uint64_t LMemoryGetAvailableVirtualMemoryBytes() {
    return 0;
}

void LMemoryLockLower2GB() {}

void LMemoryLockLower2GBOnStartup(bool) {}

bool LMemoryIsLock2GBStartup() {
    return false;
}
