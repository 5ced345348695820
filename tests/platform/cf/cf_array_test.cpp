/*
 * Checks Array, a container of Object references. The mutable form must append, insert, replace
 * and remove by index, and retain each stored element once per slot. It must also refuse null
 * values and out-of-range indexes. An immutable array, whether made from values or copied, must
 * refuse changes, while a mutable copy changes without touching its source.
 */
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_string.h"

#include <gtest/gtest.h>

namespace platform::cf {
namespace {

// Gives -1 when the slot is empty or not a Number, so a bad slot shows up as a wrong value rather
// than a crash.
int32_t IntAt(const Array* array, size_t index)
{
    int32_t value = -1;
    const Number* number = As<Number>(array->Get(index));
    if (number != nullptr)
        number->GetInt32(value);
    return value;
}

TEST(Array, MutableArrayAppendsInsertsSetsAndRemoves)
{
    OwnedRef<Array> array(Array::CreateMutable());
    for (int32_t i = 0; i < 3; ++i) {
        OwnedRef<const Number> n(Number::CreateInt32(i));
        EXPECT_TRUE(array->Append(n.get()));
    }
    OwnedRef<const Number> nine(Number::CreateInt32(9));
    // Trace: [0,1,2] becomes [0,9,1,2] after this insert, [0,9,1,9] after the set at index 3, and
    // [9,1,9] after removing index 0.
    EXPECT_TRUE(array->Insert(1, nine.get()));
    EXPECT_TRUE(array->Set(3, nine.get()));
    EXPECT_TRUE(array->Remove(0));
    ASSERT_EQ(array->Count(), 3u);
    EXPECT_EQ(IntAt(array.get(), 0), 9);
    EXPECT_EQ(IntAt(array.get(), 1), 1);
    EXPECT_EQ(IntAt(array.get(), 2), 9);
    // Nine fills two slots, each holding one reference, plus the test's own reference.
    EXPECT_EQ(GetRetainCount(nine.get()), 3);
    EXPECT_TRUE(array->RemoveAll());
    EXPECT_EQ(array->Count(), 0u);
    EXPECT_EQ(GetRetainCount(nine.get()), 1);
}

TEST(Array, RefusesBadChangesAndOutOfRangeReads)
{
    OwnedRef<Array> array(Array::CreateMutable());
    OwnedRef<const Number> n(Number::CreateInt32(1));
    EXPECT_FALSE(array->Append(nullptr));
    // Index 1 is past the Count of 0, so the insert is refused.
    EXPECT_FALSE(array->Insert(1, n.get()));
    EXPECT_FALSE(array->Set(0, n.get()));
    EXPECT_FALSE(array->Remove(0));
    EXPECT_EQ(array->Get(0), nullptr);
}

TEST(Array, ImmutableCopiesRefuseChangesAndMutableCopiesAreIndependent)
{
    OwnedRef<const Number> n(Number::CreateInt32(1));
    ObjectRef values[] = {n.get(), nullptr, n.get()};
    OwnedRef<const Array> fixed(Array::Create(values, 3));
    // Array::Create skips null entries, so three inputs give two elements.
    EXPECT_EQ(fixed->Count(), 2u); // the null is left out
    EXPECT_FALSE(fixed->IsMutable());
    EXPECT_FALSE(const_cast<Array*>(fixed.get())->Append(n.get()));
    EXPECT_FALSE(const_cast<Array*>(fixed.get())->RemoveAll());

    OwnedRef<Array> copy(Array::CreateMutableCopy(fixed.get()));
    EXPECT_TRUE(copy->Remove(0));
    // Removing from the mutable copy leaves the fixed source with both of its elements.
    EXPECT_EQ(fixed->Count(), 2u);
    EXPECT_EQ(copy->Count(), 1u);

    OwnedRef<const Array> again(Array::CreateCopy(copy.get()));
    EXPECT_FALSE(again->IsMutable());
    EXPECT_TRUE(Equal(again.get(), copy.get()));
}

} // namespace
} // namespace platform::cf
