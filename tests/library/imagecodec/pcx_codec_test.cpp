/*
 * Tests the PCX reader and writer. Header builds the 128-byte little-endian header from its
 * fields, and Palette builds a trailing palette. The load cases feed crafted files through
 * ExpectLoads. The save tests check header bytes, run-length lines, the 63-byte run limit,
 * progress reporting and the refusal of a very wide image.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/imagecodec/image_codec.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/imagecodec/pcx_codec.h"

namespace {

using namespace codec_test;

// The layout is manufacturer, version, encoding and bits per plane at offsets 0 to 3, then xmin
// and ymin as 0, then xmax, ymax and both dpi values. Planes go at 65 and bytes per line at 66,
// and every other byte is 0. Width is xmax + 1, so xmax 7 means 8 pixels.
Bytes Header(int version, int encoding, int bits, int xmax, int ymax, int planes, int bytesPerLine, int dpi = 72,
             int manufacturer = 10) {
    Bytes b = {uint8_t(manufacturer), uint8_t(version), uint8_t(encoding), uint8_t(bits)};
    Put16LE(b, 0);
    Put16LE(b, 0);
    Put16LE(b, unsigned(xmax));
    Put16LE(b, unsigned(ymax));
    Put16LE(b, unsigned(dpi));
    Put16LE(b, unsigned(dpi));
    b.resize(65, 0);
    b.push_back(uint8_t(planes));
    Put16LE(b, unsigned(bytesPerLine));
    b.resize(128, 0);
    return b;
}


// Starts with the marker 12. Every third byte, the red of each entry, is 0x10 plus the entry
// index, and green and blue are 0. Entry 99 therefore has red 0x73, and a 300-byte palette has no
// entry 100.
Bytes Palette(size_t bytes) {
    Bytes p = {12};
    for (size_t i = 0; i < bytes; ++i) p.push_back(uint8_t(i % 3 == 0 ? 0x10 + i / 3 : 0));
    return p;
}

TEST(PCXLoad, EdgeCases) {
    // The manufacturer byte is not checked, and versions 1 and 6 are refused. A 1-bit line must
    // fit its width in bytes per line, so width 9 in one byte fails. A count byte 0xC0 + n repeats
    // the next byte n times. A count of 0 uses up its value and adds nothing. A run may cross into
    // the next scan line but not past the last one. With encoding 0 every byte is a value.
    const std::vector<LoadCase> cases = {
        {"1 x 1 with xmin = xmax", Join(Header(5, 1, 8, 0, 0, 3, 1), {0x11, 0x22, 0x33}), 0, {0xFF112233}},
        {"manufacturer not 10", Join(Header(5, 1, 8, 0, 0, 3, 1, 72, 7), {1, 2, 3}), 0, {0xFF010203}},
        {"version 0", Join(Header(0, 1, 8, 0, 0, 3, 1), {1, 2, 3}), 0, {0xFF010203}},
        {"version 1", Join(Header(1, 1, 8, 0, 0, 3, 1), {1, 2, 3}), 2, {}},
        {"version 6", Join(Header(6, 1, 8, 0, 0, 3, 1), {1, 2, 3}), 2, {}},
        {"1 bit, width 9 in one byte a line", Join(Header(5, 1, 1, 8, 0, 1, 1), {0xFF, 0xFF}), 2, {}},
        {"1 bit, width 8 in one byte a line", Join(Header(5, 1, 1, 7, 0, 1, 1), {0x81}), 0,
         {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
        {"1 bit, width 3: the top three bits", Join(Header(5, 1, 1, 2, 0, 1, 1), {0xBF}), 0,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"1 bit with three planes", Join(Header(5, 1, 1, 7, 0, 3, 1), {0, 0, 0}), 2, {}},
        {"a run of 0 is skipped", Join(Header(5, 1, 8, 0, 0, 3, 1), {0xC0, 0x99, 1, 2, 3}), 0, {0xFF010203}},
        {"encoding 0: bytes of 192 and more are values", Join(Header(5, 0, 8, 0, 0, 3, 1), {0xC1, 0xC2, 0xC3}), 0,
         {0xFFC1C2C3}},
        {"a run across two scan lines", Join(Header(5, 1, 8, 0, 1, 3, 1), {0xC6, 0x44}), 0, {0xFF444444, 0xFF444444}},
        {"a run past the last line", Join(Header(5, 1, 8, 0, 0, 3, 1), {0xC4, 0x44}), 2, {}},
        {"end of data inside the pixels", Join(Header(5, 1, 8, 0, 0, 3, 1), {1, 2}), 2, {}},
        {"padding bytes of a line are dropped", Join(Header(5, 1, 8, 0, 0, 3, 2), {1, 9, 2, 9, 3, 9}), 0, {0xFF010203}},
        {"one 8-bit plane and its palette", Join(Join(Header(5, 1, 8, 1, 0, 1, 2), {0, 1}), Palette(768)), 0,
         {0xFF100000, 0xFF110000}},
        {"palette marker 10", Join(Join(Header(5, 1, 8, 0, 0, 1, 1), {0}), Bytes{10, 0, 0, 0}), 2, {}},
        {"a palette of 300 bytes: entries from 100 black", Join(Join(Header(5, 1, 8, 1, 0, 1, 2), {99, 100}), Palette(300)),
         0, {0xFF730000, 0xFF000000}},
        {"short header", Bytes(100, 0), 2, {}},
    };
    ExpectLoads(cases, kLImageCodecPCX);
}

TEST(PCXLoad, SeventyTwoDotsPerInchGiveTruncatedDotsPerMetre) {
    LImageBuffer image;
    int bits = 0;
    ASSERT_EQ(Load(Join(Header(5, 1, 8, 0, 0, 3, 1), {1, 2, 3}), kLImageCodecPCX, image, &bits), 0);
    EXPECT_EQ(bits, 24);
    // 72 dpi is about 2834.6 dots per metre, and truncation gives 2834.
    EXPECT_EQ(image.GetFormat().GetHorizontalResolution(), 2834u);
    EXPECT_EQ(image.GetFormat().GetVerticalResolution(), 2834u);
    // Written back, the truncation gives 71 dots per inch.
    const Bytes file = Save(image, kLImageCodecPCX);
    // 2834 dots per metre is about 71.98 dpi, which truncates to 71.
    EXPECT_EQ(file[12], 71);
    EXPECT_EQ(file[14], 71);
}

TEST(PCXSave, HeaderAndRunLengthLines) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 5, 1, [](int x, int) { return x < 4 ? 0xFF0A0A0Au : 0xFFC8C8C8u; });
    const Bytes file = Save(image, kLImageCodecPCX);
    ASSERT_GE(file.size(), 128u);
    // Manufacturer 10, version 5, encoding 1 and 8 bits per plane.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{10, 5, 1, 8}));
    EXPECT_EQ(file[8], 4);   // xmax
    EXPECT_EQ(file[65], 3);  // planes
    EXPECT_EQ(file[66], 6);  // bytes per line: 5 rounded up to even
    EXPECT_EQ(file[68], 1);  // palette information
    // Per plane: four 10s as a run, 200 as a run of one, the padding 0.
    const Bytes line = {0xC4, 0x0A, 0xC1, 0xC8, 0x00};
    Bytes expected;
    for (int plane = 0; plane < 3; ++plane) expected.insert(expected.end(), line.begin(), line.end());
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), expected);
}

TEST(PCXSave, RunsStopAtSixtyThree) {
    LPCXRLEEncoder encoder;
    // The encoder is sized for 129 bytes. A count byte holds at most 63, so 0xFF writes 63 sevens
    // and the 64th goes out as a bare literal, because 7 is below 0xC0.
    encoder.Init(2 * 64 + 1);
    for (int i = 0; i < 64; ++i) encoder.AppendValue(7);
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    ASSERT_EQ(encoder.WriteRow(stream), 0);
    EXPECT_EQ(Bytes(array.get(), array.get() + array.GetSize()), (Bytes{0xFF, 7, 7}));
}

TEST(PCXSave, OneRowReportsProgressOnceAndBigImagesFail) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 2, 1, [](int, int) { return 0xFF000000u; });
    RecordingProcess process;
    LProcessResult result;
    Save(image, kLImageCodecPCX, &result, LImageEncodeSettings(), &process);
    EXPECT_EQ(result, 0);
    // A one-row image reports progress exactly once, at 1.0.
    EXPECT_EQ(process.progress, std::vector<double>{1.0});
    // A width of 65535 would need 65536 bytes per line after rounding up to even, one more than
    // the 16-bit field can hold, and the save returns 2.
    LImageBuffer wide(LImageFormat(kPixelFormatB8G8R8, 65535, 1), true);
    Save(wide, kLImageCodecPCX, &result);
    EXPECT_EQ(result, 2);
}

}  // namespace
