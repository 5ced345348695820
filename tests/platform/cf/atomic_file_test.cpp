/*
 * Checks ReplaceFile and ReadWholeFile in a fresh temp folder. Bytes written by a replace must
 * read back unchanged, with the same inode and the requested mode. Reads must refuse folders,
 * missing paths and files over the size limit, and leave the output untouched. A replace that
 * cannot rename over its target must leave the target and the folder as they were.
 */
#include "platform/cf/atomic_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::cf {
namespace {

TEST(AtomicFile, ReplaceThenReadGivesTheNewBytes)
{
    test::TempFolder folder;
    std::string path = folder.Join("f");
    // The embedded NUL shows that the bytes are carried by length, not as a C string.
    std::string bytes("a\0b", 3);
    struct stat written;
    ASSERT_TRUE(ReplaceFile(path, bytes, 0600, &written));
    std::string back;
    struct stat read;
    ASSERT_TRUE(ReadWholeFile(path, 100, back, &read));
    EXPECT_EQ(back, bytes);
    // The same inode shows that the read opened the very file the replace put in place.
    EXPECT_EQ(read.st_ino, written.st_ino);
    EXPECT_EQ(test::ModeOf(path), 0600);
}

TEST(AtomicFile, ReadRefusesFoldersMissingAndOversizedFiles)
{
    test::TempFolder folder;
    // 101 bytes is one past the limit of 100 used by the reads below.
    test::WriteFile(folder.Join("big"), std::string(101, 'x'));
    std::string out = "untouched";
    EXPECT_FALSE(ReadWholeFile(folder.Join("big"), 100, out));
    EXPECT_FALSE(ReadWholeFile(folder.Path(), 100, out));
    EXPECT_FALSE(ReadWholeFile(folder.Join("missing"), 100, out));
    // Each refused read leaves out exactly as it was.
    EXPECT_EQ(out, "untouched");
}

TEST(AtomicFile, FailedReplaceLeavesTheOldFileAndNoTemp)
{
    test::TempFolder folder;
    std::string path = folder.Join("target");
    std::filesystem::create_directory(path);
    test::WriteFile(path + "/inside", "x"); // a full folder cannot be renamed over
    EXPECT_FALSE(ReplaceFile(path, "new", 0600));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    // Only the target folder remains, so the temporary file the replace wrote was removed after
    // the rename failed.
    EXPECT_EQ(entries, 1u);
}

} // namespace
} // namespace platform::cf
