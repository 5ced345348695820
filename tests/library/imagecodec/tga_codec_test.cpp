/*
 * Tests the TGA codec with files built from an 18-byte header. The load cases cover origin and
 * direction bits, run packets, colour-map offsets and limits, alpha bits and refused headers. The
 * save tests pin down which kind of file the writer picks and the packets it writes, and check
 * that saving then loading keeps every pixel.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/imagecodec/image_codec.h"

namespace {

using namespace codec_test;

// Header fields in order: id length 0, map type, image type, first map entry, map length, entry
// size, x and y origin 0, width, height, depth, descriptor. The tail follows at byte 18. In the
// descriptor, the low four bits count alpha bits, 0x10 runs rows right to left, and 0x20 puts the
// first row at the top.
Bytes Tga(int mapType, int imageType, int first, int length, int entrySize, int width, int height, int depth,
          int descriptor, const Bytes& tail) {
    Bytes b = {0, uint8_t(mapType), uint8_t(imageType)};
    Put16LE(b, unsigned(first));
    Put16LE(b, unsigned(length));
    b.push_back(uint8_t(entrySize));
    Put16LE(b, 0);
    Put16LE(b, 0);
    Put16LE(b, unsigned(width));
    Put16LE(b, unsigned(height));
    b.push_back(uint8_t(depth));
    b.push_back(uint8_t(descriptor));
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}


// Entry i is grey i, so the colour a pixel gets shows which entry it read.
Bytes Entries(int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) b.insert(b.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    return b;
}

TEST(TGALoad, EdgeCases) {
    const Bytes twoRows = {1, 1, 1, 2, 2, 2};
    // Worked cases: with the map starting at entry 2, index 7 reads entry 9, giving 0xFF090909,
    // while index 8 would read entry 10 of 10 and is refused. 0x81 is a run of two pixels, carried
    // from row one into row two. 16-bit 0x001F is full blue, and 16-bit grey is a grey byte
    // followed by an alpha byte.
    const std::vector<LoadCase> cases = {
        {"bottom-left origin", Tga(0, 2, 0, 0, 0, 1, 2, 24, 0, twoRows), 0, {0xFF020202, 0xFF010101}},
        {"top-left origin", Tga(0, 2, 0, 0, 0, 1, 2, 24, 0x20, twoRows), 0, {0xFF010101, 0xFF020202}},
        {"right-to-left rows", Tga(0, 2, 0, 0, 0, 2, 1, 24, 0x30, twoRows), 0, {0xFF020202, 0xFF010101}},
        {"a run packet on into the next row", Tga(0, 10, 0, 0, 0, 1, 2, 24, 0x20, {0x81, 5, 6, 7}), 0,
         {0xFF070605, 0xFF070605}},
        {"first entry 2 of 10: index 7", Join(Tga(1, 1, 2, 10, 24, 1, 1, 8, 0, Entries(10)), {7}), 0, {0xFF090909}},
        {"first entry 2 of 10: index 8", Join(Tga(1, 1, 2, 10, 24, 1, 1, 8, 0, Entries(10)), {8}), 2, {}},
        {"32 bits, alpha bits 4", Tga(0, 2, 0, 0, 0, 1, 1, 32, 4, {1, 2, 3, 4}), 2, {}},
        {"32 bits, alpha bits 0", Tga(0, 2, 0, 0, 0, 1, 1, 32, 0x20, {1, 2, 3, 4}), 0, {0xFF030201}},
        {"32 bits, alpha bits 8", Tga(0, 2, 0, 0, 0, 1, 1, 32, 0x28, {1, 2, 3, 4}), 0, {0x04030201}},
        {"16-bit true colour, attribute bit ignored", Tga(0, 2, 0, 0, 0, 1, 1, 16, 0x20, {0x1F, 0x00}), 0, {0xFF0000FF}},
        {"16-bit grey with alpha", Tga(0, 3, 0, 0, 0, 1, 1, 16, 0x20, {0x40, 0x80}), 0, {0x80404040}},
        {"map type 0 with length 3", Tga(0, 2, 0, 3, 24, 1, 1, 24, 0, {1, 2, 3}), 2, {}},
        {"first entry not below the length", Join(Tga(1, 1, 4, 4, 24, 1, 1, 8, 0, Entries(4)), {0}), 2, {}},
        {"map entry size 8", Join(Tga(1, 1, 0, 1, 8, 1, 1, 8, 0, {0}), {0}), 2, {}},
        {"image type 16", Tga(0, 16, 0, 0, 0, 1, 1, 24, 0, {1, 2, 3}), 2, {}},
        {"height 0", Tga(0, 2, 0, 0, 0, 1, 0, 24, 0, {}), 2, {}},
        {"grey depth 24", Tga(0, 3, 0, 0, 0, 1, 1, 24, 0, {1, 2, 3}), 2, {}},
        {"pixels cut short", Tga(0, 2, 0, 0, 0, 2, 1, 24, 0, {1, 2, 3}), 2, {}},
        {"300 entries: the palette keeps 256",
         Join(Tga(1, 1, 0, 300, 24, 1, 1, 8, 0x20, Entries(300)), {255}), 0, {0xFFFFFFFF}},
    };
    ExpectLoads(cases, kLImageCodecTGA);
}

// Type 11 is run-length grey at 8 bits. Each row is 0x88, a run of nine 0xFF, then 0x00, one raw
// 0xFF, so every row of ten is coded by itself.
TEST(TGASave, TenByTenWhiteIsRunLengthGrey) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 10, 10, [](int, int) { return 0xFFFFFFFFu; });
    const Bytes file = Save(image, kLImageCodecTGA);
    Bytes expected = Tga(0, 11, 0, 0, 0, 10, 10, 8, 0x20, {});
    for (int row = 0; row < 10; ++row) expected.insert(expected.end(), {0x88, 0xFF, 0x00, 0xFF});
    EXPECT_EQ(file, expected);
}

// One opaque red as true colour takes 18 + 3 = 21 bytes, while a map would take at least a 3-byte
// entry plus an index. 300 different colours cannot fit a 256-entry map, so type 2 at depth 24 is
// chosen.
TEST(TGASave, TheSmallestKindWins) {
    LImageBuffer red;
    MakeImage(red, kPixelFormatB8G8R8A8, 1, 1, [](int, int) { return 0xFFFF0000u; });
    EXPECT_EQ(Save(red, kLImageCodecTGA), Tga(0, 2, 0, 0, 0, 1, 1, 24, 0x20, {0, 0, 0xFF}));

    LImageBuffer many;
    MakeImage(many, kPixelFormatB8G8R8, 300, 1, [](int x, int) { return 0xFF000000u | uint32_t(x * 997); });
    const Bytes trueColour = Save(many, kLImageCodecTGA);
    EXPECT_EQ(trueColour[2], 2);
    EXPECT_EQ(trueColour[16], 24);

    LImageBuffer twoColours;
    MakeImage(twoColours, kPixelFormatB8G8R8A8, 3, 1, [](int x, int) { return x == 1 ? 0x80FF0000u : 0xFF00FF00u; });
    // The map is two 32-bit entries, each stored blue, green, red, alpha. The data 0x02, 1, 0, 1
    // is one raw packet of three indices.
    const Bytes mapped = Save(twoColours, kLImageCodecTGA);
    EXPECT_EQ(mapped[1], 1);   // colour map
    EXPECT_EQ(mapped[2], 9);   // colour-mapped, run-length coded
    EXPECT_EQ(mapped[5], 2);   // two entries
    EXPECT_EQ(mapped[7], 32);  // with alpha
    EXPECT_EQ(mapped[17], 0x28);
    // Sorted by value: 0x80FF0000 before 0xFF00FF00.
    EXPECT_EQ(Bytes(mapped.begin() + 18, mapped.end()), (Bytes{0, 0, 0xFF, 0x80, 0, 0xFF, 0, 0xFF, 0x02, 1, 0, 1}));
}

TEST(TGASave, ARowOfOneHundredTwentyNineIsARunAndTwoRaw) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 129, 1, [](int, int) { return 0xFF102030u; });
    const Bytes file = Save(image, kLImageCodecTGA);
    // One colour: colour-mapped, run-length coded.
    EXPECT_EQ(file[2], 9);
    // The one 24-bit map entry ends at byte 21. Then 0xFE is a run of 127 copies of index 0, and
    // 0x01 is a raw packet of two more zeros, 129 in all.
    EXPECT_EQ(Bytes(file.begin() + 21, file.end()), (Bytes{0xFE, 0, 0x01, 0, 0}));
}

// Grey, grey with alpha, few colours, and many colours with and without alpha must each load back
// exactly.
TEST(TGA, SavingAndLoadingGivesTheSamePixels) {
    const std::pair<const char*, uint32_t (*)(int, int)> pictures[] = {
        {"grey", [](int x, int y) { return 0xFF000000u | uint32_t((x * 7 + y) % 256) * 0x010101u; }},
        {"grey with alpha", [](int x, int y) { return uint32_t(x * 40) << 24 | uint32_t(y * 30) * 0x010101u; }},
        {"few colours", [](int x, int) { return x % 3 == 0 ? 0xFF0000FFu : 0xFFFFFF00u; }},
        {"many colours", [](int x, int y) { return 0xFF000000u | uint32_t(x * 65599 + y * 31); }},
        {"many colours with alpha", [](int x, int y) { return uint32_t(x * 65599 + y * 31 + 0x01000000); }},
    };
    for (const auto& [name, colour] : pictures) {
        LImageBuffer image;
        MakeImage(image, kPixelFormatB8G8R8A8, 6, 5, colour);
        LImageBuffer back;
        ASSERT_EQ(Load(Save(image, kLImageCodecTGA), kLImageCodecTGA, back), 0) << name;
        EXPECT_EQ(Pixels(back), Pixels(image)) << name;
    }
}

}  // namespace
