/*
 * Decides whether a large array may be allocated and gives the byte form of the allocator, which
 * goes through the typed template so the same checks apply.
 */
#include "library/foundation/memory.h"

#include "library/system/info/memory_sizes.h"

bool LMemoryLargeArrayAllowed(uint64_t bytes) {
    constexpr uint64_t alwaysAllowed = 1000000;
    if (bytes <= alwaysAllowed) {
        return true;
    }
    // Taken unsigned on purpose: the failure figure -1 then never refuses.
    const uint64_t halfFreeHeap = static_cast<uint64_t>(LMemoryGetFreeHeapSize()) >> 1;
    // With 3,000,000 bytes asked and 5,000,000 free, half is 2,500,000, so the request is refused.
    return halfFreeHeap >= bytes;
}

unsigned char* LMemoryLargeArrayNew(uint64_t bytes) {
    return LMemoryLargeArrayNew<unsigned char>(bytes);
}

void LMemoryLargeArrayDelete(unsigned char* block) {
    delete[] block;
}
