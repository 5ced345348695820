/*
 * Checks the in-memory pixel structs: their size and byte order, and how 16-bit words narrow 8-bit
 * channels by dropping low bits and widen them by repeating the top bits. It also checks how the
 * 1-bit alpha of B5G5R5A1 differs from the unused top bit of B5G5R5X1. Set between the two 5-5-5
 * types copies the raw word, while Set from a type without alpha makes the destination opaque.
 * Types without alpha report 255 from GetA.
 */
#include "library/image/format/pixel_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Channels {
    int r, g, b, a;
};

template <class P>
Channels Read(const P& p) {
    return {p.GetR(), p.GetG(), p.GetB(), p.GetA()};
}

void ExpectChannels(const Channels& got, const Channels& want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
}

template <class P>
P FromWord(uint16_t word) {
    P p;
    p.SetWord(word);
    return p;
}

TEST(PixelTypes, AreExactlyOnePixelAndReportTheirFormat) {
    EXPECT_EQ(LPFB8G8R8A8::Type(), kPixelFormatB8G8R8A8);
    EXPECT_EQ(LPFB8G8R8::Type(), kPixelFormatB8G8R8);
    EXPECT_EQ(LPFB5G6R5::Type(), kPixelFormatB5G6R5);
    EXPECT_EQ(LPFB5G5R5A1::Type(), kPixelFormatB5G5R5A1);
    EXPECT_EQ(LPFB5G5R5X1::Type(), kPixelFormatB5G5R5X1);
    EXPECT_EQ(LPFR8G8B8A8::Type(), kPixelFormatR8G8B8A8);
    EXPECT_EQ(LPFR8G8B8::Type(), kPixelFormatR8G8B8);
    // A row of bytes read as an array of pixels.
    const unsigned char row[6] = {1, 2, 3, 4, 5, 6};
    // pixels[1] must start at byte 3, so each 3-byte type has no padding. R8G8B8 reads its bytes
    // in r, g, b order.
    const auto* pixels = reinterpret_cast<const LPFR8G8B8*>(row);
    ExpectChannels(Read(pixels[1]), {4, 5, 6, 255});
}

TEST(PixelTypes, DefaultsAreOpaqueBlackOrZero) {
    // Types with alpha default to opaque black; B5G6R5 defaults to a zero word.
    ExpectChannels(Read(LPFB8G8R8A8()), {0, 0, 0, 255});
    ExpectChannels(Read(LPFR8G8B8A8()), {0, 0, 0, 255});
    EXPECT_EQ(LPFB5G6R5().Word(), 0);
}

TEST(PixelTypes, EightBitLayoutsKeepTheirByteOrder) {
    LPFB8G8R8A8 bgra;
    // BGRA stores b, g, r, a at bytes 0..3, and GetValue must read them as 0x40302010.
    bgra.SetBGR(0x10, 0x20, 0x30);
    bgra.SetA(0x40);
    unsigned char bytes[4];
    memcpy(bytes, &bgra, 4);
    EXPECT_EQ(std::string(bytes, bytes + 4), std::string("\x10\x20\x30\x40", 4));
    EXPECT_EQ(bgra.GetValue(), 0x40302010u);
    LPFR8G8B8A8 rgba;
    // RGBA receives the same SetBGR arguments but stores red first, and its untouched alpha stays
    // 255.
    rgba.SetBGR(0x10, 0x20, 0x30);
    memcpy(bytes, &rgba, 4);
    EXPECT_EQ(std::string(bytes, bytes + 4), std::string("\x30\x20\x10\xFF", 4));
}

TEST(PixelTypes, SixteenBitWordsNarrowByTruncationAndWidenByReplication) {
    LPFB5G6R5 p;
    p.SetBGR(255, 255, 255);
    EXPECT_EQ(p.Word(), 0xFFFF);
    ExpectChannels(Read(p), {255, 255, 255, 255});
    // Narrowing keeps the top bits: b 0x56 >> 3 = 10, g 0x34 >> 2 = 13, r 0x12 >> 3 = 2, giving
    // 2<<11 | 13<<5 | 10 = 0x11AA. Widening repeats the top bits below: 2 gives 16, 13 gives 52,
    // and 10 gives 80 + 2 = 82.
    p.SetBGR(0x56, 0x34, 0x12);
    EXPECT_EQ(p.Word(), 0x11AA);
    ExpectChannels(Read(p), {16, 52, 82, 255});

    // A full field widens to 255, both for the 6-bit green of B5G6R5 and for the 5-bit fields of
    // B5G5R5X1.
    ExpectChannels(Read(FromWord<LPFB5G6R5>(0x07E0)), {0, 255, 0, 255});
    ExpectChannels(Read(FromWord<LPFB5G5R5X1>(0x03E0)), {0, 255, 0, 255});
    ExpectChannels(Read(FromWord<LPFB5G5R5X1>(0x7C00)), {255, 0, 0, 255});

    LPFB5G6R5 narrow;
    // 7 has no bits above the three that are dropped, so red reads 0. 8 keeps one bit and widens
    // back to 8.
    narrow.SetR(7);
    EXPECT_EQ(narrow.GetR(), 0);
    narrow.SetR(8);
    EXPECT_EQ(narrow.GetR(), 8);
}

TEST(PixelTypes, WideningIsPlainReplicationNotRounding) {
    // Widening is v << 3 | v >> 2 for five bits (3 gives 24, 16 gives 132) and v << 2 | v >> 4 for
    // six bits (32 gives 130). Scaling by 255/31 would give 25 for 3, so these values pin
    // replication.
    const int five[][2] = {{3, 24}, {7, 57}, {16, 132}, {24, 198}, {28, 231}, {31, 255}, {0, 0}};
    for (const auto& c : five) {
        EXPECT_EQ(FromWord<LPFB5G5R5X1>(uint16_t(c[0])).GetB(), c[1]) << c[0];
        EXPECT_EQ(FromWord<LPFB5G6R5>(uint16_t(c[0] << 11)).GetR(), c[1]) << c[0];
    }
    const int six[][2] = {{11, 44}, {32, 130}, {63, 255}};
    for (const auto& c : six) EXPECT_EQ(FromWord<LPFB5G6R5>(uint16_t(c[0] << 5)).GetG(), c[1]) << c[0];
}

TEST(PixelTypes, OneBitAlphaAndTheBitThatIsNoAlpha) {
    LPFB5G5R5A1 a1 = FromWord<LPFB5G5R5A1>(0x8000);
    // Alpha is a threshold: 127 clears bit 15 and reads 0, while 128 sets it and reads 255.
    a1.SetA(127);
    EXPECT_EQ(a1.Word(), 0x0000);
    EXPECT_EQ(a1.GetA(), 0);
    a1.SetA(128);
    EXPECT_EQ(a1.GetA(), 255);
    a1.SetR(255);
    a1.SetG(0);
    a1.SetB(255);
    EXPECT_EQ(a1.Word() & 0x8000, 0x8000);  // colour setters leave bit 15 alone

    // Bit 15 is clear yet X1 reports opaque, because X1 has no alpha. Widening into BGRA keeps it
    // opaque, but Set into A1 copies the raw word, so the same bit reads as transparent. The
    // reverse Set copies bit 15 into X1 unchanged.
    const LPFB5G5R5X1 clear = FromWord<LPFB5G5R5X1>(0x1234);
    EXPECT_EQ(clear.GetA(), 255);
    LPFB8G8R8A8 wide;
    wide.Set(clear);
    EXPECT_EQ(wide.GetA(), 255);
    LPFB5G5R5A1 raw;
    raw.Set(clear);
    EXPECT_EQ(raw.Word(), 0x1234);  // the raw word: transparent
    EXPECT_EQ(raw.GetA(), 0);
    LPFB5G5R5X1 back;
    back.Set(FromWord<LPFB5G5R5A1>(0x8001));
    EXPECT_EQ(back.Word(), 0x8001);
}

TEST(PixelTypes, SetMakesDestinationsWithAlphaOpaqueFromSourcesWithout) {
    LPFB8G8R8 bgr;
    bgr.SetBGR(1, 2, 3);
    LPFR8G8B8 rgb;
    rgb.SetBGR(4, 5, 6);
    LPFB8G8R8A8 out;
    out.SetA(0);
    out.Set(bgr);
    ExpectChannels(Read(out), {3, 2, 1, 255});
    out.SetA(0);
    out.Set(rgb);
    ExpectChannels(Read(out), {6, 5, 4, 255});
    out.SetA(0);
    // 0x3102 holds r 6, g 8 and b 2, which widen to 0x31, 0x20 and 0x10. Alpha is forced to 255
    // over the 0 written before.
    out.Set(FromWord<LPFB5G6R5>(0x3102));
    ExpectChannels(Read(out), {0x31, 0x20, 0x10, 255});
    // From A1 the alpha follows bit 15: clear gives 0, set gives 255.
    out.Set(FromWord<LPFB5G5R5A1>(0x0001));
    EXPECT_EQ(out.GetA(), 0);
    out.Set(FromWord<LPFB5G5R5A1>(0x8001));
    EXPECT_EQ(out.GetA(), 255);
    LPFB5G5R5A1 a1 = FromWord<LPFB5G5R5A1>(0);
    // A source without alpha sets bit 15 of an A1 destination.
    a1.Set(bgr);
    EXPECT_EQ(a1.Word() & 0x8000, 0x8000);
}

TEST(PixelTypes, SetAOfTypesWithoutAlphaChangesNothing) {
    LPFB8G8R8 bgr;
    bgr.SetBGR(1, 2, 3);
    // SetA does nothing on types without alpha. The 8-bit ones still read 255, and the 16-bit
    // words keep every bit, including the clear bit 15 of X1.
    bgr.SetA(0);
    ExpectChannels(Read(bgr), {3, 2, 1, 255});
    LPFR8G8B8 rgb;
    rgb.SetBGR(1, 2, 3);
    rgb.SetA(0);
    ExpectChannels(Read(rgb), {3, 2, 1, 255});
    LPFB5G6R5 p565 = FromWord<LPFB5G6R5>(0xABCD);
    p565.SetA(0);
    EXPECT_EQ(p565.Word(), 0xABCD);
    LPFB5G5R5X1 x1 = FromWord<LPFB5G5R5X1>(0x7BCD);
    x1.SetA(255);
    EXPECT_EQ(x1.Word(), 0x7BCD);
}

TEST(PixelTypes, SetBGRBuildsTheWholeWordWithBit15) {
    LPFB5G5R5X1 x1 = FromWord<LPFB5G5R5X1>(0x0000);
    // SetBGR writes every bit of the word and sets bit 15 for both 5-5-5 types, so an all-zero X1
    // becomes 0x8000.
    x1.SetBGR(0, 0, 0);
    EXPECT_EQ(x1.Word(), 0x8000);
    LPFB5G5R5A1 a1 = FromWord<LPFB5G5R5A1>(0x7FFF);
    // 0x18, 0x38 and 0xF8 narrow to 3, 7 and 31. Blue goes in the lowest bits, green at bit 5 and
    // red at bit 10.
    a1.SetBGR(0x18, 0x38, 0xF8);
    EXPECT_EQ(a1.Word(), 0x8000 | (0x1F << 10) | (0x07 << 5) | 0x03);
}

}  // namespace
