#include "library/foundation/output_stream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// A base that records the size of each raw write and can be told to fall
// short on one of them.
class RecordingBase {
public:
    size_t WriteBase(const unsigned char*, size_t n) {
        writes.push_back(n);
        if (int(writes.size()) == shortWrite) return n - 1;
        return n;
    }
    void SeekBase(unsigned long long) {}

    std::vector<size_t> writes;
    int shortWrite = 0;  // 1-based index of the write that falls short; 0: none
};

class RecordingStream : public LOutputStream<RecordingBase> {};

// Records progress and asks to stop once stopAfter reports have come.
class RecordingProcess : public LProcessInterfaceVoid {
public:
    explicit RecordingProcess(int stopAfter) : m_stopAfter(stopAfter) {}

    bool IsToStop() override { return m_stopAfter > 0 && int(progress.size()) >= m_stopAfter; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    std::vector<double> progress;

private:
    int m_stopAfter;
};

struct ProgressCase {
    const char* name;
    size_t bytes;
    int stopAfter;
    int shortWrite;
    LProcessResult result;
    std::vector<size_t> writes;
    std::vector<double> progress;
};

const ProgressCase kProgressCases[] = {
    {"whole", 20000, 0, 0, 0, {8192, 8192, 3616}, {8192 / 20000.0, 16384 / 20000.0, 1.0}},
    {"stopped after the first piece", 20000, 1, 0, 1, {8192}, {8192 / 20000.0}},
    {"second piece falls short", 20000, 0, 2, 2, {8192, 8192}, {8192 / 20000.0}},
    {"one exact piece", 8192, 0, 0, 0, {8192}, {1.0}},
    {"nothing to write", 0, 0, 0, 0, {}, {}},
};

TEST(OutputStream, ProgressWriteGoesInPiecesOf8192) {
    std::vector<unsigned char> data(20000, 0x11);
    for (const ProgressCase& c : kProgressCases) {
        SCOPED_TRACE(c.name);
        RecordingStream stream;
        stream.shortWrite = c.shortWrite;
        RecordingProcess process(c.stopAfter);
        EXPECT_TRUE(stream.Write(process, data.data(), c.bytes) == c.result);
        EXPECT_EQ(stream.writes, c.writes);
        ASSERT_EQ(process.progress.size(), c.progress.size());
        for (size_t i = 0; i < c.progress.size(); ++i) EXPECT_DOUBLE_EQ(process.progress[i], c.progress[i]);
    }
}

}  // namespace
