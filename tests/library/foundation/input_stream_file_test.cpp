/*
 * Checks LInputStreamFile, the file-backed counterpart of the buffer stream, on a ten-byte file
 * that the fixture writes fresh for each test. The tests cover typed reads, Peek and relative
 * seeks, and they show that an open stream holds a lock that blocks a writer but lets a second
 * reader in, until Close releases it.
 */
#include "library/foundation/input_stream_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/system/files/file_ref.h"

namespace {

class InputStreamFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so pattern holds the folder it created.
        char pattern[] = "/tmp/zephon-input-stream-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/data.bin";
        // The explicit length of 10 makes exactly these ten bytes the file's contents.
        std::ofstream(m_path, std::ios::binary) << std::string("\x12\x34\x56\x78\x9A\xBC\xDE\xF0\x01\x80", 10);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(InputStreamFile, TypedReadsOverTheFile) {
    LInputStreamFile stream;
    ASSERT_TRUE(stream.Open(m_path.c_str()));
    EXPECT_EQ(stream.GetSize(), 10u);
    unsigned short u16 = 0;
    EXPECT_TRUE(stream.ReadUInt16BE(u16));
    EXPECT_EQ(u16, 0x1234);
    unsigned int u32 = 0;
    EXPECT_TRUE(stream.ReadUInt32LE(u32));
    // After the 2-byte read, offsets 2 to 5 are read little-endian.
    EXPECT_EQ(u32, 0xBC9A7856u);
    long long s64 = 0;
    EXPECT_FALSE(stream.ReadSInt64LE(s64));  // 4 bytes left
    // The failed 8-byte read still moved the position to the end, as it does on the buffer stream.
    EXPECT_EQ(stream.Tell64(), 10u);
    unsigned char byte;
    EXPECT_FALSE(stream.ReadUInt8(byte));
}

TEST_F(InputStreamFile, PeekLeavesThePosition) {
    LInputStreamFile stream;
    ASSERT_TRUE(stream.Open(m_path.c_str(), 100));
    stream.Seek64(2);
    unsigned char out[4] = {};
    // Peek starts at the current position and fills all 4 bytes because enough data remains.
    EXPECT_EQ(stream.Peek(out, 4), 4u);
    EXPECT_EQ(out[0], 0x56);
    EXPECT_EQ(stream.Tell64(), 2u);
    unsigned char next = 0;
    EXPECT_TRUE(stream.ReadUInt8(next));
    EXPECT_EQ(next, 0x56);
    EXPECT_EQ(stream.Peek(out, 4), 4u);
    // After the one-byte read, a second Peek still leaves the position at 3.
    EXPECT_EQ(stream.Tell(), 3u);
}

TEST_F(InputStreamFile, RelativeSeeks) {
    LInputStreamFile stream;
    ASSERT_TRUE(stream.Open(m_path.c_str()));
    unsigned char byte = 0;
    ASSERT_TRUE(stream.ReadUInt8(byte));
    // From 1, a forward offset of 5 lands at 6, and an offset of -4 then lands at 2.
    stream.SeekOffset64(5);
    EXPECT_EQ(stream.Tell64(), 6u);
    stream.SeekOffset(-4);
    EXPECT_EQ(stream.Tell64(), 2u);
    ASSERT_TRUE(stream.ReadUInt8(byte));
    EXPECT_EQ(byte, 0x56);
    stream.Seek(9);
    ASSERT_TRUE(stream.ReadUInt8(byte));
    EXPECT_EQ(byte, 0x80);
}

// The stream holds a shared lock: a writer cannot open the file meanwhile,
// and closing releases it.
TEST_F(InputStreamFile, HoldsASharedLockWhileOpen) {
    LInputStreamFile stream;
    ASSERT_TRUE(stream.Open(m_path.c_str()));
    // A writer opened on the same path is refused while the reader holds the file.
    EXPECT_FALSE(LWriteFile(m_path.c_str()).IsOpen());
    LInputStreamFile second;
    // A second reader is let in while the first is open.
    EXPECT_TRUE(second.Open(m_path.c_str()));
    second.Close();
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    // Once both readers are closed, a writer can open the file.
    EXPECT_TRUE(LWriteFile(m_path.c_str()).IsOpen());
    EXPECT_FALSE(stream.Open((m_folder + "/missing").c_str()));
}

}  // namespace
