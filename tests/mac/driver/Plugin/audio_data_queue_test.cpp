/*
 * Checks a queue of audio byte buffers whose two constructor arguments the tests use as the room
 * available and the largest piece Pop hands back. Buffers pushed whole must come out whole and in
 * order, even across the end of the storage. A push without room must fail, be counted by Dropped
 * and leave earlier buffers intact. A buffer longer than the largest piece comes out in pieces,
 * and a consumer thread that calls Wait must still receive every buffer a producer pushes.
 */
#include "mac/driver/Plugin/audio_data_queue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

// Fills count bytes counting up from first, wrapping at 256 because the element is uint8_t; for
// example, Bytes(3, 254) gives 254, 255, 0. Contents that differ per call let the equality checks
// spot mixed or reordered buffers.
std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

}  // namespace

TEST(AudioDataQueue, BuffersComeOutWholeAndInOrderAcrossTheWrap) {
    vad::AudioDataQueue queue(100, 64);
    std::vector<uint8_t> out(64);
    // Twenty rounds of 24 plus 40 bytes through a room of 100 push far more than the room in
    // total, so the write position keeps passing the end and buffers straddle it.
    for (int round = 0; round < 20; ++round) {
        const std::vector<uint8_t> a = Bytes(24, static_cast<uint8_t>(round));
        const std::vector<uint8_t> b = Bytes(40, static_cast<uint8_t>(round + 100));
        ASSERT_TRUE(queue.Push(a.data(), 24));
        ASSERT_TRUE(queue.Push(b.data(), 40));
        // Pop copies one buffer into out and returns its size; 0 means the queue is empty, as
        // checked after the loop.
        ASSERT_EQ(queue.Pop(out.data()), 24u);
        EXPECT_TRUE(std::equal(a.begin(), a.end(), out.begin()));
        ASSERT_EQ(queue.Pop(out.data()), 40u);
        EXPECT_TRUE(std::equal(b.begin(), b.end(), out.begin()));
    }
    EXPECT_EQ(queue.Pop(out.data()), 0u);
    EXPECT_EQ(queue.Dropped(), 0u);
}

TEST(AudioDataQueue, ABufferWithoutRoomIsDroppedAndCounted) {
    vad::AudioDataQueue queue(64, 64);
    const std::vector<uint8_t> bytes = Bytes(40, 0);
    EXPECT_TRUE(queue.Push(bytes.data(), 40));
    // With room 64, a second 40-byte buffer does not fit beside the first, so Push refuses it
    // rather than overwriting, and the refusal is what Dropped counts.
    EXPECT_FALSE(queue.Push(bytes.data(), 40));
    EXPECT_EQ(queue.Dropped(), 1u);
    std::vector<uint8_t> out(64);
    EXPECT_EQ(queue.Pop(out.data()), 40u);
    EXPECT_EQ(queue.Pop(out.data()), 0u);
    // Once the only buffer has been popped its room is free again, so the same push now succeeds.
    EXPECT_TRUE(queue.Push(bytes.data(), 40));
}

TEST(AudioDataQueue, LargeBuffersAreSplitIntoPiecesOfTheLargestSize) {
    vad::AudioDataQueue queue(1024, 16);
    const std::vector<uint8_t> bytes = Bytes(40, 0);
    EXPECT_TRUE(queue.Push(bytes.data(), 40));
    std::vector<uint8_t> out(16);
    std::vector<uint8_t> joined;
    // With a largest piece of 16, the 40-byte buffer comes out as 16, 16 and the remaining 8, and
    // the pieces joined in order must equal the original bytes.
    for (uint32_t expected : {16u, 16u, 8u}) {
        ASSERT_EQ(queue.Pop(out.data()), expected);
        joined.insert(joined.end(), out.begin(), out.begin() + expected);
    }
    EXPECT_EQ(joined, bytes);
}

TEST(AudioDataQueue, AConsumerThreadReceivesEverythingAProducerPushes) {
    vad::AudioDataQueue queue(4096, 64);
    constexpr int kBuffers = 5000;
    // The inner loop pops until Pop returns 0, so one return from Wait may deliver many buffers.
    // Each buffer's first byte is its index modulo 256, which checks order.
    std::thread consumer([&] {
        std::vector<uint8_t> out(64);
        int expected = 0;
        while (expected < kBuffers) {
            queue.Wait();
            uint32_t size;
            while ((size = queue.Pop(out.data())) > 0) {
                ASSERT_EQ(size, 32u);
                ASSERT_EQ(out[0], static_cast<uint8_t>(expected));
                ++expected;
            }
        }
    });
    for (int i = 0; i < kBuffers; ++i) {
        // A full queue makes Push fail, so the producer yields and retries the same buffer; none
        // is dropped, and the consumer can count all 5000.
        const std::vector<uint8_t> bytes = Bytes(32, static_cast<uint8_t>(i));
        while (!queue.Push(bytes.data(), 32)) std::this_thread::yield();
    }
    consumer.join();
}
