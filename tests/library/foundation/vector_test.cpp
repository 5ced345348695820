/*
 * Checks LVector, an owning growable array with separate size and capacity, and LVectorRef, the
 * non-owning pointer-and-count view that an LVector binds to. The tests cover the constructors,
 * doubling on append, SetSize and SetArrayCapacity with their no-copy and large forms, and the
 * element constructions, assignments and destructions counted through Tracked. The large forms
 * consult a free-heap figure, which VectorLarge overrides and clears after each test.
 */
#include "library/foundation/vector.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "library/system/info/memory_sizes.h"
#include "tests/library/foundation/tracked_element.h"

namespace {

// Owning vectors can be neither copy-constructed nor copy-assigned, and they hold just a pointer
// and two 64-bit counts.
static_assert(!std::is_copy_constructible_v<LVector<int>>);
static_assert(!std::is_copy_assignable_v<LVector<int>>);
static_assert(sizeof(LVector<int>) == sizeof(int*) + 2 * sizeof(uint64_t));

// Fills the vector's elements in use with 0, 1, 2, ...
void FillCounting(LVector<int>& v) {
    for (uint64_t i = 0; i < v.GetSize(); ++i) {
        v[i] = static_cast<int>(i);
    }
}

// count is passed separately from the size, so callers choose how many leading elements must still
// hold 0, 1, 2, ...
bool HoldsCounting(const LVector<int>& v, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        if (v[i] != static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}

TEST(Vector, ConstructorsSetBlockSizeAndCapacity) {
    LVector<int> none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetSize(), 0u);
    EXPECT_EQ(none.GetCapacity(), 0u);

    LVector<int> counted(6);
    EXPECT_TRUE(counted.IsValid());
    EXPECT_EQ(counted.GetSize(), 6u);
    EXPECT_EQ(counted.GetCapacity(), 6u);

    // The (capacity, size) form gives 8 slots with 3 of them in use.
    LVector<int> split(8, 3);
    EXPECT_EQ(split.GetSize(), 3u);
    EXPECT_EQ(split.GetCapacity(), 8u);

    LVector<int> zero(0, 0);
    EXPECT_TRUE(zero.IsValid()) << "the (capacity, size) form makes a block also for 0";
    EXPECT_EQ(zero.GetCapacity(), 0u);
}

TEST(VectorRef, ViewsAPointerWithACountWithoutOwningIt) {
    LVectorRef<int> none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none.IsEmpty());

    Tracked::ResetCounts();
    {
        Tracked elements[3];
        {
            // A view over 2 of the 3 elements writes through to the array, and a copy of the view
            // shares the same pointer.
            LVectorRef<Tracked> view(elements, 2);
            EXPECT_EQ(view.get(), elements);
            EXPECT_EQ(view.GetSize(), 2u);
            view[1].value = 7;
            LVectorRef<Tracked> copy(view);
            EXPECT_EQ(copy.get(), elements);
            EXPECT_EQ(copy.GetSize(), 2u);
        }
        EXPECT_EQ(elements[1].value, 7);
        EXPECT_EQ(Tracked::destroyed, 0) << "a view destroys nothing";
    }

    LVector<int> owner(4);
    FillCounting(owner);
    // An owning vector binds to a view reference and exposes the same block.
    LVectorRef<int>& asView = owner;
    EXPECT_EQ(asView.get(), owner.get());
    EXPECT_EQ(asView[3], 3);
}

TEST(Vector, AppendingOneAtATimeDoublesTheCapacity) {
    LVector<int> v;
    std::vector<uint64_t> capacities;
    for (int i = 0; i < 17; ++i) {
        LAddToVector(v, i * 3);
        capacities.push_back(v.GetCapacity());
    }
    // Capacity starts at 1 and doubles only when an append finds the block full: the 3rd append
    // grows it from 2 to 4, the 5th from 4 to 8, the 9th from 8 to 16 and the 17th from 16 to 32.
    const std::vector<uint64_t> expected{1, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32};
    EXPECT_EQ(capacities, expected);
    ASSERT_EQ(v.GetSize(), 17u);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(v[i], i * 3);
    }
}

TEST(Vector, FiveAppendsLeaveSizeFiveAndCapacityEight) {
    LVector<std::string> v;
    for (const char* text : {"a", "b", "c", "d", "e"}) {
        LAddToVector(v, std::string(text));
    }
    EXPECT_EQ(v.GetSize(), 5u);
    EXPECT_EQ(v.GetCapacity(), 8u);
    EXPECT_EQ(v[0], "a");
    EXPECT_EQ(v[4], "e");
}

TEST(Vector, AppendingAnOwnElementWhileTheBlockMoves) {
    LVector<std::string> v;
    LAddToVector(v, std::string(64, 'x'));
    // Six appends take the size from 1 to 7, passing reallocations at sizes 1, 2 and 4, each while
    // the argument points into the old block. Every copy must still be the 64-character string.
    for (int i = 0; i < 6; ++i) {
        LAddToVector(v, v[0]);  // when full, the block moves under the argument
    }
    ASSERT_EQ(v.GetSize(), 7u);
    for (uint64_t i = 0; i < v.GetSize(); ++i) {
        EXPECT_EQ(v[i], std::string(64, 'x'));
    }
}

TEST(Vector, SetSizeGrowsToTheLargerOfTheRequestAndDouble) {
    struct Case {
        uint64_t capacity;
        uint64_t size;
        uint64_t newSize;
        uint64_t expectedCapacity;
    };
    // The new capacity is the larger of the requested size and double the old capacity: 4 → 5
    // gives max(5, 8) = 8, and 8 → 20 gives max(20, 16) = 20. A size that fits, or a lower one,
    // keeps the capacity.
    const Case cases[] = {
        {4, 4, 5, 8},
        {8, 8, 20, 20},
        {10, 10, 2, 10},  // lowering keeps the block
        {10, 2, 10, 10},  // raising within the capacity keeps it too
        {0, 0, 3, 3},
        {4, 4, 4, 4},
        {3, 1, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + "/" + std::to_string(c.size) + " -> " + std::to_string(c.newSize));
        LVector<int> v(c.capacity, c.size);
        FillCounting(v);
        v.SetSize(c.newSize);
        EXPECT_EQ(v.GetSize(), c.newSize);
        EXPECT_EQ(v.GetCapacity(), c.expectedCapacity);
        // Only elements up to the smaller of the old and new sizes are checked.
        EXPECT_TRUE(HoldsCounting(v, std::min(c.size, c.newSize))) << "the contents stay";
    }
}

TEST(Vector, LoweringAndRaisingTheSizeKeepsOldValues) {
    LVector<int> v(10);
    FillCounting(v);
    int* block = v.get();
    // Lowering and raising within the capacity neither moves the block nor resets the elements
    // past the lowered size.
    v.SetSize(2);
    v.SetSize(10);
    EXPECT_EQ(v.get(), block);
    EXPECT_EQ(v.GetCapacity(), 10u);
    EXPECT_TRUE(HoldsCounting(v, 10)) << "elements 2 to 9 hold their old values";
}

TEST(Vector, CapacityChangeKeepsWhatFits) {
    struct Case {
        uint64_t size;
        uint64_t newCapacity;
        uint64_t expectedSize;
    };
    // A smaller capacity cuts the size to fit (10 becomes 3), while a larger one keeps the size.
    const Case cases[] = {
        {10, 3, 3},
        {10, 10, 10},
        {4, 12, 4},
        {0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " -> capacity " + std::to_string(c.newCapacity));
        LVector<int> v(c.size);
        FillCounting(v);
        v.SetArrayCapacity(c.newCapacity);
        EXPECT_EQ(v.GetCapacity(), c.newCapacity);
        EXPECT_EQ(v.GetSize(), c.expectedSize);
        EXPECT_TRUE(HoldsCounting(v, c.expectedSize));
    }
}

TEST(Vector, CapacityZeroLeavesNoBlock) {
    LVector<int> v(5);
    // Capacity 0 frees the block and leaves the vector like a default one.
    v.SetArrayCapacity(0);
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(v.GetCapacity(), 0u);
    EXPECT_EQ(v.GetSize(), 0u);
}

TEST(Vector, UnchangedCapacityKeepsTheBlock) {
    LVector<int> v(4);
    int* block = v.get();
    v.SetArrayCapacity(4);
    EXPECT_EQ(v.get(), block);
}

TEST(Vector, CapacityChangeAssignsElementsAndReleasesTheOldBlock) {
    Tracked::ResetCounts();
    {
        LVector<Tracked> v(4, 3);
        for (int i = 0; i < 3; ++i) {
            v[i].value = i + 100;
        }
        const int constructed = Tracked::constructed;
        const int destroyed = Tracked::destroyed;
        const int assigned = Tracked::assigned;
        // Moving from capacity 4 to 6 default-constructs 6 new elements, assigns the 3 in use and
        // destroys the 4 old ones, so slot 3 holds a fresh default (-1).
        v.SetArrayCapacity(6);
        EXPECT_EQ(Tracked::constructed - constructed, 6);
        EXPECT_EQ(Tracked::assigned - assigned, 3) << "only the elements in use are carried over";
        EXPECT_EQ(Tracked::destroyed - destroyed, 4);
        EXPECT_EQ(v[2].value, 102);
        EXPECT_EQ(v[3].value, -1);
    }
    EXPECT_EQ(Tracked::Alive(), 0);
}

TEST(Vector, NoCopyFormsCarryNothingOverWhenTheBlockChanges) {
    LVector<int> v(4);
    FillCounting(v);
    int* block = v.get();

    v.SetArrayCapacityNoCopy(4);
    EXPECT_EQ(v.get(), block) << "an unchanged capacity changes nothing";
    EXPECT_EQ(v.GetSize(), 4u);
    EXPECT_TRUE(HoldsCounting(v, 4));

    v.SetSizeNoCopy(2);
    v.SetSizeNoCopy(4);
    EXPECT_TRUE(HoldsCounting(v, 4)) << "within the capacity the contents are left alone";

    // A real capacity change through the no-copy form drops the contents, leaving size 0 in a
    // 6-slot block.
    v.SetArrayCapacityNoCopy(6);
    EXPECT_EQ(v.GetSize(), 0u);
    EXPECT_EQ(v.GetCapacity(), 6u);
}

TEST(Vector, NoCopyGrowthGivesFreshElements) {
    LVector<Tracked> v(2);
    v[0].value = 1;
    v[1].value = 2;
    // Growing past the capacity without copying gives exactly the requested capacity, with all 5
    // elements freshly default, even the 2 that held values.
    v.SetSizeNoCopy(5);
    EXPECT_EQ(v.GetSize(), 5u);
    EXPECT_EQ(v.GetCapacity(), 5u);
    for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(v[i].value, -1);
    }
}

class VectorLarge : public ::testing::Test {
protected:
    // Clears the free-heap override after each test so the figure never carries into other tests.
    void TearDown() override { LMemoryClearFreeHeapSizeOverride(); }
};

TEST_F(VectorLarge, RefusedGrowthEmptiesTheVector) {
    LVector<int> v(3);
    FillCounting(v);
    // 400,000 ints (1,600,000 bytes) exceed the 1,000,000 reported free, so growth is refused and
    // the vector is emptied rather than kept at 3.
    LMemorySetFreeHeapSizeOverride(1000000);
    v.SetSizeLarge(400000);  // 1,600,000 bytes
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(v.GetCapacity(), 0u);
    EXPECT_EQ(v.GetSize(), 0u);
}

TEST_F(VectorLarge, AllowedGrowthKeepsTheContents) {
    LVector<int> v(3);
    FillCounting(v);
    LMemorySetFreeHeapSizeOverride(-1);  // an unreadable figure never refuses
    v.SetSizeLarge(400000);
    EXPECT_EQ(v.GetSize(), 400000u);
    EXPECT_EQ(v.GetCapacity(), 400000u);
    EXPECT_TRUE(HoldsCounting(v, 3));
    // Writing the last element shows that the block really spans 400,000 ints.
    v[399999] = 1;
}

TEST_F(VectorLarge, CapacityFormsWithinAndBeyondTheLimit) {
    LMemorySetFreeHeapSizeOverride(0);
    LVector<int> v(2);
    FillCounting(v);
    v.SetArrayCapacityLarge(100);  // 400 bytes never ask for the free heap
    EXPECT_EQ(v.GetCapacity(), 100u);
    EXPECT_TRUE(HoldsCounting(v, 2));

    // 1,000,000 ints against a reported free heap of 0 is refused, which empties the vector and
    // drops the 2 values too.
    v.SetArrayCapacityLarge(1000000);
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(v.GetCapacity(), 0u);
    EXPECT_EQ(v.GetSize(), 0u);

    LVector<int> w(2);
    // Capacity 0 in the large form also leaves no block.
    w.SetArrayCapacityLarge(0);
    EXPECT_FALSE(w.IsValid());
    EXPECT_EQ(w.GetSize(), 0u);
}

TEST_F(VectorLarge, SmallGrowthNeverAsks) {
    LMemorySetFreeHeapSizeOverride(0);
    LVector<int> v;
    // With 0 reported free, a 40-byte growth still succeeds, and the capacity is exactly the
    // request rather than doubled.
    v.SetSizeLarge(10);
    EXPECT_EQ(v.GetSize(), 10u);
    EXPECT_EQ(v.GetCapacity(), 10u);
}

}  // namespace
