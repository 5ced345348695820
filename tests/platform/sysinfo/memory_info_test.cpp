/*
 * Tests the parsers behind sysinfo's memory figures on fixed /proc/meminfo and /proc/<pid>/statm
 * text, then the live readers on this machine. ParseMemInfo turns kB figures into bytes; it fails
 * when MemTotal or MemFree is absent, or when MemTotal is damaged, in an unknown unit or too
 * large. ParseStatm multiplies page counts by the page size the caller passes. ReadSmallFile is
 * checked for clearing its output on failure and leaving errno set.
 */
#include "platform/sysinfo/memory_info.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

const char* const kMemInfo =
    "MemTotal:       16318480 kB\n"
    "MemFree:         1234567 kB\n"
    "MemAvailable:    9876543 kB\n"
    "Buffers:          345678 kB\n"
    "Cached:          7654321 kB\n"
    "Active:          5000000 kB\n"
    "Inactive:        4000000 kB\n"
    "Active(anon):    1000000 kB\n"
    "Inactive(anon):   200000 kB\n"
    "Unevictable:        3000 kB\n"
    "HugePages_Total:       0\n"
    "Hugepagesize:       2048 kB\n";

// Each kB figure is multiplied by 1024, so MemTotal 16318480 kB becomes 16710123520 bytes. The
// "(anon)" lines share a prefix with Active and Inactive, so a key must match in full, up to the
// colon.
TEST(MemInfo, ReadsTheFiguresInBytes) {
    sysinfo::MemoryInfo info;
    ASSERT_TRUE(sysinfo::ParseMemInfo(kMemInfo, info));
    EXPECT_EQ(info.total, 16318480ull * 1024);
    EXPECT_EQ(info.free, 1234567ull * 1024);
    EXPECT_TRUE(info.hasAvailable);
    EXPECT_EQ(info.available, 9876543ull * 1024);
    EXPECT_EQ(info.inactive, 4000000ull * 1024) << "Inactive, not Inactive(anon)";
    EXPECT_EQ(info.active, 5000000ull * 1024) << "Active, not Active(anon)";
    EXPECT_EQ(info.unevictable, 3000ull * 1024);
}

// The total column shows what is left behind on failure. "no MemFree" fails but still holds 102400
// (100 × 1024), whereas a damaged, unknown-unit or oversized MemTotal leaves total at 0. In "bytes
// would overflow", 18014398509481984 kB is 2^54, and multiplying by 1024 gives 2^64, one past the
// largest uint64_t.
TEST(MemInfo, ToleratesMissingAndDamagedLines) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        bool hasAvailable;
        uint64_t total;
    };
    const Case cases[] = {
        {"older kernel without MemAvailable", "MemTotal: 100 kB\nMemFree: 50 kB\nInactive: 10 kB\n", true, false, 102400},
        {"no final newline", "MemFree: 50 kB\nMemTotal: 100 kB", true, false, 102400},
        {"no MemTotal", "MemFree: 50 kB\n", false, false, 0},
        {"no MemFree", "MemTotal: 100 kB\n", false, false, 102400},
        {"empty", "", false, false, 0},
        {"damaged number", "MemTotal: abc kB\nMemFree: 50 kB\n", false, false, 0},
        {"unknown unit", "MemTotal: 100 MB\nMemFree: 50 kB\n", false, false, 0},
        {"number too large", "MemTotal: 99999999999999999999 kB\nMemFree: 1 kB\n", false, false, 0},
        {"bytes would overflow", "MemTotal: 18014398509481984 kB\nMemFree: 1 kB\n", false, false, 0},
        {"line without colon", "garbage\nMemTotal: 1 kB\nMemFree: 1 kB\nMemAvailable: 2 kB\n", true, true, 1024},
        {"tabs as spaces", "MemTotal:\t8 kB\nMemFree:\t4 kB\n", true, false, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sysinfo::MemoryInfo info;
        EXPECT_EQ(sysinfo::ParseMemInfo(c.text, info), c.ok);
        // hasAvailable is set only when a MemAvailable line is read.
        EXPECT_EQ(info.hasAvailable, c.hasAvailable);
        EXPECT_EQ(info.total, c.total);
    }
}

// The first field is the virtual size and the sixth is the data size, both in pages; 12345 pages ×
// 4096 gives 50565120 bytes. Exactly seven numeric fields are required, so six fields or a
// trailing eighth token fails. On any failure both outputs stay 0.
TEST(Statm, ReadsSizeAndDataInBytes) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        uint64_t virtualSize;
        uint64_t data;
    };
    const Case cases[] = {
        {"usual", "12345 678 90 12 0 3456 0\n", true, 12345ull * 4096, 3456ull * 4096},
        {"no newline", "1 2 3 4 5 6 7", true, 4096, 6 * 4096},
        {"too few fields", "1 2 3 4 5 6\n", false, 0, 0},
        {"trailing garbage", "1 2 3 4 5 6 7 x\n", false, 0, 0},
        {"not a number", "a 2 3 4 5 6 7\n", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"overflow", "18446744073709551615 0 0 0 0 0 0\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sysinfo::ProcessMemory memory;
        EXPECT_EQ(sysinfo::ParseStatm(c.text, 4096, memory), c.ok);
        EXPECT_EQ(memory.virtualSize, c.virtualSize);
        EXPECT_EQ(memory.data, c.data);
    }
}

TEST(LiveSystem, ReadsThisMachineAndProcess) {
    sysinfo::MemoryInfo info;
    ASSERT_TRUE(sysinfo::ReadMemInfo(info));
    EXPECT_GT(info.total, 0u);
    EXPECT_LE(info.free, info.total);

    sysinfo::ProcessMemory memory;
    ASSERT_TRUE(sysinfo::ReadProcessMemory(memory));
    EXPECT_GT(memory.virtualSize, 0u);
    EXPECT_GT(memory.data, 0u);
    EXPECT_LE(memory.data, memory.virtualSize);

    const uint64_t pageSize = sysinfo::PageSize();
    EXPECT_GT(pageSize, 0u);
    // x & (x − 1) is zero only for a power of two; for example, 4096 & 4095 is 0.
    EXPECT_EQ(pageSize & (pageSize - 1), 0u);

    sysinfo::DataLimit limit;
    // Only success is checked here; the limit's values are not compared.
    EXPECT_TRUE(sysinfo::ReadDataLimit(limit));
}

TEST(LiveSystem, MissingFileIsAFailure) {
    std::string text = "old";
    // On failure the text that held "old" is emptied, and errno keeps the ENOENT from opening the
    // missing file.
    EXPECT_FALSE(sysinfo::ReadSmallFile("/proc/no-such-file-here", text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(errno, ENOENT);

    // A real /proc file must read back as non-empty text.
    ASSERT_TRUE(sysinfo::ReadSmallFile("/proc/self/statm", text));
    EXPECT_FALSE(text.empty());
}

}  // namespace
