// The sink-to-source buffer: one writer thread and one reader thread, whole
// frames for every channel count, waiting and dropping at either end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "library/sound/sink_to_source.h"
#include "library/system/threads/signal_object.h"
#include "library/system/threads/thread.h"

namespace {

constexpr long long kRingBytes = LSinkToSourceBase::kRingBytes;

// Frame f, channel c carries f * channels + c (exact in a float up to 2^24).
std::vector<float> Numbered(long long first, long long frames, int channels) {
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(first * channels + static_cast<long long>(i));
    return samples;
}

// The index of the first sample that breaks the numbering from `first`, or -1.
long long FirstBreak(const std::vector<float>& samples, long long first, int channels) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != static_cast<float>(first * channels + static_cast<long long>(i))) return static_cast<long long>(i);
    }
    return -1;
}

long long RingFrames(int channels) {
    return kRingBytes / (4LL * channels);
}

class SinkToSourceChannels : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Channels, SinkToSourceChannels, ::testing::Values(1, 2, 8));

// The writer pushes three rings' worth in large blocks while the reader
// takes small ones: the writer blocks on the full ring and nothing is lost.
TEST_P(SinkToSourceChannels, FasterWriterBlocksAndLosesNothing) {
    const int channels = GetParam();
    const long long total = 3 * RingFrames(channels) + 777;
    LSinkToSource buffer(44100, static_cast<unsigned char>(channels), 1.0f);
    LSoundSource source = buffer.OpenSource();
    auto* sink = new LSoundSink(buffer.OpenSink());
    std::thread writer([&] {
        for (long long done = 0; done < total;) {
            const long long frames = std::min(8192LL, total - done);
            const std::vector<float> block = Numbered(done, frames, channels);
            sink->Write(block.data(), frames);
            done += frames;
        }
        delete sink;
    });
    for (long long done = 0; done < total;) {
        const long long frames = std::min(1000LL, total - done);
        std::vector<float> block(static_cast<size_t>(frames * channels));
        source.Read(block.data(), frames);
        ASSERT_EQ(FirstBreak(block, done, channels), -1) << "at frame " << done;
        done += frames;
    }
    writer.join();
    EXPECT_EQ(source.GetPositionSample(), total);
}

// The writer dribbles small blocks while the reader asks for large ones:
// each read waits for the data and comes back complete.
TEST_P(SinkToSourceChannels, FasterReaderWaitsForEveryFrame) {
    const int channels = GetParam();
    const long long total = 20000;
    LSinkToSource buffer(48000, static_cast<unsigned char>(channels), 1.0f);
    LSoundSource source = buffer.OpenSource();
    LSoundSink sink = buffer.OpenSink();
    std::thread writer([&, sink]() mutable {
        for (long long done = 0; done < total; done += 250) {
            const std::vector<float> block = Numbered(done, 250, channels);
            sink.Write(block.data(), 250);
            Sleep(1);
        }
    });
    for (long long done = 0; done < total; done += 5000) {
        std::vector<float> block(static_cast<size_t>(5000 * channels));
        source.Read(block.data(), 5000);
        ASSERT_EQ(FirstBreak(block, done, channels), -1) << "at frame " << done;
    }
    writer.join();
}

// A writer blocked on the full ring wakes when the reader closes its source,
// and drops what did not fit.
TEST_P(SinkToSourceChannels, ClosingTheSourceReleasesABlockedWriter) {
    const int channels = GetParam();
    const long long ring = RingFrames(channels);
    LSinkToSource buffer(44100, static_cast<unsigned char>(channels), 1.0f);
    LSoundSource source = buffer.OpenSource();
    std::atomic<bool> finished{false};
    auto* sink = new LSoundSink(buffer.OpenSink());
    std::thread writer([&] {
        const std::vector<float> block = Numbered(0, ring + 5000, channels);
        sink->Write(block.data(), ring + 5000);
        finished = true;
        delete sink;
    });
    // Wait until the ring is full: the writer is then blocked.
    while (source.GetEndSample() < ring) Sleep(1);
    EXPECT_FALSE(finished);
    std::vector<float> first(static_cast<size_t>(100 * channels));
    source.Read(first.data(), 100);
    EXPECT_EQ(FirstBreak(first, 0, channels), -1);
    source.Close();
    writer.join();
    EXPECT_TRUE(finished);
}

// A reader waiting on an empty ring wakes when the sink goes away and gets
// what was written, then silence.
TEST_P(SinkToSourceChannels, DestroyingTheSinkReleasesAWaitingReader) {
    const int channels = GetParam();
    LSinkToSource buffer(44100, static_cast<unsigned char>(channels), 1.0f);
    LSoundSource source = buffer.OpenSource();
    auto* sink = new LSoundSink(buffer.OpenSink());
    std::thread reader([&] {
        std::vector<float> block(static_cast<size_t>(300 * channels), -1.0f);
        source.Read(block.data(), 300);
        std::vector<float> written(block.begin(), block.begin() + 100 * channels);
        EXPECT_EQ(FirstBreak(written, 0, channels), -1);
        for (size_t i = 100 * channels; i < block.size(); ++i) ASSERT_EQ(block[i], 0.0f);
    });
    const std::vector<float> block = Numbered(0, 100, channels);
    sink->Write(block.data(), 100);
    delete sink;
    reader.join();
    EXPECT_FALSE(source.IsStreaming());
}

// Without a reader, a write larger than the room keeps the whole frames
// that fit, in order, across the ring's end, and drops the rest.
TEST_P(SinkToSourceChannels, WithoutAReaderTheExcessIsDroppedInWholeFrames) {
    const int channels = GetParam();
    const long long ring = RingFrames(channels);
    LSinkToSource buffer(44100, static_cast<unsigned char>(channels), 1.0f);
    LSoundSink sink = buffer.OpenSink();
    const std::vector<float> first = Numbered(0, ring + 1000, channels);
    sink.Write(first.data(), ring + 1000);  // returns at once: no source is open
    LSoundSource source = buffer.OpenSource();
    EXPECT_EQ(source.GetEndSample(), ring);

    // Read half, write more (it wraps), read everything back in order.
    std::vector<float> half(static_cast<size_t>(ring / 2 * channels));
    source.Read(half.data(), ring / 2);
    EXPECT_EQ(FirstBreak(half, 0, channels), -1);
    const std::vector<float> second = Numbered(ring, ring / 2, channels);
    sink.Write(second.data(), ring / 2);
    std::vector<float> rest(static_cast<size_t>((ring - ring / 2 + ring / 2) * channels));
    source.Read(rest.data(), ring - ring / 2 + ring / 2);
    EXPECT_EQ(FirstBreak(rest, ring / 2, channels), -1);
}

// Seeks move by whole frames within what the ring still holds.
TEST_P(SinkToSourceChannels, SeeksStayWithinTheHeldFrames) {
    const int channels = GetParam();
    LSinkToSource buffer(44100, static_cast<unsigned char>(channels), 1.0f);
    LSoundSource source = buffer.OpenSource();
    LSoundSink sink = buffer.OpenSink();
    const std::vector<float> block = Numbered(0, 1000, channels);
    sink.Write(block.data(), 1000);

    // Nothing read yet: there is nothing behind the position to go back to.
    source.Seek(-50);
    EXPECT_EQ(source.GetPositionSample(), 0);
    std::vector<float> got(static_cast<size_t>(400 * channels));
    source.Read(got.data(), 400);
    EXPECT_EQ(source.GetEndSample() - source.GetPositionSample(), 600);

    source.Seek(100);
    EXPECT_EQ(source.GetPositionSample(), 100);
    source.Read(got.data(), 10);
    EXPECT_EQ(FirstBreak(std::vector<float>(got.begin(), got.begin() + 10 * channels), 100, channels), -1);

    source.Seek(5000);  // past the readable frames: stops at their end
    EXPECT_EQ(source.GetPositionSample(), 1000);
    EXPECT_EQ(source.GetEndSample(), 1000);
    source.Seek(990);
    source.Read(got.data(), 10);
    EXPECT_EQ(FirstBreak(std::vector<float>(got.begin(), got.begin() + 10 * channels), 990, channels), -1);
}

// Eight channels are 32 bytes a frame, which the ring's 1,234,800 bytes do
// not divide: a full ring stepped back over its whole free room must still
// land on a frame.
TEST(SinkToSource, BackwardSeekOverTheWholeRingKeepsChannelsInPlace) {
    const int channels = 8;
    const long long ring = RingFrames(channels);
    LSinkToSource buffer(44100, channels, 1.0f);
    LSoundSource source = buffer.OpenSource();
    LSoundSink sink = buffer.OpenSink();
    std::vector<float> scratch(static_cast<size_t>(ring * channels));
    long long written = 0;
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<float> block = Numbered(written, ring, channels);
        sink.Write(block.data(), ring);
        written += ring;
        source.Read(scratch.data(), ring);
    }
    source.Seek(-1000000000LL);
    const long long back = source.GetPositionSample();
    EXPECT_GE(back, written - ring);
    std::vector<float> again(static_cast<size_t>(50 * channels));
    source.Read(again.data(), 50);
    EXPECT_EQ(FirstBreak(again, back, channels), -1);
}

TEST(SinkToSource, ReadingWithoutASinkGivesSilenceAtOnce) {
    LSinkToSource buffer(44100, 2, 0.5f);
    LSoundSource source = buffer.OpenSource();
    EXPECT_FALSE(source.IsStreaming());
    EXPECT_FLOAT_EQ(source.GetPeak(), 0.5f);
    std::vector<float> block(200, 1.0f);
    source.Read(block.data(), 100);
    for (float sample : block) ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(source.GetPositionSample(), 100);
    EXPECT_EQ(source.GetEndSample(), 100);
}

TEST(SinkToSource, ZeroChannelsActAsMono) {
    LSinkToSource buffer(8000, 0, 1.0f);
    EXPECT_EQ(buffer.GetBuffer().GetFrameSize(), 4u);
    LSoundSink sink = buffer.OpenSink();
    LSoundSource source = buffer.OpenSource();
    EXPECT_EQ(sink.GetChannels(), 1);
    EXPECT_EQ(source.GetChannels(), 1);
    const float samples[3] = {0.25f, 0.5f, 0.75f};
    sink.Write(samples, 3);
    float got[3] = {};
    source.Read(got, 3);
    EXPECT_EQ(got[2], 0.75f);
}

// With the sink open and nothing arriving, the reader gives up after three
// waits and returns silence.
TEST(SinkToSource, QuietWriterYieldsSilenceAfterThreeWaits) {
    LSinkToSource buffer(44100, 1, 1.0f);
    LSoundSink sink = buffer.OpenSink();
    LSoundSource source = buffer.OpenSource();
    const float first[2] = {0.5f, 0.25f};
    sink.Write(first, 2);
    float got[4] = {1, 1, 1, 1};
    source.Read(got, 4);
    EXPECT_EQ(got[0], 0.5f);
    EXPECT_EQ(got[1], 0.25f);
    EXPECT_EQ(got[2], 0.0f);
    EXPECT_EQ(got[3], 0.0f);
    EXPECT_TRUE(source.IsStreaming());
    EXPECT_EQ(source.GetPositionSample(), 4);
}

// Every read waits its own three times: waits that ended in data during one
// read do not shorten the patience of the next.
TEST(SinkToSource, EachReadWaitsThreeTimesOfItsOwn) {
    LSinkToSource buffer(44100, 1, 1.0f);
    LSoundSink sink = buffer.OpenSink();
    LSoundSource source = buffer.OpenSource();
    LSignalObject reading;
    std::thread writer([&] {
        reading.WaitSignal(10000);
        // Late enough that the first read has waited once in vain.
        Sleep(1300);
        const float late[2] = {0.5f, 0.25f};
        sink.Write(late, 2);
    });
    float got[2] = {};
    reading.Signal();
    source.Read(got, 2);
    writer.join();
    EXPECT_EQ(got[1], 0.25f);
    const auto start = std::chrono::steady_clock::now();
    source.Read(got, 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got[0], 0.0f);
    EXPECT_GE(waited, std::chrono::milliseconds(3 * LSinkToSourceBase::kReaderWaitMs - 100));
}

// A writer that must never hang (the engine's process thread) waits for room
// in steps its stop cuts short, and not at all once the reader is gone.
TEST(SinkToSource, AWaitForRoomEndsWithTheWritersStopOrTheReader) {
    class Waiter : public LThread {
    public:
        explicit Waiter(LSinkToSourceBase& buffer) : m_buffer(buffer) {}
        ~Waiter() override { StopThreadNow(); }
        void ThreadFunction() override {
            result = m_buffer.WaitForRoom(100, *this);
            finished.Signal();
        }
        std::atomic<bool> result{true};
        LSignalObject finished;

    private:
        LSinkToSourceBase& m_buffer;
    };
    const long long ring = RingFrames(2);
    LSinkToSource buffer(44100, 2, 1.0f);
    LSoundSink sink = buffer.OpenSink();
    LSoundSource source = buffer.OpenSource();
    const std::vector<float> full = Numbered(0, ring, 2);
    sink.Write(full.data(), ring);

    Waiter waiter(buffer.GetBuffer());
    waiter.StartNormal();
    EXPECT_FALSE(waiter.finished.WaitSignal(300)) << "no room yet";
    waiter.StopThreadNow();
    EXPECT_FALSE(waiter.result.load());

    LProcessInterfaceVoid job;
    std::vector<float> some(2 * 100);
    source.Read(some.data(), 100);
    EXPECT_TRUE(buffer.GetBuffer().WaitForRoom(100, job));
    sink.Write(some.data(), 100);
    source.Close();
    EXPECT_TRUE(buffer.GetBuffer().WaitForRoom(100, job)) << "nobody reads: a write drops at once";
}

TEST(SinkToSource, SinkCountsItsFramesAndTheBufferOutlivesItsCreator) {
    LSoundSink sink;
    LSoundSource source;
    {
        LSinkToSource buffer(44100, 2, 1.0f);
        sink = buffer.OpenSink();
        source = buffer.OpenSource();
    }
    const std::vector<float> block = Numbered(0, 64, 2);
    sink.Write(block.data(), 64);
    EXPECT_EQ(static_cast<LSinkToSourceSink*>(sink.get())->GetPosition(), 64);
    std::vector<float> got(128);
    source.Read(got.data(), 64);
    EXPECT_EQ(FirstBreak(got, 0, 2), -1);
}

TEST(SourceToSinkRecord, StartsEmpty) {
    LPRSourceToSink record;
    EXPECT_STREQ(record.text, "Process Audio");
    EXPECT_TRUE(record.source.Error());
    EXPECT_TRUE(record.sink.Error());
    EXPECT_TRUE(record.crossMixSource.Error());
    EXPECT_FALSE(record.crossMix);
}

}  // namespace
