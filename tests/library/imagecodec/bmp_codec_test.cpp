/*
 * Checks the BMP codec with files built byte by byte. Dib, Bmp and Table assemble a header, a
 * colour table and pixel data, and the tests pass them through the shared Load and Save helpers.
 * They then compare result codes, pixels (row by row from the top, as 0xAARRGGBB) and header
 * fields at fixed byte offsets. A result of 0 is followed by pixel checks, and 2 marks a refused
 * file or setting. The edge-case table covers palettes, bit depths, row order, RLE streams and
 * malformed headers; the other tests cover bit-field masks, truncated data, resolution and the
 * encoder's pixel codes.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/imagecodec/image_codec.h"

namespace {

using namespace codec_test;

// A 40-byte DIB header.
Bytes Dib(int32_t width, int32_t height, int bits, uint32_t compression, uint32_t colours) {
    Bytes b;
    // Fields in order: header size, width, height (negative for top-down rows, as the top-down
    // cases use), one plane, bit count, compression, image size 0, horizontal and vertical pixels
    // per metre, colours used and colours important.
    Put32LE(b, 40);
    Put32LE(b, uint32_t(width));
    Put32LE(b, uint32_t(height));
    Put16LE(b, 1);
    Put16LE(b, unsigned(bits));
    Put32LE(b, compression);
    Put32LE(b, 0);
    // 2835 on both axes; the resolution test overwrites the low two bytes of the horizontal value
    // at DIB offset 24.
    Put32LE(b, 2835);
    Put32LE(b, 2835);
    Put32LE(b, colours);
    Put32LE(b, 0);
    return b;
}

// File header, DIB and its tail; offset 0 means right after the table.
Bytes Bmp(const Bytes& dib, const Bytes& table, const Bytes& pixels, uint32_t offset = 0) {
    Bytes b = {'B', 'M'};
    // File size and the reserved word are left 0.
    Put32LE(b, 0);
    Put32LE(b, 0);
    // The default pixel offset is the 14-byte file header plus the DIB plus the table, e.g. 14 +
    // 40 + 8 = 62 for a two-entry table.
    Put32LE(b, offset != 0 ? offset : uint32_t(14 + dib.size() + table.size()));
    b.insert(b.end(), dib.begin(), dib.end());
    b.insert(b.end(), table.begin(), table.end());
    // An offset past the table is padded with 0xEE filler, e.g. offset 68 after 62 written bytes
    // adds 6 fillers. An offset inside the table adds nothing, so the pixels still follow the
    // table while the offset points into it.
    if (offset > b.size()) b.resize(offset, 0xEE);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Each colour is written as a 32-bit little-endian word, so 0x00RRGGBB lands as blue, green, red,
// 0, the BMP palette entry order.
Bytes Table(std::initializer_list<uint32_t> colours) {
    Bytes b;
    for (uint32_t c : colours) Put32LE(b, c);
    return b;
}


// The table shows the decoder's rules. RLE streams must be bottom-up, fill each row exactly and
// close with an end-of-bitmap marker, and they may not use a delta. Indices beyond the colours
// used, more than 256 colours, compression 4, RLE8 at 4 bits, bit fields at 24 bits and a bit
// count of 2 are all refused.
TEST(BMPLoad, EdgeCases) {
    // Index 0 is black and index 1 is white wherever this table is used.
    const Bytes twoColours = Table({0x000000, 0xFFFFFF});
    // Worked values. The 1-bit byte 0x40 sets only the second pixel's bit, giving black then
    // white. In 16 bits, 0x7FFF is white, 0x001F is full blue and 0x0010 is blue 16 of 31, read as
    // 0x84. RLE8 {0,3,1,0,1,0x77} is an absolute run of three indices whose odd length takes one
    // pad byte. RLE4 {3,0x10} alternates nibbles 1, 0, 1. The cut 8-bit file holds only index 1,
    // so its second pixel is black rather than palette white.
    const std::vector<LoadCase> cases = {
        {"1 bit, colours used 0: two entries", Bmp(Dib(2, 1, 1, 0, 0), twoColours, {0x40, 0, 0, 0}), 0,
         {0xFF000000, 0xFFFFFFFF}},
        {"4 bits, index 2 of 2 colours", Bmp(Dib(1, 1, 4, 0, 2), twoColours, {0x20, 0, 0, 0}), 2, {}},
        {"16 bits without compression are 5-5-5", Bmp(Dib(3, 1, 16, 0, 0), {}, {0xFF, 0x7F, 0x1F, 0x00, 0x10, 0x00, 0, 0}),
         0, {0xFFFFFFFF, 0xFF0000FF, 0xFF000084}},
        {"32 bits, every fourth byte 0: opaque", Bmp(Dib(2, 1, 32, 0, 0), {}, {1, 2, 3, 0, 4, 5, 6, 0}), 0,
         {0xFF030201, 0xFF060504}},
        {"32 bits, one fourth byte set: alpha kept", Bmp(Dib(2, 1, 32, 0, 0), {}, {1, 2, 3, 0, 4, 5, 6, 9}), 0,
         {0x00030201, 0x09060504}},
        {"top-down 24 bits", Bmp(Dib(1, -2, 24, 0, 0), {}, {1, 2, 3, 0, 4, 5, 6, 0}), 0, {0xFF030201, 0xFF060504}},
        {"bottom-up 24 bits", Bmp(Dib(1, 2, 24, 0, 0), {}, {1, 2, 3, 0, 4, 5, 6, 0}), 0, {0xFF060504, 0xFF030201}},
        {"top-down RLE8", Bmp(Dib(2, -1, 8, 1, 2), twoColours, {2, 1, 0, 1}), 2, {}},
        {"RLE8 run, end of row, end of bitmap", Bmp(Dib(2, 1, 8, 1, 2), twoColours, {2, 1, 0, 0, 0, 1}), 0,
         {0xFFFFFFFF, 0xFFFFFFFF}},
        {"RLE8 end of row too early", Bmp(Dib(2, 1, 8, 1, 2), twoColours, {1, 1, 0, 0, 0, 1}), 2, {}},
        {"RLE8 end of bitmap too early", Bmp(Dib(2, 2, 8, 1, 2), twoColours, {2, 1, 0, 0, 0, 1}), 2, {}},
        {"RLE8 delta", Bmp(Dib(2, 1, 8, 1, 2), twoColours, {0, 2, 1, 0, 0, 1}), 2, {}},
        {"RLE8 absolute run of 3 and its pad byte", Bmp(Dib(3, 1, 8, 1, 2), twoColours, {0, 3, 1, 0, 1, 0x77, 0, 0, 0, 1}),
         0, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"RLE4 run of alternating nibbles", Bmp(Dib(3, 1, 4, 2, 2), twoColours, {3, 0x10, 0, 0, 0, 1}), 0,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"RLE8 run past the row", Bmp(Dib(2, 1, 8, 1, 2), twoColours, {3, 1, 0, 1}), 2, {}},
        {"RLE8 data ends without an end", Bmp(Dib(2, 1, 8, 1, 2), twoColours, {2, 1}), 2, {}},
        {"pixel offset inside the colour table", Bmp(Dib(1, 1, 8, 0, 2), twoColours, {1, 0, 0, 0}, 14 + 40 + 4), 2, {}},
        {"pixel offset after a gap", Bmp(Dib(1, 1, 8, 0, 2), twoColours, {1, 0, 0, 0}, 14 + 40 + 8 + 6), 0, {0xFFFFFFFF}},
        {"more than 256 colours", Bmp(Dib(1, 1, 8, 0, 257), {}, {}), 2, {}},
        {"compression 4", Bmp(Dib(1, 1, 24, 4, 0), {}, {0, 0, 0, 0}), 2, {}},
        {"RLE8 with 4 bits", Bmp(Dib(1, 1, 4, 1, 2), twoColours, {}), 2, {}},
        {"bit fields with 24 bits", Bmp(Dib(1, 1, 24, 3, 0), Table({0xFF0000, 0xFF00, 0xFF}), {}), 2, {}},
        {"bit count 2", Bmp(Dib(1, 1, 2, 0, 0), Table({0, 0, 0, 0}), {0, 0, 0, 0}), 2, {}},
        {"not BM", [] { Bytes b = Bmp(Dib(1, 1, 24, 0, 0), {}, {0, 0, 0, 0}); b[0] = 'X'; return b; }(), 2, {}},
        {"width 0", Bmp(Dib(0, 1, 24, 0, 0), {}, {}), 2, {}},
        {"short header", Bytes{'B', 'M', 0, 0}, 2, {}},
        {"8 bits cut short: the rest black, not colour 0",
         Bmp(Dib(2, 1, 8, 0, 2), Table({0xFFFFFF, 0x00FF00}), {1}), 0, {0xFF00FF00, 0xFF000000}},
        {"12-byte header, 24 bits", Bmp(Bytes{12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 24, 0}, {}, {7, 8, 9, 0}), 0, {0xFF090807}},
    };
    // No bit count is passed, so only results and pixels are compared.
    ExpectLoads(cases, kLImageCodecBMP);
}

// With compression 3 and a 40-byte header, three 32-bit masks take the place of the palette.
TEST(BMPLoad, BitFieldMasksAfterAFortyByteHeader) {
    // 5-6-5: red 0xF800, green 0x07E0, blue 0x001F.
    const Bytes file = Bmp(Dib(2, 1, 16, 3, 0), Table({0xF800, 0x07E0, 0x001F}), {0x00, 0xF8, 0xE0, 0x07, 0, 0});
    LImageBuffer image;
    int bits = 0;
    // The reported bit count is the file's 16.
    ASSERT_EQ(Load(file, kLImageCodecBMP, image, &bits), 0);
    EXPECT_EQ(bits, 16);
    // Bytes 00 F8 read as 0xF800, which fills the red mask, and E0 07 read as 0x07E0, which fills
    // the green one, so the two pixels widen to full red and full green.
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));
    // Masks that share a bit are refused.
    const Bytes overlapping = Bmp(Dib(1, 1, 16, 3, 0), Table({0xF800, 0x0800, 0x001F}), {0, 0, 0, 0});
    // 0x0800 shares bit 11 with the red mask 0xF800, so the load fails with 2.
    EXPECT_EQ(Load(overlapping, kLImageCodecBMP, image), 2);
}

TEST(BMPLoad, ATruncatedFileLoadsBlackWhereDataIsMissingNeverOldMemory) {
    LImageBuffer image;
    // The buffer held white pixels before: none of them may show through.
    MakeImage(image, kPixelFormatB8G8R8, 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    // The row stride is 2 x 3 + 2 pad = 8 bytes but only 5 bytes come, and rows are bottom-up, so
    // these bytes reach only the bottom row.
    const Bytes file = Bmp(Dib(2, 2, 24, 0, 0), {}, {9, 9, 9, 9, 9});  // the bottom row, cut short
    ASSERT_EQ(Load(file, kLImageCodecBMP, image), 0);
    // The top row is all black. In the bottom row the first pixel is 9,9,9, and the second has
    // only blue and green 9 with red 0, giving 0xFF000909.
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF090909, 0xFF000909}));
}

TEST(BMPLoad, ResolutionAndAspectComeFromTheHeader) {
    Bytes dib = Dib(1, 1, 24, 0, 0);
    // 2835 is 0x00000B13, so replacing its low two bytes leaves the high two at zero.
    dib[24] = 0xE8;  // horizontal 1000, vertical 2835 stays
    dib[25] = 0x03;
    LImageBuffer image;
    ASSERT_EQ(Load(Bmp(dib, {}, {0, 0, 0, 0}), kLImageCodecBMP, image), 0);
    EXPECT_EQ(image.GetFormat().GetHorizontalResolution(), 1000u);
    EXPECT_EQ(image.GetFormat().GetVerticalResolution(), 2835u);
    // The aspect is vertical over horizontal, reduced: 2835 / 1000 = 567 / 200.
    EXPECT_EQ(image.GetFormat().PixelAspectRatioGet().numerator, 567);
    EXPECT_EQ(image.GetFormat().PixelAspectRatioGet().denominator, 200);
}

// Reads four little-endian bytes starting at at; at + 3 must index inside b.
uint32_t Le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(BMPSave, DefaultSettingsWriteThirtyTwoBitsWithBitFields) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 2, 1, [](int x, int) { return x == 0 ? 0x80112233u : 0xFF445566u; });
    const Bytes file = Save(image, kLImageCodecBMP);
    // 138 is the 14-byte file header plus the 124-byte header; 8 is two 4-byte pixels with no row
    // padding.
    ASSERT_EQ(file.size(), 138u + 8u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // Offsets 2, 10 and 14 hold the file size, the pixel offset and the header size. Offset 28 is
    // the bit count, 30 the compression (3 being bit fields) and 34 the image size.
    EXPECT_EQ(Le32(file, 2), 146u);
    EXPECT_EQ(Le32(file, 10), 138u);
    EXPECT_EQ(Le32(file, 14), 124u);
    EXPECT_EQ(file[28], 32);
    EXPECT_EQ(Le32(file, 30), 3u);
    EXPECT_EQ(Le32(file, 34), 8u);
    // The red, green, blue and alpha masks follow from offset 54.
    EXPECT_EQ(Le32(file, 54), 0x00FF0000u);
    EXPECT_EQ(Le32(file, 58), 0x0000FF00u);
    EXPECT_EQ(Le32(file, 62), 0x000000FFu);
    EXPECT_EQ(Le32(file, 66), 0xFF000000u);
    EXPECT_EQ(Le32(file, 70), 0x73524742u);
    // Pixels are stored as B, G, R, A with alpha kept, so 0x80112233 becomes 33 22 11 80.
    EXPECT_EQ(Bytes(file.begin() + 138, file.end()), (Bytes{0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0xFF}));
}

TEST(BMPSave, TwentyFourBitsLayOverTheBackgroundAndPadRows) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 3, 1, [](int x, int) { return x == 0 ? 0x00000000u : 0xFF010203u; });
    LImageEncodeSettings settings;
    // pixelCode 1 selects 24 bits with a 40-byte header.
    settings.bmp.pixelCode = 1;
    const Bytes file = Save(image, kLImageCodecBMP, nullptr, settings);
    // Each 3-pixel row is 9 bytes padded to 12, after a 54-byte header.
    ASSERT_EQ(file.size(), 54u + 12u);
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 34), 12u);
    // Transparent over white: the shift by 8 gives 254.
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()), (Bytes{254, 254, 254, 3, 2, 1, 3, 2, 1, 0, 0, 0}));
}

TEST(BMPSave, SixteenBitCodeKeepsFiveSixFivePrecision) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 1, 1, [](int, int) { return 0xFF0F0F0Fu; });
    LImageEncodeSettings settings;
    // pixelCode 0 reduces colours to 5-6-5 but still writes them at 24 bits. 0x0F keeps its top 5
    // bits as 8 for red and blue and its top 6 bits as 12 for green.
    settings.bmp.pixelCode = 0;
    const Bytes file = Save(image, kLImageCodecBMP, nullptr, settings);
    // 58 = 54 header bytes + 3 pixel bytes + 1 pad byte.
    ASSERT_EQ(file.size(), 58u);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 57), (Bytes{8, 12, 8}));
    // pixelCode 3 is refused with result 2.
    settings.bmp.pixelCode = 3;
    LProcessResult result;
    Save(image, kLImageCodecBMP, &result, settings);
    EXPECT_EQ(result, 2);
}

TEST(BMPSave, ResolutionIsTheVerticalOneOverTheAspect) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 1, 1, [](int, int) { return 0xFF000000u; });
    image.SetHorizontalResolution(3000);
    image.SetVerticalResolution(2835);
    const Bytes file = Save(image, kLImageCodecBMP);
    // Horizontal 3000 and vertical 2835 are both saved as 2835, at DIB offsets 24 and 28, which
    // are file offsets 38 and 42.
    EXPECT_EQ(Le32(file, 38), 2835u);
    EXPECT_EQ(Le32(file, 42), 2835u);
}

}  // namespace
