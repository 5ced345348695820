/*
 * Checks the process-table snapshot and the name lookups built on it, comparing with the kernel's
 * command name for this process as read from /proc/self/comm.
 */
#include "library/system/process/process_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>

namespace {

// The kernel keeps at most 15 characters of the name; getline drops the trailing newline.
std::string OwnCommand() {
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

TEST(ProcessList, ListsEveryProcessWithItsCommandName) {
    LBSDProcessRecord* list = nullptr;
    // The caller owns the returned array and frees it with delete[].
    const size_t count = LGetBSDProcessList(list);
    ASSERT_GT(count, 0u);
    ASSERT_NE(list, nullptr);
    bool foundSelf = false;
    for (size_t i = 0; i < count; ++i) {
        if (list[i].pid != getpid()) continue;
        foundSelf = true;
        EXPECT_EQ(std::string(list[i].command), OwnCommand());
    }
    delete[] list;
    EXPECT_TRUE(foundSelf);
}

TEST(ProcessList, FindsAProcessByItsNameIgnoringCase) {
    std::string upper = OwnCommand();
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    // The upper-cased name checks that matching ignores case; a twin process of the same name may
    // be found, so names are compared rather than pids.
    const int32_t pid = LGetBSDProcessUid(upper.c_str());
    ASSERT_GT(pid, 0);
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    EXPECT_EQ(name, OwnCommand()) << "some process of this name, this one or a twin";
    EXPECT_EQ(LGetBSDProcessUid("no-such-process-name"), -1);
}

TEST(ProcessList, TheFoundIdIsKeptOnceFound) {
    // gGuiUid caches a found id; it is reset before and after so other tests start uncached.
    gGuiUid = -1;
    EXPECT_EQ(LGetProcessUid("no-such-process-name"), -1);
    EXPECT_EQ(gGuiUid.load(), -1) << "not found: the next call searches again";
    const int32_t found = LGetProcessUid(OwnCommand().c_str());
    EXPECT_GT(found, 0);
    EXPECT_EQ(LGetProcessUid("no-such-process-name"), found) << "kept";
    gGuiUid = -1;
}

}  // namespace
