// Arrays of platform references, typed by their elements.

#include "library/system/cf/cf_array.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::cf;

// Checks LCFArray, which adopts an array reference, reports its count and hands out an item only
// when it has the element type, giving null otherwise. The untyped LCFArray<> returns any item,
// and Release leaves an invalid holder that counts zero.
TEST(CFArray, ItemsOfTheElementType) {
    OwnedRef<const String> a(String::CreateWithCString("a"));
    OwnedRef<const Number> one(Number::CreateInt32(1));
    OwnedRef<const String> b(String::CreateWithCString("b"));
    const ObjectRef values[] = {a.get(), one.get(), b.get()};

    LCFArray<CFStringRef> strings(Array::Create(values, 3));
    ASSERT_TRUE(strings.IsValid());
    EXPECT_EQ(strings.GetCount(), 3u);
    EXPECT_STREQ(strings.GetItem(0)->CString(), "a");
    // An element of another type is no string.
    EXPECT_EQ(strings.GetItem(1), nullptr);
    EXPECT_STREQ(strings.GetItem(2)->CString(), "b");

    LCFArray<> any(Array::Create(values, 3));
    EXPECT_EQ(any.GetItem(1), one.get());
    any.Release();
    EXPECT_FALSE(any.IsValid());
    EXPECT_EQ(any.GetCount(), 0u);
}

TEST(CFArray, AdoptsAndReleasesOnce) {
    CFArrayRef array = Array::Create(nullptr, 0);
    // The extra retain keeps the array alive past the holder, so the counts show that the holder
    // adopts without retaining and releases exactly once.
    CFRetain(array);
    {
        LCFArray<CFStringRef> holder(array);
        EXPECT_EQ(GetRetainCount(array), 2);
        EXPECT_EQ(holder.GetCount(), 0u);
    }
    EXPECT_EQ(GetRetainCount(array), 1);
    CFRelease(array);
}

}  // namespace
