/*
 * Checks the memory-size functions: live figures for physical, virtual and free memory, the
 * free-heap arithmetic of LMemoryComputeFreeHeapSize, a settable override of the free-heap figure,
 * the total heap under a data-size limit, and the figures meant for other systems, which report
 * zero here. The data-limit case forks so the lowered limit stays in the child.
 */
#include "library/system/info/memory_sizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(MemorySizes, TheSystemAnswersEveryQuestion) {
    const uint64_t physical = LMemoryGetPhysicalMemorySize();
    EXPECT_GT(physical, 0u);
    EXPECT_GT(LMemoryGetAvailableVirtualMemorySize(), 0u);
    const uint64_t free = LMemoryGetLargestFreeRegionSize();
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, physical);
    EXPECT_GT(LMemoryGetApplicationVirtualMemoryUsage(), 0u);
}

TEST(MemorySizes, VirtualSizeGrowsWithAMapping) {
    const uint64_t before = LMemoryGetApplicationVirtualMemoryUsage();
    // Only half of the 64 MiB allocation has to show up in the usage.
    std::vector<char> block(64 * 1024 * 1024);
    block[0] = 1;
    const uint64_t after = LMemoryGetApplicationVirtualMemoryUsage();
    EXPECT_GE(after, before + 32 * 1024 * 1024);
}

TEST(FreeHeap, ArithmeticOfLimitUsageAndAvailableMemory) {
    struct Case {
        const char* name;
        bool unlimited;
        uint64_t limit;
        uint64_t used;
        uint64_t available;
        int64_t expected;
    };
    const uint64_t GiB = 1ull << 30;
    // Without a limit the answer is the available memory; otherwise it is the smaller of the room
    // left under the limit, floored at zero, and the available memory, capped at INT64_MAX. For
    // example a 4 GiB limit less 3 GiB used leaves 1 GiB, below the 8 GiB available, so 1 GiB.
    const Case cases[] = {
        {"unlimited gives the available memory", true, 0, 5 * GiB, 3 * GiB, int64_t(3 * GiB)},
        {"unlimited ignores the usage", true, UINT64_MAX, UINT64_MAX, 7, 7},
        {"room below the available memory", false, 4 * GiB, 3 * GiB, 8 * GiB, int64_t(GiB)},
        {"available memory below the room", false, 16 * GiB, GiB, 2 * GiB, int64_t(2 * GiB)},
        {"a used-up limit leaves nothing", false, GiB, 2 * GiB, 8 * GiB, 0},
        {"limit exactly used", false, GiB, GiB, 8 * GiB, 0},
        {"figures beyond the signed range are capped", false, UINT64_MAX - 1, 0, UINT64_MAX, INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LMemoryComputeFreeHeapSize(c.unlimited, c.limit, c.used, c.available), c.expected);
    }
}

TEST(FreeHeap, LiveFigureFollowsTheDataLimit) {
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_DATA, &limit), 0);
    const int64_t freeHeap = LMemoryGetFreeHeapSize();
    EXPECT_GE(freeHeap, 0);
    // With no data limit only positivity is checked; with one, the figure may not exceed the soft
    // limit.
    if (limit.rlim_cur == RLIM_INFINITY) {
        EXPECT_GT(freeHeap, 0) << "with no limit the figure is the available memory";
    } else {
        EXPECT_LE(static_cast<uint64_t>(freeHeap), limit.rlim_cur);
    }
}

TEST(FreeHeap, OverrideReplacesTheLiveFigureUntilCleared) {
    // Each figure, even -1 and INT64_MAX, comes back unchanged while the override is set.
    for (int64_t figure : {int64_t(-1), int64_t(0), int64_t(12345), INT64_MAX}) {
        SCOPED_TRACE(figure);
        LMemorySetFreeHeapSizeOverride(figure);
        EXPECT_EQ(LMemoryGetFreeHeapSize(), figure);
    }
    LMemoryClearFreeHeapSizeOverride();
    EXPECT_GE(LMemoryGetFreeHeapSize(), 0);
    // INT64_MAX, the last override, must no longer appear once cleared.
    EXPECT_NE(LMemoryGetFreeHeapSize(), INT64_MAX);
}

}  // namespace

TEST(MemorySizesTotals, TotalAndHeapSizes) {
    const uint64_t total = LMemoryGetTotalVirtualMemorySize();
    EXPECT_GT(total, 0u);
    EXPECT_LE(total, LMemoryGetPhysicalMemorySize()) << "free, active, inactive and unevictable lie within it";
    const int64_t heap = LMemoryGetTotalHeapSize();
    EXPECT_GT(heap, 0);
    // Read afresh, the total moves with the machine's use; the installed
    // memory bounds both.
    EXPECT_LE(uint64_t(heap), LMemoryGetPhysicalMemorySize());

    // Under a data-size limit the heap is the limit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A 64 MiB soft limit; the child exits 2 if it cannot be set, which also fails the check.
        const rlimit limit{64u << 20, RLIM_INFINITY};
        if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(2);
        _exit(LMemoryGetTotalHeapSize() == int64_t(64u << 20) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(MemorySizesTotals, FiguresOfOtherSystemsReportNothing) {
    // The figures for other systems read zero, and the 7s show each out-parameter is overwritten
    // with zero.
    EXPECT_EQ(LMemoryGetPhysicalMemoryLoad(), 0u);
    unsigned int load = 7;
    uint64_t total = 7;
    uint64_t used = 7;
    EXPECT_EQ(LMemoryGetPageFileUsage(load, total, used), 0);
    EXPECT_EQ(load + total + used, 0u);
    load = 7;
    total = 7;
    EXPECT_EQ(LMemoryGetPageFileUsage(load, total), 0);
    EXPECT_EQ(load + total, 0u);
    EXPECT_EQ(LMemoryGetAvailableVirtualMemoryBytes(), 0u);
    LMemoryLockLower2GB();
    LMemoryLockLower2GBOnStartup(true);
    // Asking to lock the lower 2 GB at startup leaves the query false.
    EXPECT_FALSE(LMemoryIsLock2GBStartup());
}
