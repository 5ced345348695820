/*
 * Exercises the file-backed output stream on real files, each test in a fresh temporary folder.
 * SetUp creates the folder with mkdtemp and TearDown removes it with everything in it. Contents
 * reads the whole output file back, so tests close the stream before calling it. The tests cover
 * fixed-width writes in both byte orders, seeking back to patch a field, exclusive access while a
 * file is open, progress-reporting writes and a failed open.
 */
#include "library/foundation/output_stream_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/system/files/file_ref.h"

namespace {

class OutputStreamFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing six X's in place, so the pattern must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/zephon-output-stream-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/out.bin";
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string Contents() const {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(OutputStreamFile, WritesSeeksAndPatches) {
    {
        // Twenty bytes of earlier content: because the expected result is 11 bytes, the test also
        // shows that Open discards what the file held.
        std::ofstream(m_path, std::ios::binary) << "old contents that go";
    }
    LOutputStreamFile stream;
    ASSERT_TRUE(stream.Open(m_path.c_str()));
    EXPECT_TRUE(stream.WriteUInt32LE(0));
    EXPECT_TRUE(stream.WriteUInt16BE(0xABCD));
    EXPECT_TRUE(stream.WriteFloatLE(-2.0f));
    // 4 + 2 + 4 bytes written, so the position is 10.
    EXPECT_EQ(stream.Tell64(), 10u);
    // Back to the length field, then on at the end again.
    stream.Seek64(0);
    EXPECT_TRUE(stream.WriteUInt32LE(10));
    stream.Seek64(10);
    EXPECT_TRUE(stream.WriteUInt8(0xEE));
    stream.SeekOffset(-1);
    EXPECT_EQ(stream.Tell(), 10u);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    // Traced: the patched length 10 gives 0A 00 00 00, 0xABCD big-endian gives AB CD, -2.0f (bits
    // C0000000) little-endian gives 00 00 00 C0, then EE at offset 10. The length argument is
    // needed because the bytes include zeros.
    EXPECT_EQ(Contents(), std::string("\x0A\0\0\0\xAB\xCD\0\0\0\xC0\xEE", 11));
}

TEST_F(OutputStreamFile, ExclusiveWhileOpen) {
    LOutputStreamFile stream;
    ASSERT_TRUE(stream.Open(m_path.c_str(), 100));
    // While the stream holds the file, neither a reader nor a second writer can open it, and
    // writing through the failed second stream reports failure.
    EXPECT_FALSE(LReadFile(m_path.c_str()).IsOpen());
    LOutputStreamFile second;
    EXPECT_FALSE(second.Open(m_path.c_str()));
    EXPECT_FALSE(second.WriteUInt8(1));
}

TEST_F(OutputStreamFile, ProgressWriteToAFile) {
    class Quiet : public LProcessInterfaceVoid {
    public:
        void SetProgress(double fraction) override { last = fraction; }
        double last = 0;
    } process;
    std::vector<unsigned char> data(20000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);
    LOutputStreamFile stream;
    ASSERT_TRUE(stream.Open(m_path.c_str()));
    // 20000 bytes of i mod 256; the final progress report must be exactly 1.0 and the result 0.
    EXPECT_TRUE(stream.Write(process, data.data(), data.size()) == LProcessResult(0));
    EXPECT_DOUBLE_EQ(process.last, 1.0);
    stream.Close();
    EXPECT_EQ(Contents(), std::string(data.begin(), data.end()));
}

TEST_F(OutputStreamFile, OpenFailsInAMissingFolder) {
    LOutputStreamFile stream;
    EXPECT_FALSE(stream.Open((m_folder + "/no/such/file").c_str()));
    EXPECT_FALSE(stream.IsOpen());
    // A stream whose Open failed writes nothing and answers 0 bytes.
    EXPECT_EQ(stream.Write(reinterpret_cast<const unsigned char*>("x"), 1), 0u);
}

}  // namespace
