/*
 * Checks LInputStreamBuffer, a reader over a caller's memory block, using the ten bytes of kBytes.
 * Open must succeed first; after it the position moves with typed reads, Read, Seek and
 * ReadInPlace, while Peek leaves it alone. Typed reads that run out of bytes fail but still
 * consume what was left, whereas ReadInPlace fails without moving. Every seek is clamped to the
 * block, and Close resets the size and the position to zero.
 */
#include "library/foundation/input_stream_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Ten bytes shared by every test; offsets 8 and 9 are the last two, which the Peek and seek cases
// rely on.
const unsigned char kBytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x80};

TEST(InputStreamBuffer, OpenNeedsABlock) {
    LInputStreamBuffer stream;
    EXPECT_FALSE(stream.IsOpen());
    // A null block or a zero size is refused, and the stream stays closed.
    EXPECT_FALSE(stream.Open(nullptr, 10));
    EXPECT_FALSE(stream.Open(kBytes, 0));
    EXPECT_FALSE(stream.IsOpen());

    ASSERT_TRUE(stream.Open(kBytes, sizeof(kBytes)));
    stream.Seek64(3);
    // A refused open changes nothing.
    EXPECT_FALSE(stream.Open(nullptr, 4));
    // After the refused open the stream still reads the old block at the old position.
    EXPECT_EQ(stream.Tell64(), 3u);
    EXPECT_EQ(stream.GetSize(), sizeof(kBytes));

    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    // Close clears both the position and the size, so any read afterwards fails.
    EXPECT_EQ(stream.Tell64(), 0u);
    EXPECT_EQ(stream.GetSize(), 0u);
    unsigned char byte;
    EXPECT_FALSE(stream.ReadUInt8(byte));
}

// One typed read: the offset to seek to, an adapter that runs the read, the expected result
// widened to 64 bits, and the number of bytes the read consumes.
struct TypedReadCase {
    const char* name;
    size_t start;
    std::function<bool(LInputStreamBuffer&, uint64_t&)> read;
    uint64_t value;
    size_t width;
};

// Adapts a read method for any integer type to one signature so the cases fit in a single table.
// value{} starts at zero, so a failed read still leaves a defined value, and uint64_t(value)
// sign-extends signed types.
template <class T>
std::function<bool(LInputStreamBuffer&, uint64_t&)> Reader(bool (LInputStreamBuffer::*read)(T&)) {
    return [read](LInputStreamBuffer& stream, uint64_t& out) {
        T value{};
        const bool ok = (stream.*read)(value);
        out = uint64_t(value);
        return ok;
    };
}

// Little-endian reverses byte order and big-endian keeps it: the first bytes 0x12 0x34 read as
// 0x3412 and as 0x1234. The negative case reads from offset 4, where the top byte 0xF0 sets the
// sign bit, so its expected value goes through int32_t and int64_t to match the adapter's sign
// extension.
const TypedReadCase kTypedReads[] = {
    {"UInt8", 0, Reader<unsigned char>(&LInputStreamBuffer::ReadUInt8), 0x12, 1},
    {"UInt16LE", 0, Reader<unsigned short>(&LInputStreamBuffer::ReadUInt16LE), 0x3412, 2},
    {"UInt16BE", 0, Reader<unsigned short>(&LInputStreamBuffer::ReadUInt16BE), 0x1234, 2},
    {"UInt32LE", 0, Reader<unsigned int>(&LInputStreamBuffer::ReadUInt32LE), 0x78563412, 4},
    {"UInt32BE", 0, Reader<unsigned int>(&LInputStreamBuffer::ReadUInt32BE), 0x12345678, 4},
    {"SInt32LE negative", 4, Reader<int>(&LInputStreamBuffer::ReadSInt32LE), uint64_t(int64_t(int32_t(0xF0DEBC9Au))), 4},
    {"SInt64LE", 2, Reader<long long>(&LInputStreamBuffer::ReadSInt64LE), uint64_t(0x8001F0DEBC9A7856ull), 8},
};

TEST(InputStreamBuffer, TypedReadsConvertTheirBytes) {
    for (const TypedReadCase& c : kTypedReads) {
        SCOPED_TRACE(c.name);
        LInputStreamBuffer stream;
        ASSERT_TRUE(stream.Open(kBytes, sizeof(kBytes)));
        stream.Seek64(c.start);
        uint64_t value = 0;
        // The value and the advance are checked separately, so a read that returned the right
        // number but moved wrongly still fails.
        EXPECT_TRUE(c.read(stream, value));
        EXPECT_EQ(value, c.value);
        // A successful read moves the position by exactly its width.
        EXPECT_EQ(stream.Tell64(), c.start + c.width);
    }
}

// With one byte too few left, every typed read is false and consumes the
// rest, so the position ends at the end of the block.
TEST(InputStreamBuffer, TypedReadsAtTheEndAreFalse) {
    for (const TypedReadCase& c : kTypedReads) {
        SCOPED_TRACE(c.name);
        LInputStreamBuffer stream;
        ASSERT_TRUE(stream.Open(kBytes, sizeof(kBytes)));
        // Leaves width - 1 bytes: for a 4-byte read the seek is to 7, with 3 bytes left; for UInt8
        // it is to 10, with none.
        stream.Seek64(sizeof(kBytes) - (c.width - 1));
        uint64_t value = 0;
        EXPECT_FALSE(c.read(stream, value));
        // Even though the read failed, the position moved to the end of the block.
        EXPECT_EQ(stream.Tell64(), sizeof(kBytes));
    }
}

TEST(InputStreamBuffer, ReadReturnsWhatIsLeft) {
    LInputStreamBuffer stream;
    ASSERT_TRUE(stream.Open(kBytes, sizeof(kBytes)));
    unsigned char out[16] = {};
    // Read returns how many bytes it copied and moves the position by that much.
    EXPECT_EQ(stream.Read(out, 4), 4u);
    EXPECT_EQ(out[3], 0x78);
    // Only 6 of the 16 asked for remain; they are written from the start of out, so out[0] is the
    // byte at offset 4.
    EXPECT_EQ(stream.Read(out, 16), 6u);
    EXPECT_EQ(out[0], 0x9A);
    // At the end, Read returns 0 rather than failing.
    EXPECT_EQ(stream.Read(out, 16), 0u);
}

TEST(InputStreamBuffer, PeekDoesNotMove) {
    LInputStreamBuffer stream;
    ASSERT_TRUE(stream.Open(kBytes, sizeof(kBytes)));
    stream.Seek64(8);
    unsigned char out[4] = {};
    // Peek copies only the 2 bytes left from offset 8 and reports 2.
    EXPECT_EQ(stream.Peek(out, 4), 2u);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x80);
    EXPECT_EQ(stream.Tell64(), 8u);
}

TEST(InputStreamBuffer, SeeksAreClampedToTheBlock) {
    struct SeekCase {
        const char* name;
        uint64_t start;
        std::function<void(LInputStreamBuffer&)> seek;
        uint64_t position;
    };
    // Every case starts at offset 4. The result is clamped to 0..10 in both directions, even for
    // INT64_MIN and for an absolute seek past the end; the 32-bit Seek and SeekOffset clamp the
    // same way.
    const SeekCase cases[] = {
        {"back past the start", 4, [](LInputStreamBuffer& s) { s.SeekOffset64(-10); }, 0},
        {"forward past the end", 4, [](LInputStreamBuffer& s) { s.SeekOffset64(100); }, 10},
        {"back within", 4, [](LInputStreamBuffer& s) { s.SeekOffset64(-3); }, 1},
        {"forward within", 4, [](LInputStreamBuffer& s) { s.SeekOffset(5); }, 9},
        {"zero", 4, [](LInputStreamBuffer& s) { s.SeekOffset64(0); }, 4},
        {"most negative", 4, [](LInputStreamBuffer& s) { s.SeekOffset64(INT64_MIN); }, 0},
        {"absolute past the end", 4, [](LInputStreamBuffer& s) { s.Seek64(11); }, 10},
        {"absolute", 4, [](LInputStreamBuffer& s) { s.Seek(7); }, 7},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.name);
        LInputStreamBuffer stream;
        ASSERT_TRUE(stream.Open(kBytes, sizeof(kBytes)));
        stream.Seek64(c.start);
        c.seek(stream);
        EXPECT_EQ(stream.Tell64(), c.position);
        // Tell and Tell64 must agree for every case.
        EXPECT_EQ(stream.Tell(), c.position);
        // What is left to read agrees with the position.
        unsigned char out[16];
        // For example, a final position of 7 leaves 3 bytes to read.
        EXPECT_EQ(stream.Read(out, sizeof(out)), sizeof(kBytes) - c.position);
    }
}

TEST(InputStreamBuffer, ReadInPlaceGivesTheBlockItselfOrNothing) {
    LInputStreamBuffer stream;
    ASSERT_TRUE(stream.Open(kBytes, sizeof(kBytes)));
    stream.Seek64(2);
    // The result is a pointer into kBytes itself, compared by address, and the position moves past
    // the 4 bytes.
    EXPECT_EQ(stream.ReadInPlace(4), kBytes + 2);
    EXPECT_EQ(stream.Tell64(), 6u);
    // Fewer left than asked for: nothing, and the position stays.
    EXPECT_EQ(stream.ReadInPlace(5), nullptr);
    EXPECT_EQ(stream.Tell64(), 6u);
    EXPECT_EQ(stream.ReadInPlace(4), kBytes + 6);
    unsigned char byte;
    // The earlier ReadInPlace(4) from offset 6 reached the end, so no byte is left.
    EXPECT_FALSE(stream.ReadUInt8(byte));
}

}  // namespace
