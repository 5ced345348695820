/*
 * Tests the byte-order helpers, each of which converts a value in place. LEndianReverse swaps
 * bytes unconditionally. The big- and little-endian calls convert between a stored byte sequence
 * and the host's order, checked by copying raw bytes into values with FromBytes and back out with
 * memcpy.
 */
#include "library/foundation/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Reads sizeof(T) bytes as a T through memcpy, so the bytes need no alignment for T.
template <class T>
T FromBytes(const unsigned char* bytes) {
    T value;
    memcpy(&value, bytes, sizeof(T));
    return value;
}

TEST(ByteOrder, ReverseSwapsEveryByte) {
    unsigned short u16 = 0x1234;
    LEndianReverse(u16);
    EXPECT_EQ(u16, 0x3412);

    short s16 = 0x0180;
    LEndianReverse(s16);
    // 0x0180 reversed is 0x8001, which is negative as a short, hence the cast.
    EXPECT_EQ(s16, static_cast<short>(0x8001));

    unsigned int u32 = 0x12345678u;
    LEndianReverse(u32);
    EXPECT_EQ(u32, 0x78563412u);

    int s32 = 1;
    LEndianReverse(s32);
    EXPECT_EQ(s32, 0x01000000);

    unsigned long long u64 = 0x0102030405060708ull;
    LEndianReverse(u64);
    EXPECT_EQ(u64, 0x0807060504030201ull);

    float f = 1.0f;  // 0x3F800000
    LEndianReverse(f);
    unsigned int bits;
    memcpy(&bits, &f, sizeof(bits));
    EXPECT_EQ(bits, 0x0000803Fu);
    // A second reverse restores the original bits, so the float round-trips.
    LEndianReverse(f);
    EXPECT_EQ(f, 1.0f);
}

TEST(ByteOrder, BigEndianDataReadsAsItsValue) {
    const unsigned char bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

    auto u16 = FromBytes<unsigned short>(bytes);
    LBigEndianToNative(u16);
    EXPECT_EQ(u16, 0x1234);

    auto s16 = FromBytes<short>(bytes + 6);
    LBigEndianToNative(s16);
    // Offset 6 takes the last two bytes, 0xDE and 0xF0, read high byte first.
    EXPECT_EQ(s16, static_cast<short>(0xDEF0));

    auto u32 = FromBytes<unsigned int>(bytes);
    LBigEndianToNative(u32);
    EXPECT_EQ(u32, 0x12345678u);

    auto s32 = FromBytes<int>(bytes + 4);
    LBigEndianToNative(s32);
    EXPECT_EQ(s32, static_cast<int>(0x9ABCDEF0u));

    auto u64 = FromBytes<unsigned long long>(bytes);
    LBigEndianToNative(u64);
    EXPECT_EQ(u64, 0x123456789ABCDEF0ull);

    unsigned int out = 0x12345678u;
    LNativeToBigEndian(out);
    // Converting to big-endian and comparing raw memory must reproduce the leading bytes of the
    // table.
    EXPECT_EQ(memcmp(&out, bytes, 4), 0);
    unsigned short out16 = 0x1234;
    LNativeToBigEndian(out16);
    EXPECT_EQ(memcmp(&out16, bytes, 2), 0);
}

TEST(ByteOrder, LittleEndianDataIsTheNativeOrder) {
    const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0xF0, 0xDE, 0xBC, 0x9A};

    auto u32 = FromBytes<unsigned int>(bytes);
    LLittleEndianToNative(u32);
    EXPECT_EQ(u32, 0x12345678u);

    auto s64 = FromBytes<long long>(bytes);
    LLittleEndianToNative(s64);
    EXPECT_EQ(s64, static_cast<long long>(0x9ABCDEF012345678ull));

    signed char c = -5;
    LLittleEndianToNative(c);
    EXPECT_EQ(c, -5);

    float f = 0.25f;
    LNativeToLittleEndian(f);
    EXPECT_EQ(f, 0.25f);

    unsigned long long u64 = 0x123456789ABCDEF0ull;
    LNativeToLittleEndian(u64);
    // The value stays unchanged only where the host is little-endian, while the byte check below
    // holds on any host.
    EXPECT_EQ(u64, 0x123456789ABCDEF0ull);
    unsigned char bytesOut[8];
    memcpy(bytesOut, &u64, 8);
    EXPECT_EQ(bytesOut[0], 0xF0);
}

}  // namespace
