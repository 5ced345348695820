/*
 * Checks sysinfo's user queries against the system calls they mirror. IsEffectiveRoot is compared
 * with geteuid, and ProcessGroupNames with getgroups, where each id is named through getgrgid, ids
 * without a group entry are dropped and getgroups' order is kept.
 */
#include "platform/sysinfo/user_info.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(UserInfo, RootIsTheEffectiveUser) {
    EXPECT_EQ(sysinfo::IsEffectiveRoot(), geteuid() == 0);
}

TEST(UserInfo, GroupNamesOfTheProcess) {
    // getgroups with a count of 0 only returns how many groups there are; the second call fills
    // the vector.
    std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)));
    ASSERT_EQ(getgroups(static_cast<int>(groups.size()), groups.data()), static_cast<int>(groups.size()));
    std::vector<std::string> expected;
    for (gid_t id : groups) {
        if (const group* entry = getgrgid(id)) expected.emplace_back(entry->gr_name);
    }
    EXPECT_EQ(sysinfo::ProcessGroupNames(), expected);
}

}  // namespace
