/*
 * Tests the owning array LArray and its non-owning view LArrayRef, and counts element lifetimes
 * through Tracked. Each resize replaces the whole block, so the tests check three things: old
 * elements are destroyed, new ones are default-constructed, and nothing outlives the array. The
 * large-request tests force the free heap size through an override, and the fixture's TearDown
 * clears it so no later test sees the forced value.
 */
#include "library/foundation/array.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "library/system/info/memory_sizes.h"
#include "tests/library/foundation/tracked_element.h"

namespace {

static_assert(!std::is_copy_constructible_v<LArray<int>>);
static_assert(!std::is_copy_assignable_v<LArray<int>>);
static_assert(std::is_copy_constructible_v<LArrayRef<int>>);
// The array is the size of one pointer, so it keeps no length or capacity beside its block.
static_assert(sizeof(LArray<int>) == sizeof(int*), "an array is a single pointer");

TEST(ArrayRef, ViewsAPointerWithoutOwningIt) {
    LArrayRef<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.get(), nullptr);

    int values[3] = {1, 2, 3};
    LArrayRef<int> view(values);
    EXPECT_TRUE(view.IsValid());
    EXPECT_EQ(view.get(), values);
    view[1] = 20;
    EXPECT_EQ(values[1], 20);

    const LArrayRef<int> copy(view);
    EXPECT_EQ(copy.get(), values);
    EXPECT_EQ(copy[2], 3);
    // A const view hands out only const pointers, even though the view it was copied from can
    // write.
    static_assert(std::is_same_v<decltype(copy.get()), const int*>);
}

TEST(ArrayRef, AnOwningArrayPassesAsItsView) {
    LArray<int> owner(4);
    owner[0] = 7;
    LArrayRef<int> view = owner;
    EXPECT_EQ(view.get(), owner.get());
    view[0] = 8;
    EXPECT_EQ(owner[0], 8);
}

TEST(Array, BlocksAreMadeAlsoForZeroElements) {
    LArray<int> none;
    EXPECT_FALSE(none.IsValid());

    // An explicit count of zero still yields a block, unlike the default constructor.
    LArray<int> zero(0);
    EXPECT_TRUE(zero.IsValid());

    LArray<int> resized;
    resized.SetArraySize(0);
    EXPECT_TRUE(resized.IsValid());
    resized.SetArrayCapacity(0);
    EXPECT_TRUE(resized.IsValid());
}

TEST(Array, ElementsLiveAsLongAsTheirBlock) {
    Tracked::ResetCounts();
    {
        LArray<Tracked> array(3);
        EXPECT_EQ(Tracked::constructed, 3);
        EXPECT_EQ(array[2].value, -1) << "elements are default-constructed";
        array[0].value = 5;

        array.SetArraySize(2);  // the old block goes, a new one comes
        EXPECT_EQ(Tracked::destroyed, 3);
        EXPECT_EQ(Tracked::Alive(), 2);
        // After shrinking from 3 to 2, the 5 written to element 0 is gone, because the new block
        // holds fresh defaults of -1.
        EXPECT_EQ(array[0].value, -1) << "the contents are discarded";

        array.SetArrayCapacity(4);
        EXPECT_EQ(Tracked::Alive(), 4);

        array.reset();
        EXPECT_FALSE(array.IsValid());
        EXPECT_EQ(Tracked::Alive(), 0);

        array.SetArraySize(1);
    }
    EXPECT_EQ(Tracked::Alive(), 0) << "the destructor releases the block";
}

TEST(Array, ClassElementsAreUsable) {
    LArray<std::string> names(2);
    names[0] = "first";
    names[1] = std::string(100, 'x');
    EXPECT_EQ(names[0], "first");
    EXPECT_EQ(names[1].size(), 100u);
}

class ArrayLarge : public ::testing::Test {
protected:
    void TearDown() override { LMemoryClearFreeHeapSizeOverride(); }
};

TEST_F(ArrayLarge, RefusedRequestLeavesANullPointer) {
    LArray<unsigned char> array(10);
    LMemorySetFreeHeapSizeOverride(2000000);
    // The refusal at 2,000,000 and the success at 2,000,002 bracket twice the request: 2 ×
    // 1,000,001 = 2,000,002.
    array.SetArrayCapacityLarge(1000001);
    EXPECT_FALSE(array.IsValid());

    LMemorySetFreeHeapSizeOverride(2000002);
    array.SetArrayCapacityLarge(1000001);
    EXPECT_TRUE(array.IsValid());
    array[1000000] = 1;
}

TEST_F(ArrayLarge, ReleasesTheOldBlockEvenWhenRefused) {
    Tracked::ResetCounts();
    LArray<Tracked> array(3);
    LMemorySetFreeHeapSizeOverride(0);
    array.SetArrayCapacityLarge(1000000);  // far more than 1,000,000 bytes
    EXPECT_FALSE(array.IsValid());
    // A refused request still destroys all 3 old elements instead of keeping them.
    EXPECT_EQ(Tracked::Alive(), 0);
}

}  // namespace
