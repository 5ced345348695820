// The owner of any releasable platform reference.

#include "library/system/cf/mac_safe_release.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::cf;

TEST(MacSafeRelease, AdoptsReleasesAndReassigns) {
    CFDataRef first = Data::Create("ab", 2);
    CFDataRef second = Data::Create("cd", 2);
    CFRetain(first);
    CFRetain(second);
    {
        LMacSafeRelease<CFDataRef> holder(first);
        EXPECT_TRUE(holder.IsValid());
        EXPECT_EQ(holder.Get(), first);
        EXPECT_EQ(GetRetainCount(first), 2);
        holder = second;
        EXPECT_EQ(GetRetainCount(first), 1);
        EXPECT_EQ(holder.Get(), second);
        // Handing over another reference of the same object keeps one.
        holder = CFRetain(second);
        EXPECT_EQ(GetRetainCount(second), 2);
    }
    EXPECT_EQ(GetRetainCount(second), 1);
    LMacSafeRelease<CFDataRef> empty;
    EXPECT_FALSE(empty.IsValid());
    empty.Release();
    CFRelease(first);
    CFRelease(second);
}

}  // namespace
