#pragma once
// Questions about memory that the library asks the system. Each is a plain
// function without state, safe to call from any thread.

#include <cstdint>

// Installed memory in bytes; 0 when the system cannot tell.
uint64_t LMemoryGetPhysicalMemorySize();

// Memory still available to processes in bytes; 0 on failure.
uint64_t LMemoryGetAvailableVirtualMemorySize();

// Memory that is free right now, in bytes; 0 on failure.
uint64_t LMemoryGetLargestFreeRegionSize();

// The process's own virtual size in bytes; 0 on failure.
uint64_t LMemoryGetApplicationVirtualMemoryUsage();

// The room the process's data-size limit still leaves, but no more than the
// available memory; -1 when the limit cannot be read.
int64_t LMemoryGetFreeHeapSize();

// The memory the system manages in pages, in bytes: free, active, inactive
// and unevictable memory together; 0 when it cannot be read.
uint64_t LMemoryGetTotalVirtualMemorySize();
// The smaller of the process's data-size limit and that total (the total
// alone without a limit); -1 when the limit cannot be read.
int64_t LMemoryGetTotalHeapSize();

// Figures that only other systems give; here they report nothing.
unsigned int LMemoryGetPhysicalMemoryLoad();
int LMemoryGetPageFileUsage(unsigned int& load, uint64_t& total, uint64_t& used);
int LMemoryGetPageFileUsage(unsigned int& load, uint64_t& total);
uint64_t LMemoryGetAvailableVirtualMemoryBytes();
void LMemoryLockLower2GB();
void LMemoryLockLower2GBOnStartup(bool on);
bool LMemoryIsLock2GBStartup();

// The arithmetic behind LMemoryGetFreeHeapSize: an unlimited data size gives
// the available memory; a limit already used up gives 0.
int64_t LMemoryComputeFreeHeapSize(bool unlimited, uint64_t limit, uint64_t dataUsed, uint64_t available);

// For tests: make LMemoryGetFreeHeapSize report `size` until the override is
// cleared, so that the refusal of large allocations can be tested.
void LMemorySetFreeHeapSizeOverride(int64_t size);
void LMemoryClearFreeHeapSizeOverride();
