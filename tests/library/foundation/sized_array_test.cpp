/*
 * Tests LSizedArrayRef, LSizedArray and the two array iterators through what can be observed: the
 * block pointer, the size, validity, and the construction and destruction counts kept by Tracked.
 * The Tracked counters are shared between tests, so every test that reads them calls
 * Tracked::ResetCounts first. LSizedArray keeps its size apart from its block, and the tests check
 * separately what constructors, capacity changes, SetSize, reset and Assign do to each.
 * SizedArrayLarge sets a free-heap override before large capacity requests and clears it in
 * TearDown.
 */
#include "library/foundation/sized_array.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "library/system/info/memory_sizes.h"
#include "tests/library/foundation/tracked_element.h"

namespace {

// The array owns its block, so copying is rejected at compile time and Assign is the way to hand a
// block over.
static_assert(!std::is_copy_constructible_v<LSizedArray<int>>);
static_assert(!std::is_copy_assignable_v<LSizedArray<int>>);
// The layout is exactly one pointer plus a 64-bit size, with no separate capacity field.
static_assert(sizeof(LSizedArray<int>) == sizeof(int*) + sizeof(uint64_t));

TEST(SizedArrayRef, ViewsAPointerWithACount) {
    const LSizedArrayRef<int> none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none.GetSize(), 0u);
    EXPECT_TRUE(none.IsEmpty());

    int values[4] = {1, 2, 3, 4};
    LSizedArrayRef<int> view(values, 4);
    const LSizedArrayRef<int> copy(view);
    EXPECT_EQ(copy.get(), values);
    EXPECT_EQ(copy.GetSize(), 4u);
    EXPECT_FALSE(copy.IsEmpty());
}

// IsEmpty looks only at the count: a real pointer with count 0 is empty, and a null pointer with
// count 3 is not.
TEST(SizedArrayRef, EmptinessIsTheCountAlone) {
    int value = 1;
    EXPECT_TRUE(LSizedArrayRef<int>(&value, 0).IsEmpty());
    EXPECT_FALSE(LSizedArrayRef<int>(nullptr, 3).IsEmpty());
}

TEST(SizedArray, ConstructorsSetBlockAndSize) {
    Tracked::ResetCounts();
    {
        LSizedArray<Tracked> none;
        EXPECT_FALSE(none.IsValid());
        EXPECT_EQ(none.GetSize(), 0u);

        LSizedArray<Tracked> counted(3);
        EXPECT_TRUE(counted.IsValid());
        EXPECT_EQ(counted.GetSize(), 3u);
        EXPECT_EQ(Tracked::constructed, 3);

        // Capacity 5 with size 2 constructs all five elements, so the running total goes from 3 to
        // 3 + 5 = 8.
        LSizedArray<Tracked> split(5, 2);
        EXPECT_EQ(split.GetSize(), 2u);
        EXPECT_EQ(Tracked::constructed, 8) << "the block holds the capacity";
    }
    // Leaving the scope destroys all 8 elements, so constructions and destructions balance.
    EXPECT_EQ(Tracked::Alive(), 0);
}

TEST(SizedArray, CapacityChangeDiscardsContentsAndKeepsTheSize) {
    Tracked::ResetCounts();
    LSizedArray<Tracked> array(5);
    array[0].value = 42;
    // Raising the capacity from 5 to 10 builds a fresh block of 10 default elements, so the 42 is
    // lost while GetSize still reports 5.
    array.SetArrayCapacity(10);
    EXPECT_EQ(array.GetSize(), 5u);
    EXPECT_EQ(array[0].value, -1) << "the old contents are gone";
    EXPECT_EQ(Tracked::Alive(), 10);

    // Capacity 0 still yields a non-null block, and the size of 5 is left as it was.
    array.SetArrayCapacity(0);
    EXPECT_TRUE(array.IsValid()) << "a block is made also for 0 elements";
    EXPECT_EQ(array.GetSize(), 5u);
}

TEST(SizedArray, SetSizeOnlyCounts) {
    Tracked::ResetCounts();
    LSizedArray<Tracked> array(8, 0);
    Tracked* block = array.get();
    const int constructed = Tracked::constructed;
    // SetSize only rewrites the count, whether the new value is higher or lower, so the block
    // pointer and the Tracked counters stay unchanged.
    for (uint64_t size : {8u, 2u, 0u, 5u}) {
        array.SetSize(size);
        EXPECT_EQ(array.GetSize(), size);
    }
    EXPECT_EQ(array.get(), block);
    EXPECT_EQ(Tracked::constructed, constructed);
    EXPECT_EQ(Tracked::destroyed, 0);
}

TEST(SizedArray, ResetReleasesAndEmpties) {
    Tracked::ResetCounts();
    LSizedArray<Tracked> array(4);
    array.reset();
    EXPECT_FALSE(array.IsValid());
    EXPECT_EQ(array.GetSize(), 0u);
    EXPECT_EQ(Tracked::Alive(), 0);
}

TEST(SizedArray, AssignMovesTheBlockAndEmptiesTheSource) {
    Tracked::ResetCounts();
    LSizedArray<Tracked> source(3);
    source[1].value = 11;
    Tracked* block = source.get();
    LSizedArray<Tracked> target(2);

    // Assign takes the source's block pointer instead of copying elements: the target's old 2
    // elements are destroyed, the source ends null with size 0, and 3 elements stay alive.
    target.Assign(source);
    EXPECT_EQ(target.get(), block);
    EXPECT_EQ(target.GetSize(), 3u);
    EXPECT_EQ(target[1].value, 11);
    EXPECT_EQ(source.get(), nullptr);
    EXPECT_EQ(source.GetSize(), 0u);
    EXPECT_EQ(Tracked::destroyed, 2) << "the target's old block is released";
    EXPECT_EQ(Tracked::Alive(), 3);
}

TEST(SizedArray, AssignToItselfChangesNothing) {
    Tracked::ResetCounts();
    LSizedArray<Tracked> array(3);
    array[2].value = 9;
    Tracked* block = array.get();

    // Self-assignment keeps the same block and its contents, and no element is destroyed.
    array.Assign(array);
    EXPECT_EQ(array.get(), block);
    EXPECT_EQ(array.GetSize(), 3u);
    EXPECT_EQ(array[2].value, 9);
    EXPECT_EQ(Tracked::Alive(), 3);
}

class SizedArrayLarge : public ::testing::Test {
protected:
    // Clears the free-heap override after each test so that it cannot affect later tests.
    void TearDown() override { LMemoryClearFreeHeapSizeOverride(); }
};

TEST_F(SizedArrayLarge, RefusalLeavesANullPointerAndTheSize) {
    LSizedArray<unsigned char> array(16);
    // With the free heap reported as 1000 bytes, a 2,000,000-byte capacity is refused: the block
    // becomes null while the size stays 16.
    LMemorySetFreeHeapSizeOverride(1000);
    array.SetArrayCapacityLarge(2000000);
    EXPECT_FALSE(array.IsValid());
    EXPECT_EQ(array.GetSize(), 16u);

    array.SetArrayCapacityLarge(100);  // small requests never ask
    EXPECT_TRUE(array.IsValid());
    EXPECT_EQ(array.GetSize(), 16u);
}

TEST(SizedArrayIterator, WalksEveryElementInOrder) {
    LSizedArray<int> array(4);
    for (int i = 0; i < 4; ++i) {
        array[i] = i * 10;
    }
    std::vector<int> seen;
    // The mutable iterator writes through *it, so each element ends 1 higher: 30 becomes 31.
    for (LSizedArrayIterator<int> it(array); it.IsValid(); it.Next()) {
        seen.push_back(*it);
        *it += 1;
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(array[3], 31);

    std::vector<int> again;
    LSizedArrayConstIterator<int> it(array);
    // Next returns whether a further element exists, so a do/while loop stops after the last
    // element once IsValid has been checked first.
    if (it.IsValid()) {
        do {
            again.push_back(*it);
        } while (it.Next());
    }
    EXPECT_EQ(again, (std::vector<int>{1, 11, 21, 31}));
    static_assert(std::is_same_v<decltype(it.get()), const int*>);
}

TEST(SizedArrayIterator, EmptyArrayIsNotValidAndTheLastNextIsFalse) {
    LSizedArray<int> empty;
    EXPECT_FALSE(LSizedArrayIterator<int>(empty).IsValid());
    // Capacity 4 with size 0 is not valid to iterate, because the iterator goes by size and not by
    // block.
    LSizedArray<int> none(4, 0);
    EXPECT_FALSE(LSizedArrayConstIterator<int>(none).IsValid());

    LSizedArray<int> two(2);
    LSizedArrayIterator<int> it(two);
    EXPECT_TRUE(it.IsValid());
    EXPECT_TRUE(it.Next());
    EXPECT_FALSE(it.Next()) << "Next on the last element";
    EXPECT_FALSE(it.IsValid());
}

TEST(SizedArrayIterator, SeesTheArraysCurrentSize) {
    LSizedArray<int> array(4, 1);
    LSizedArrayIterator<int> it(array);
    // With size 1, Next steps past the only element and returns false; raising the size to 3 then
    // makes index 1 valid again, since the size is read on each check.
    EXPECT_FALSE(it.Next());
    array.SetSize(3);
    EXPECT_TRUE(it.IsValid()) << "the iterator refers to the array, not to a copy of its size";
}

TEST(SizedArrayIterator, ArrowReachesMembers) {
    struct Point {
        int x;
        int y;
    };
    LSizedArray<Point> points(2);
    points[0] = {1, 2};
    points[1] = {3, 4};
    LSizedArrayIterator<Point> it(points);
    it.Next();
    EXPECT_EQ(it->x, 3);
    // After one Next, get points at element 1, so the arrow reads the second Point's x.
    EXPECT_EQ(it.get(), points.get() + 1);
}

}  // namespace
