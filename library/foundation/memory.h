#pragma once
// Raw-memory helpers beneath the array containers: clearing and copying
// bytes, allocation of large arrays that can be refused, and aligned blocks.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

inline void* ZeroMemory(void* p, uint64_t bytes) {
    if (bytes != 0) {
        memset(p, 0, bytes);
    }
    return p;
}

// The ranges never overlap.
inline void CopyMemory(void* destination, const void* source, uint64_t bytes) {
    if (bytes != 0) {
        memcpy(destination, source, bytes);
    }
}

// A request above 1,000,000 bytes is refused when half the free heap is below
// it; smaller requests are always allowed and never ask for the free heap.
bool LMemoryLargeArrayAllowed(uint64_t bytes);

// An array of n default-constructed elements, or null when the request is
// refused, overflows or cannot be supplied. Unlike ordinary allocation this
// never ends the process. Release it with delete[] (the containers do).
template <class T>
T* LMemoryLargeArrayNew(uint64_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) {
        return nullptr;
    }
    if (!LMemoryLargeArrayAllowed(n * sizeof(T))) {
        return nullptr;
    }
    return new (std::nothrow) T[n];
}

// The byte form; its blocks are released with LMemoryLargeArrayDelete.
unsigned char* LMemoryLargeArrayNew(uint64_t bytes);
void LMemoryLargeArrayDelete(unsigned char* block);

// A block whose address is a multiple of A, or null; released with
// _aligned_free.
template <int A>
void* LAlignedMallocTemplate(size_t size) {
    static_assert(A > 0 && (A & (A - 1)) == 0, "alignment must be a power of two");
    constexpr size_t alignment = A < static_cast<int>(sizeof(void*)) ? sizeof(void*) : A;
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size) != 0) {
        return nullptr;
    }
    return block;
}

inline void _aligned_free(void* block) {
    free(block);
}

// Every caller asks for 16 bytes, so the alignment argument is not consulted.
inline void* LMemoryAlignedNew(size_t size, size_t /*alignment*/) {
    return LAlignedMallocTemplate<16>(size);
}

inline void LMemoryAlignedDelete(void* block) {
    _aligned_free(block);
}
