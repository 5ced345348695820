/*
 * Tests the raw byte helpers, the large-array allocator, aligned allocation and the LAlignedArray
 * wrapper. The large allocator is checked against a free-heap figure injected with
 * LMemorySetFreeHeapSizeOverride, so each case decides the same way on any machine. The
 * LargeArrayNew fixture clears that override in TearDown, so later tests see the real figure
 * again. Blocks that are handed out are written at both ends and then released with the matching
 * delete call.
 */
#include "library/foundation/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/foundation/aligned_array.h"
#include "library/system/info/memory_sizes.h"
#include "tests/library/foundation/tracked_element.h"

namespace {

// Takes the address as an integer and checks the remainder, so alignment must be nonzero; for
// example 0x1010 % 16 is 0.
bool IsAligned(const void* p, uintptr_t alignment) {
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

TEST(RawMemory, ZeroClearsTheBytesAndReturnsThePointer) {
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // ZeroMemory returns its destination; only bytes 2 to 5 are cleared, and the bytes on either
    // side stay as they were.
    EXPECT_EQ(ZeroMemory(bytes + 2, 4), bytes + 2);
    const unsigned char expected[8] = {1, 2, 0, 0, 0, 0, 7, 8};
    EXPECT_EQ(memcmp(bytes, expected, 8), 0);
    // A zero length with a null pointer is expected to give back null without touching memory.
    EXPECT_EQ(ZeroMemory(nullptr, 0), nullptr);
}

TEST(RawMemory, CopyCopiesTheBytes) {
    const char source[6] = "hello";
    char destination[6] = "xxxxx";
    // Three bytes are copied and no terminator, so the destination keeps its last two x's and its
    // own terminator.
    CopyMemory(destination, source, 3);
    EXPECT_STREQ(destination, "helxx");
    CopyMemory(nullptr, nullptr, 0);
}

// Injects the free-heap figure, so that refusals do not depend on the machine.
class LargeArrayNew : public ::testing::Test {
protected:
    void TearDown() override { LMemoryClearFreeHeapSizeOverride(); }
};

TEST_F(LargeArrayNew, RefusesRequestsAboveHalfTheFreeHeap) {
    struct Case {
        int64_t freeHeap;
        uint64_t bytes;
        bool allocated;
    };
    // Requests of up to 1,000,000 bytes pass even when the heap figure is 0. Above that, half the
    // figure, rounded down, must reach the request: 2000001 / 2 = 1000000 is refused, and 2000002
    // / 2 = 1000001 passes. A figure of -1 or -4 read as unsigned is near 2^64, so it never
    // refuses.
    const Case cases[] = {
        {0, 1000000, true},         // up to 1,000,000 bytes the heap is not consulted
        {0, 1, true},
        {0, 1000001, false},
        {2000000, 1000001, false},  // half is 1,000,000: below the request
        {2000001, 1000001, false},  // half rounds down
        {2000002, 1000001, true},   // half equals the request
        {2000003, 1000001, true},
        {-1, 1000001, true},        // the failure figure never refuses
        {-1, 50000000, true},
        {-4, 50000000, true},       // any negative figure is huge when taken unsigned
        {100000000, 50000001, false},
        {100000000, 50000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("heap " + std::to_string(c.freeHeap) + ", " + std::to_string(c.bytes) + " bytes");
        // The override is set before each call because every case needs its own heap figure.
        LMemorySetFreeHeapSizeOverride(c.freeHeap);
        unsigned char* block = LMemoryLargeArrayNew(c.bytes);
        EXPECT_EQ(block != nullptr, c.allocated);
        // Writing the first byte and the last byte shows that the whole requested length can be
        // addressed.
        if (block != nullptr) {
            block[0] = 1;
            block[c.bytes - 1] = 2;
        }
        // Refused cases reach this call with null too, so the delete must accept null.
        LMemoryLargeArrayDelete(block);
    }
}

TEST_F(LargeArrayNew, TypedRequestsCountBytes) {
    struct Case {
        int64_t freeHeap;
        uint64_t count;
        bool allocated;
    };
    // The limit counts bytes, not elements. 250001 ints take 1,000,004 bytes; half of 2000006 is
    // 1000003, which is refused, and half of 2000008 is 1000004, which passes.
    const Case cases[] = {
        {0, 250000, true},          // 1,000,000 bytes of int
        {0, 250001, false},         // 1,000,004 bytes
        {2000006, 250001, false},
        {2000008, 250001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("heap " + std::to_string(c.freeHeap) + ", " + std::to_string(c.count) + " ints");
        LMemorySetFreeHeapSizeOverride(c.freeHeap);
        int* block = LMemoryLargeArrayNew<int>(c.count);
        EXPECT_EQ(block != nullptr, c.allocated);
        // The typed form is released with delete[] rather than LMemoryLargeArrayDelete.
        delete[] block;
    }
}

TEST_F(LargeArrayNew, OverflowingRequestsGiveNull) {
    // With -1 the heap never refuses, so a null here can only come from count times element size
    // overflowing 64 bits. For example, (UINT64_MAX / 4) doubles need about 2^65 bytes.
    LMemorySetFreeHeapSizeOverride(-1);
    EXPECT_EQ(LMemoryLargeArrayNew<double>(UINT64_MAX / 4), nullptr);
    EXPECT_EQ(LMemoryLargeArrayNew<int>(UINT64_MAX), nullptr);
}

TEST_F(LargeArrayNew, ElementsAreDefaultConstructedAndZeroGivesABlock) {
    Tracked::ResetCounts();
    // Tracked counts its constructions and destructions, and the test expects a
    // default-constructed element to hold -1.
    Tracked* block = LMemoryLargeArrayNew<Tracked>(5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Tracked::constructed, 5);
    EXPECT_EQ(block[4].value, -1);
    delete[] block;
    EXPECT_EQ(Tracked::Alive(), 0);

    // A zero-byte request still gives a non-null block, and that block must be released.
    unsigned char* empty = LMemoryLargeArrayNew(0);
    EXPECT_NE(empty, nullptr);
    LMemoryLargeArrayDelete(empty);
    LMemoryLargeArrayDelete(nullptr);
}

TEST_F(LargeArrayNew, RefusedRequestConstructsNothing) {
    LMemorySetFreeHeapSizeOverride(0);
    Tracked::ResetCounts();
    // The refusal has to happen before any element constructor runs, so the count stays 0.
    EXPECT_EQ(LMemoryLargeArrayNew<Tracked>(1000000), nullptr);
    EXPECT_EQ(Tracked::constructed, 0);
}

TEST(AlignedMemory, BlocksStartOnSixteenBytes) {
    // The sizes include lengths that are not multiples of 16, plus a page-sized block and a large
    // block.
    for (size_t size : {1u, 3u, 16u, 17u, 100u, 4096u, 100000u}) {
        SCOPED_TRACE(size);
        void* block = LMemoryAlignedNew(size, 16);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(IsAligned(block, 16));
        memset(block, 0xAB, size);
        LMemoryAlignedDelete(block);

        // The template form is paired with _aligned_free, while LMemoryAlignedNew is paired with
        // LMemoryAlignedDelete.
        void* direct = LAlignedMallocTemplate<16>(size);
        ASSERT_NE(direct, nullptr);
        EXPECT_TRUE(IsAligned(direct, 16));
        _aligned_free(direct);
    }
    // Both release calls are expected to accept null.
    _aligned_free(nullptr);
    LMemoryAlignedDelete(nullptr);
}

TEST(AlignedArray, ElementsStartOnTheBoundary) {
    // A default-constructed array holds no block and reports itself invalid.
    LAlignedArray<16, double> none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.get(), nullptr);

    // Even n = 0 gives a valid array with an aligned pointer.
    for (uint64_t n : {0u, 1u, 3u, 1024u}) {
        SCOPED_TRACE(n);
        LAlignedArray<16, double> values(n);
        EXPECT_TRUE(values.IsValid());
        EXPECT_TRUE(IsAligned(values.get(), 16));
        for (uint64_t i = 0; i < n; ++i) {
            values[i] = static_cast<double>(i);  // every element fits in the block
        }
        if (n > 0) {
            // Reading through a const reference exercises the const operator[].
            const LAlignedArray<16, double>& view = values;
            EXPECT_EQ(view[n - 1], static_cast<double>(n - 1));
        }
    }
}

TEST(AlignedArray, ResizingReplacesTheBlock) {
    LAlignedArray<16, uint64_t> table(4);
    table[3] = 42;
    // Only the new size and the alignment are checked afterwards; table[3] is overwritten by the
    // loop, not read back.
    table.SetArraySize(100);
    EXPECT_TRUE(IsAligned(table.get(), 16));
    for (uint64_t i = 0; i < 100; ++i) {
        table[i] = i;
    }
    EXPECT_EQ(table[99], 99u);

    // 33 floats on a 64-byte boundary; index 32 is the last element.
    LAlignedArray<64, float> wide(33);
    EXPECT_TRUE(IsAligned(wide.get(), 64));
    wide[32] = 1.0f;
}

}  // namespace
