/*
 * Tests the command-count cache: LOptionsCountLoad reads a file holding a 32-bit count followed by
 * (id, count) pairs into CmdCounts, and LOptionsCountSave writes the table back. The file lives
 * under XDG_CACHE_HOME. Each test points that at a temporary home and resets the table to 64 empty
 * entries before and after.
 */
#include "mac/shell/command_counts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/library/system/settings_home.h"

namespace {

class CommandCounts : public testing::Test {
protected:
    // XDG_CACHE_HOME is set before the path is built so the file lands in the temporary home,
    // which the first test checks.
    void SetUp() override {
        setenv("XDG_CACHE_HOME", (home.Folder() + "/cache").c_str(), 1);
        CmdCounts.assign(64, CmdCount{});
        char out[260];
        LOptionsBuildFilePath(out);
        path = out;
    }
    void TearDown() override {
        unsetenv("XDG_CACHE_HOME");
        CmdCounts.assign(64, CmdCount{});
    }

    // Writes n as the header but only the given number of records, so the header and the contents
    // can disagree. Record i holds id i+1 and count 10(i+1).
    void WriteFile(uint32_t n, uint32_t records) {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(&n), 4);
        for (uint32_t i = 0; i < records; ++i) {
            const uint32_t pair[2] = {i + 1, (i + 1) * 10};
            file.write(reinterpret_cast<const char*>(pair), 8);
        }
    }
    std::vector<uint32_t> ReadFile() const {
        std::ifstream file(path, std::ios::binary);
        std::vector<uint32_t> words;
        uint32_t word;
        while (file.read(reinterpret_cast<char*>(&word), 4)) words.push_back(word);
        return words;
    }
    off_t FileSize() const {
        struct stat info{};
        return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
    }

    TemporarySettingsHome home;
    std::string path;
};

TEST_F(CommandCounts, NoFileSavesTheZeroTable) {
    EXPECT_NE(path.find("/cache/"), std::string::npos) << path;
    LOptionsCountLoad();
    LOptionsCountSave();
    // 516 bytes is a 4-byte header plus 64 pairs of 8 bytes; the file must be readable and
    // writable by its owner only.
    EXPECT_EQ(FileSize(), 516);
    const auto words = ReadFile();
    EXPECT_EQ(words[0], 64u);
    for (size_t i = 1; i < words.size(); ++i) ASSERT_EQ(words[i], 0u) << i;
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CommandCounts, LoadsAtMost256AndFillsTheStart) {
    struct Case {
        uint32_t n;
        uint32_t recordsInFile;
        size_t tableSize;
        size_t filled;
        off_t savedSize;
    };
    // A header of 300 loads only 256 records and saves 4 + 256 * 8 = 2052 bytes. Smaller headers
    // keep the 64-entry table and fill the lesser of header and records present from the start: 20
    // claimed with 5 present fills 5, and a zero header fills none.
    for (const Case c : {Case{300, 300, 256, 256, 4 + 256 * 8}, Case{10, 10, 64, 10, 516},
                         Case{20, 5, 64, 5, 516}, Case{0, 3, 64, 0, 516}}) {
        CmdCounts.assign(64, CmdCount{});
        WriteFile(c.n, c.recordsInFile);
        LOptionsCountLoad();
        EXPECT_EQ(CmdCounts.size(), c.tableSize) << c.n;
        for (size_t i = 0; i < CmdCounts.size(); ++i) {
            const uint32_t expected = i < c.filled ? uint32_t(i + 1) : 0;
            ASSERT_EQ(CmdCounts[i].id, expected) << c.n << " record " << i;
            ASSERT_EQ(CmdCounts[i].count, expected * 10) << c.n << " record " << i;
        }
        LOptionsCountSave();
        EXPECT_EQ(FileSize(), c.savedSize) << c.n;
    }
}

// A symlink at the counts path must be neither read nor written through: after saving, the linked
// file keeps its text and the path holds a regular file.
TEST_F(CommandCounts, ALinkAtTheNameIsNotFollowed) {
    const std::string victim = home.Folder() + "/victim";
    {
        std::ofstream file(victim);
        file << "keep me";
    }
    // A counts file read through the link would fill the table.
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    LOptionsCountLoad();
    EXPECT_EQ(CmdCounts[0].id, 0u);
    LOptionsCountSave();
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
    struct stat info{};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link was replaced by the file";
}

}  // namespace
