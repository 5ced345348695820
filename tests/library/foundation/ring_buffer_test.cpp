#include "library/foundation/ring_buffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> Sequence(int first, int count) {
    std::vector<int> items;
    for (int i = 0; i < count; ++i) items.push_back(first + i);
    return items;
}

std::vector<int> ReadAll(LRingBufferThreadUnsafe<int>& ring, unsigned long count) {
    std::vector<int> items(count);
    ring.Read(items.data(), count);
    return items;
}

// Moves both positions of an empty ring to `position` without leaving items.
void MoveTo(LRingBufferThreadUnsafe<int>& ring, unsigned long position) {
    std::vector<int> filler(position, -1);
    ring.Write(filler.data(), position);
    ring.Read(filler.data(), position);
}

TEST(RingBufferThreadUnsafe, NewRingIsEmptyAndFullAfterCapacityItems) {
    for (unsigned long capacity : {1ul, 2ul, 7ul, 64ul}) {
        SCOPED_TRACE(capacity);
        LRingBufferThreadUnsafe<int> ring(capacity);
        EXPECT_EQ(ring.GetItemsReadAvailable(), 0u);
        EXPECT_EQ(ring.GetItemsWriteAvailable(), capacity);
        const std::vector<int> items = Sequence(1, int(capacity));
        ring.Write(items.data(), capacity);
        EXPECT_EQ(ring.GetItemsReadAvailable(), capacity);
        EXPECT_EQ(ring.GetItemsWriteAvailable(), 0u);
        EXPECT_EQ(ReadAll(ring, capacity), items);
    }
}

// Writes `count` items starting at slot `start` and reads them back: the
// items come back in order whether the write fits, crosses the end of the
// array once, or wraps several times.
TEST(RingBufferThreadUnsafe, WritesWrapAroundTheEndInOrder) {
    struct Case {
        unsigned long capacity;
        unsigned long start;
        unsigned long count;
        unsigned long readable;  // what the counts show afterwards
    };
    const Case cases[] = {
        {8, 0, 5, 5},     // one piece
        {8, 6, 5, 5},     // crosses the end: two pieces
        {8, 8, 3, 3},     // starts in the last slot
        {8, 3, 8, 8},     // fills exactly across the end
        {8, 2, 0, 0},     // nothing
        {4, 1, 5, 0},     // one item per slot: the positions meet, reads empty
        {4, 3, 12, 2},    // more than the slots: wraps twice, overwrites
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " start " << c.start << " count " << c.count);
        LRingBufferThreadUnsafe<int> ring(c.capacity);
        MoveTo(ring, c.start);
        const std::vector<int> items = Sequence(100, int(c.count));
        ring.Write(items.data(), c.count);
        EXPECT_EQ(ring.GetItemsReadAvailable(), c.readable);
        EXPECT_EQ(ring.GetItemsReadAvailable() + ring.GetItemsWriteAvailable(), c.capacity);
        if (c.count <= c.capacity) {
            EXPECT_EQ(ReadAll(ring, c.count), items);
        } else {
            // The last `slots` items written are what the slots hold now;
            // the readable ones are the newest.
            const std::vector<int> newest(items.end() - long(c.readable), items.end());
            EXPECT_EQ(ReadAll(ring, c.readable), newest);
        }
    }
}

TEST(RingBufferThreadUnsafe, OverfillLosesUnreadItemsAndTheCountsShowOnlyPositions) {
    LRingBufferThreadUnsafe<int> ring(6);
    const std::vector<int> first = Sequence(1, 4);
    ring.Write(first.data(), 4);
    const std::vector<int> second = Sequence(10, 5);  // one more than the room
    ring.Write(second.data(), 5);
    // Nine items went into seven slots: the reader now sees only two.
    EXPECT_EQ(ring.GetItemsReadAvailable(), 2u);
    EXPECT_EQ(ReadAll(ring, 2), (std::vector<int>{13, 14}));
}

TEST(RingBufferThreadUnsafe, ClampingToTheRoomKeepsUnreadItems) {
    LRingBufferThreadUnsafe<int> ring(6);
    const std::vector<int> first = Sequence(1, 4);
    ring.Write(first.data(), 4);
    const std::vector<int> second = Sequence(10, 5);
    const unsigned long room = ring.GetItemsWriteAvailable();
    ring.Write(second.data(), std::min<unsigned long>(second.size(), room));
    EXPECT_EQ(ReadAll(ring, 6), (std::vector<int>{1, 2, 3, 4, 10, 11}));
}

TEST(RingBufferThreadUnsafe, ReadPastTheWriterMovesTheReadPosition) {
    LRingBufferThreadUnsafe<int> ring(4);
    const std::vector<int> items = Sequence(1, 2);
    ring.Write(items.data(), 2);
    std::vector<int> out(3);
    ring.Read(out.data(), 3);
    // The reader stands one past the writer: the ring reads as nearly full.
    EXPECT_EQ(ring.GetItemsReadAvailable(), 4u);
    EXPECT_EQ(ring.GetItemsWriteAvailable(), 0u);
}

TEST(RingBufferThreadUnsafe, ClearKeepsTheItemsReadBeforeInTheFreeSlots) {
    LRingBufferThreadUnsafe<int> ring(5);
    const std::vector<int> items = Sequence(1, 5);
    ring.Write(items.data(), 5);
    ring.Read(std::vector<int>(2).data(), 2);
    ring.Clear();
    EXPECT_EQ(ring.GetItemsReadAvailable(), 0u);
    EXPECT_EQ(ring.GetItemsWriteAvailable(), 5u);
    // Stepping back over the cleared items finds them still there.
    ring.SkipBackward(5);
    EXPECT_EQ(ReadAll(ring, 5), items);
}

TEST(RingBufferThreadUnsafe, SkipsMoveTheReadPosition) {
    struct Case {
        const char* name;
        unsigned long written;
        unsigned long read;
        bool backward;
        unsigned long skip;
        std::vector<int> readable;
    };
    // Capacity 5: 6 slots. Items 1..written go in; `read` come out.
    const Case cases[] = {
        {"forward by the readable count empties", 5, 1, false, 4, {}},
        {"forward by part", 5, 0, false, 2, {3, 4, 5}},
        {"back by the read count rereads them", 4, 3, true, 2, {2, 3, 4}},
        {"back by the writable count", 5, 5, true, 5, {1, 2, 3, 4, 5}},
        {"back by slots steps nowhere", 4, 2, true, 6, {3, 4}},
        {"back by slots plus one steps one", 4, 2, true, 7, {2, 3, 4}},
        {"back by zero", 4, 2, true, 0, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LRingBufferThreadUnsafe<int> ring(5);
        MoveTo(ring, 4);  // so that the steps cross the end of the array
        const std::vector<int> items = Sequence(1, int(c.written));
        ring.Write(items.data(), c.written);
        std::vector<int> out(c.read);
        ring.Read(out.data(), c.read);
        if (c.backward) {
            ring.SkipBackward(c.skip);
        } else {
            ring.SkipForward(c.skip);
        }
        ASSERT_EQ(ring.GetItemsReadAvailable(), c.readable.size());
        EXPECT_EQ(ReadAll(ring, c.readable.size()), c.readable);
    }
}

TEST(RingBufferThreadUnsafe, ZeroCountsChangeNothing) {
    LRingBufferThreadUnsafe<int> ring(3);
    const std::vector<int> items = Sequence(1, 2);
    ring.Write(items.data(), 2);
    ring.Write(nullptr, 0);
    ring.Read(nullptr, 0);
    EXPECT_EQ(ring.GetItemsReadAvailable(), 2u);
    EXPECT_EQ(ReadAll(ring, 2), items);
}

TEST(RingBuffer, CountsResetTheirSignalAndTransfersSetTheOther) {
    LRingBuffer<float> ring(8);
    EXPECT_FALSE(ring.GetReadSignal().IsSignaled());
    EXPECT_FALSE(ring.GetWriteSignal().IsSignaled());

    const float samples[3] = {0.5f, -0.5f, 1.0f};
    ring.Write(samples, 3);
    EXPECT_TRUE(ring.GetReadSignal().IsSignaled());
    EXPECT_EQ(ring.GetItemsReadAvailable(), 3u);
    EXPECT_FALSE(ring.GetReadSignal().IsSignaled());  // reset though the answer is not 0

    float out[3];
    ring.Read(out, 3);
    EXPECT_TRUE(ring.GetWriteSignal().IsSignaled());
    EXPECT_EQ(ring.GetItemsWriteAvailable(), 8u);
    EXPECT_FALSE(ring.GetWriteSignal().IsSignaled());
    EXPECT_EQ(out[2], 1.0f);
}

TEST(RingBuffer, EveryOperationSetsItsSignal) {
    struct Case {
        const char* name;
        void (*act)(LRingBuffer<float>&);
        bool readSignal;
        bool writeSignal;
    };
    const Case cases[] = {
        {"write of nothing", [](LRingBuffer<float>& r) { r.Write(nullptr, 0); }, true, false},
        {"read of nothing", [](LRingBuffer<float>& r) { r.Read(nullptr, 0); }, false, true},
        {"skip forward", [](LRingBuffer<float>& r) { r.SkipForward(0); }, false, true},
        {"skip backward", [](LRingBuffer<float>& r) { r.SkipBackward(0); }, false, true},
        {"clear", [](LRingBuffer<float>& r) { r.Clear(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LRingBuffer<float> ring(4);
        c.act(ring);
        EXPECT_EQ(ring.GetReadSignal().IsSignaled(), c.readSignal);
        EXPECT_EQ(ring.GetWriteSignal().IsSignaled(), c.writeSignal);
    }
}

TEST(RingBufferBytes, CountsInBytesResetTheSignals) {
    LRingBufferBytes ring(16);
    EXPECT_EQ(ring.GetBytesWriteAvailable(), 16u);
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    ring.Write(bytes, 5);
    EXPECT_EQ(ring.GetBytesReadAvailable(), 5u);
    EXPECT_FALSE(ring.GetReadSignal().IsSignaled());
    ring.SkipForward(2);
    EXPECT_EQ(ring.GetBytesWriteAvailable(), 13u);
    EXPECT_FALSE(ring.GetWriteSignal().IsSignaled());
    unsigned char out[3];
    ring.Read(out, 3);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 5);
}

// One writer and one reader that wait on the signals, as the sink-to-source
// buffer does: every item arrives once and in order.
TEST(RingBuffer, OneWriterAndOneReaderPassEveryItemInOrder) {
    constexpr int kTotal = 200000;
    LRingBuffer<int> ring(1000);
    std::thread writer([&ring] {
        int next = 0;
        while (next < kTotal) {
            const uint64_t room = ring.GetItemsWriteAvailable();
            if (room == 0) {
                ring.GetWriteSignal().WaitSignal(1000);
                continue;
            }
            int block[97];
            const int count = int(std::min<uint64_t>({room, 97, uint64_t(kTotal - next)}));
            for (int i = 0; i < count; ++i) block[i] = next + i;
            ring.Write(block, unsigned(count));
            next += count;
        }
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kTotal) {
        const uint64_t readable = ring.GetItemsReadAvailable();
        if (readable == 0) {
            if (!ring.GetReadSignal().WaitSignal(10000)) break;
            continue;
        }
        int block[61];
        const int count = int(std::min<uint64_t>(readable, 61));
        ring.Read(block, unsigned(count));
        for (int i = 0; i < count; ++i) inOrder = inOrder && block[i] == expected + i;
        expected += count;
    }
    writer.join();
    EXPECT_EQ(expected, kTotal);
    EXPECT_TRUE(inOrder);
}

}  // namespace
