/*
 * Tests LOutputStreamByteArray, a write stream that keeps its bytes in a caller-owned LSizedArray.
 * Open attaches the array and empties it. Writes then grow the storage, with the capacities tested
 * below, and keep the array's size equal to the bytes written. Seeks are confined to between 0 and
 * that size. Close detaches the stream and leaves the bytes in the array. A growth refused through
 * the injected heap figure must leave the old storage and position intact.
 */
#include "library/foundation/output_stream_byte_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "library/system/info/memory_sizes.h"

namespace {

// Copies the array's bytes into a vector for comparison; a null pointer with size 0 gives an empty
// range.
std::vector<unsigned char> Contents(const LSizedArray<unsigned char>& array) {
    return std::vector<unsigned char>(array.get(), array.get() + array.GetSize());
}

TEST(OutputStreamByteArray, OpenStartsTheArrayEmpty) {
    LSizedArray<unsigned char> array(16);
    LOutputStreamByteArray stream;
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(stream.Open(array));
    EXPECT_TRUE(stream.IsOpen());
    // The 16-byte array the test started with is emptied and its storage dropped.
    EXPECT_EQ(array.GetSize(), 0u);
    EXPECT_EQ(array.get(), nullptr);
    EXPECT_EQ(stream.GetCapacity(), 0u);
    EXPECT_EQ(stream.Tell64(), 0u);
}

// Capacities run: exactly the first write's end, then 1.5 times the old
// capacity cut to an integer, or the write's end when that is larger.
TEST(OutputStreamByteArray, GrowsByOneAndAHalf) {
    struct GrowthCase {
        const char* name;
        std::vector<size_t> writes;
        std::vector<uint64_t> capacities;  // after each write
    };
    // For single bytes the capacities run 1 then 2, because 1 * 1.5 cut to 1 is below the end of
    // 2. Then 2 * 1.5 = 3, 3 * 1.5 = 4.5 cut to 4, 6, 9, and finally 9 * 1.5 = 13.5 cut to 13. In
    // the third case the end of 14 beats 4 * 1.5 = 6, and then 14 * 1.5 = 21.
    const GrowthCase cases[] = {
        {"5 then 1", {5, 1}, {5, 7}},
        {"single bytes", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 6, 6, 9, 9, 9, 13}},
        {"a write larger than the growth", {4, 10, 1}, {4, 14, 21}},
        {"an empty write allocates nothing", {0, 3}, {0, 3}},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        LSizedArray<unsigned char> array;
        LOutputStreamByteArray stream;
        stream.Open(array);
        std::vector<unsigned char> expected;
        unsigned char next = 0;
        for (size_t i = 0; i < c.writes.size(); ++i) {
            std::vector<unsigned char> piece(c.writes[i]);
            // The bytes are numbered straight across all the writes, so a piece written in the
            // wrong place would show up.
            for (unsigned char& byte : piece) byte = next++;
            EXPECT_EQ(stream.Write(piece.data(), piece.size()), piece.size());
            expected.insert(expected.end(), piece.begin(), piece.end());
            EXPECT_EQ(stream.GetCapacity(), c.capacities[i]) << "write " << i;
            EXPECT_EQ(array.GetSize(), expected.size());
        }
        EXPECT_EQ(Contents(array), expected);
    }
}

TEST(OutputStreamByteArray, SeeksStayWithinTheWrittenBytes) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    const unsigned char ten[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(stream.Write(ten, sizeof(ten)), sizeof(ten));

    // An overwrite inside keeps the size.
    stream.Seek64(4);
    const unsigned char two[] = {0xA0, 0xA1};
    EXPECT_EQ(stream.Write(two, 2), 2u);
    EXPECT_EQ(array.GetSize(), 10u);
    EXPECT_EQ(Contents(array), (std::vector<unsigned char>{0, 1, 2, 3, 0xA0, 0xA1, 6, 7, 8, 9}));

    // Beyond the written bytes, or before 0, seeks are ignored.
    stream.Seek64(11);
    // The position is still 6 from the two-byte overwrite at 4.
    EXPECT_EQ(stream.Tell64(), 6u);
    // 6 - 7 would fall before 0, and 6 + 5 = 11 would pass the size of 10, so both seeks leave the
    // position at 6.
    stream.SeekOffset64(-7);
    EXPECT_EQ(stream.Tell64(), 6u);
    stream.SeekOffset(5);
    EXPECT_EQ(stream.Tell64(), 6u);
    // 6 - 6 = 0 is in range, so this seek is taken.
    stream.SeekOffset64(-6);
    EXPECT_EQ(stream.Tell64(), 0u);

    // At the end, a write appends.
    stream.Seek64(10);
    EXPECT_TRUE(stream.WriteUInt8(0xFF));
    EXPECT_EQ(array.GetSize(), 11u);
    EXPECT_EQ(array[10], 0xFF);
}

TEST(OutputStreamByteArray, TypedWritersStoreTheirBytes) {
    struct WriteCase {
        const char* name;
        std::function<bool(LOutputStreamByteArray&)> write;
        std::vector<unsigned char> bytes;
    };
    // Each writer picks its byte order explicitly. -2 is 0xFFFFFFFE in two's complement, and 1.0f
    // has the IEEE 754 pattern 0x3F800000, stored low byte first.
    const WriteCase cases[] = {
        {"UInt8", [](LOutputStreamByteArray& s) { return s.WriteUInt8(0xAB); }, {0xAB}},
        {"UInt16LE", [](LOutputStreamByteArray& s) { return s.WriteUInt16LE(0x1234); }, {0x34, 0x12}},
        {"UInt16BE", [](LOutputStreamByteArray& s) { return s.WriteUInt16BE(0x1234); }, {0x12, 0x34}},
        {"UInt32LE", [](LOutputStreamByteArray& s) { return s.WriteUInt32LE(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"UInt32BE", [](LOutputStreamByteArray& s) { return s.WriteUInt32BE(0x12345678); }, {0x12, 0x34, 0x56, 0x78}},
        {"SInt32LE", [](LOutputStreamByteArray& s) { return s.WriteSInt32LE(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"UInt64LE", [](LOutputStreamByteArray& s) { return s.WriteUInt64LE(0x0102030405060708ull); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"SInt64LE", [](LOutputStreamByteArray& s) { return s.WriteSInt64LE(-1); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"FloatLE", [](LOutputStreamByteArray& s) { return s.WriteFloatLE(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        LSizedArray<unsigned char> array;
        LOutputStreamByteArray stream;
        stream.Open(array);
        EXPECT_TRUE(c.write(stream));
        EXPECT_EQ(Contents(array), c.bytes);
        EXPECT_EQ(stream.Tell64(), c.bytes.size());

        // On a closed stream every writer is false and nothing changes.
        stream.Close();
        EXPECT_FALSE(c.write(stream));
        EXPECT_EQ(Contents(array), c.bytes);
    }
}

TEST(OutputStreamByteArray, CloseLeavesTheBytesWithTheArray) {
    LSizedArray<unsigned char> array;
    {
        LOutputStreamByteArray stream;
        stream.Open(array);
        stream.WriteUInt32BE(0xCAFEF00D);
        stream.Close();
        EXPECT_FALSE(stream.IsOpen());
        // After Close the position reads 0 and a write stores nothing.
        EXPECT_EQ(stream.Tell64(), 0u);
        EXPECT_EQ(stream.Write(reinterpret_cast<const unsigned char*>("x"), 1), 0u);
    }
    // The array outlives the stream's scope and still holds the written bytes.
    EXPECT_EQ(Contents(array), (std::vector<unsigned char>{0xCA, 0xFE, 0xF0, 0x0D}));
}

// Opening an open stream attaches the new array and starts it empty; the
// first array keeps what was written into it.
TEST(OutputStreamByteArray, ReopenStartsTheNewArrayEmpty) {
    LSizedArray<unsigned char> first, second;
    LOutputStreamByteArray stream;
    stream.Open(first);
    const unsigned char ten[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(stream.Write(ten, sizeof(ten)), sizeof(ten));

    EXPECT_TRUE(stream.Open(second));
    EXPECT_EQ(stream.Tell64(), 0u);
    EXPECT_EQ(stream.GetCapacity(), 0u);
    const unsigned char three[] = {7, 8, 9};
    EXPECT_EQ(stream.Write(three, 3), 3u);
    // The first write on the new array sets the capacity exactly to its end, just as on a fresh
    // stream.
    EXPECT_EQ(stream.GetCapacity(), 3u);
    EXPECT_EQ(Contents(second), (std::vector<unsigned char>{7, 8, 9}));
    EXPECT_EQ(Contents(first), std::vector<unsigned char>(ten, ten + 10));
}

TEST(OutputStreamByteArray, NullDataWritesNothing) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    // A null source with a nonzero length writes 0 bytes and allocates nothing.
    EXPECT_EQ(stream.Write(nullptr, 4), 0u);
    EXPECT_EQ(array.GetSize(), 0u);
}

// A growth the large allocator refuses fails the write and keeps the old
// storage and bytes; the stream stays usable.
TEST(OutputStreamByteArray, RefusedGrowthKeepsTheOldStorage) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    const unsigned char three[] = {1, 2, 3};
    ASSERT_EQ(stream.Write(three, 3), 3u);
    const unsigned char* storage = array.get();

    // The write needs a capacity of 2,000,003 bytes, which is above the 1,000,000 that pass
    // unchecked. Half of the injected 1000 refuses it.
    std::vector<unsigned char> big(2000000, 0x55);
    LMemorySetFreeHeapSizeOverride(1000);
    EXPECT_EQ(stream.Write(big.data(), big.size()), 0u);
    // The override is cleared straight away, so the following write and any later test see the
    // real heap figure.
    LMemoryClearFreeHeapSizeOverride();

    EXPECT_EQ(array.get(), storage);
    EXPECT_EQ(Contents(array), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(stream.GetCapacity(), 3u);
    EXPECT_EQ(stream.Tell64(), 3u);
    // From capacity 3, the stream grows again and appends after the kept bytes.
    EXPECT_TRUE(stream.WriteUInt8(4));
    EXPECT_EQ(Contents(array), (std::vector<unsigned char>{1, 2, 3, 4}));
}

}  // namespace
