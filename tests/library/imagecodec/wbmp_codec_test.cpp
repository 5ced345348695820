/*
 * Tests the WBMP codec. The multi-byte integers of its header are read and written directly
 * through the load and save processes, and bad headers and short rows are refused with 2. Rows are
 * padded to whole bytes, with 1 bits as white. Saving maps dark grey to black and light grey to
 * white, and mixes mid-grey.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/wbmp_codec.h"

namespace {

using namespace codec_test;

TEST(WBMP, MultiByteIntegers) {
    // Seven bits a byte, most significant first, with the top bit set on every byte but the last:
    // 0x81 0x00 is 128, and 0x83 0x7F is 3 × 128 + 127 = 511.
    const std::pair<Bytes, unsigned> reads[] = {{{0x81, 0x00}, 128}, {{0x83, 0x7F}, 511}, {{0x7F}, 127}};
    for (const auto& [bytes, value] : reads) {
        LInputStreamBuffer stream;
        stream.Open(bytes.data(), bytes.size());
        LImageBuffer image;
        LProcessWBMPLoad<LInputStreamBuffer> load(stream, image);
        unsigned got = 0;
        EXPECT_EQ(load.ReadMultiByteInteger(got), 0);
        EXPECT_EQ(got, value);
    }
    const std::pair<unsigned, Bytes> writes[] = {
        {128, {0x81, 0x00}}, {127, {0x7F}}, {0, {0x00}}, {1u << 21, {0x81, 0x80, 0x80, 0x00}}};
    for (const auto& [value, bytes] : writes) {
        LSizedArray<unsigned char> array;
        LOutputStreamByteArray stream;
        stream.Open(array);
        LImageBuffer image;
        LProcessWBMPSave<LOutputStreamByteArray> save(image, stream);
        EXPECT_EQ(save.WriteMultiByteInteger(value), 0);
        EXPECT_EQ(Bytes(array.get(), array.get() + array.GetSize()), bytes) << value;
    }
}

// Header: type 0, fixed byte 0, then width and height. Width 10 needs two bytes a row, so two rows
// need four bytes, and three is short.
TEST(WBMPLoad, EdgeCases) {
    const std::tuple<const char*, Bytes, int> cases[] = {
        {"type 1", {1, 0, 1, 1, 0x80}, 2},
        {"fixed header 0x80", {0, 0x80, 1, 1, 0x80}, 2},
        {"width 0", {0, 0, 0, 1}, 2},
        {"a row cut short", {0, 0, 10, 2, 0xFF, 0xFF, 0xFF}, 2},
        {"width 10: two bytes a row", {0, 0, 10, 1, 0x80, 0x40}, 0},
    };
    for (const auto& [name, file, result] : cases) {
        LImageBuffer image;
        int bits = 0;
        EXPECT_EQ(Load(file, kLImageCodecWBMP, image, &bits), LProcessResult(result)) << name;
        if (result == 0) {
            EXPECT_EQ(bits, 2) << name;
        }
    }
    LImageBuffer image;
    ASSERT_EQ(Load({0, 0, 10, 1, 0x80, 0x40}, kLImageCodecWBMP, image), 0);
    // Bit 7 of the first byte is pixel 0, and bit 6 of the second byte is pixel 9; set bits are
    // white.
    std::vector<uint32_t> expected(10, 0xFF000000);
    expected[0] = expected[9] = 0xFFFFFFFF;
    EXPECT_EQ(Pixels(image), expected);
}

TEST(WBMPLoad, OneRowReportsProgressOnce) {
    LImageBuffer image;
    RecordingProcess process;
    ASSERT_EQ(Load({0, 0, 1, 1, 0}, kLImageCodecWBMP, image, nullptr, &process), 0);
    EXPECT_EQ(process.progress, (std::vector<double>{0, 1}));
}

TEST(WBMPSave, BlackAndWhiteAreExactAndUnusedBitsZero) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 10, 2, [](int, int y) { return y == 0 ? 0xFF000000u : 0xFFFFFFFFu; });
    // A black row of ten is two zero bytes; a white row is 0xFF then 0xC0, with the six bits past
    // pixel 9 left zero.
    EXPECT_EQ(Save(image, kLImageCodecWBMP), (Bytes{0, 0, 10, 2, 0, 0, 0xFF, 0xC0}));
    // Luminance 0.1 and below stays black, 0.9 and above white; mid-grey mixes.
    MakeImage(image, kPixelFormatB8G8R8, 64, 8, [](int x, int) { return x < 8 ? 0xFF191919u : x < 16 ? 0xFFE6E6E6u : 0xFF808080u; });
    // 0x19 is 25 of 255, just under 0.1, and 0xE6 is 230, just over 0.9.
    const Bytes file = Save(image, kLImageCodecWBMP);
    LImageBuffer back;
    ASSERT_EQ(Load(file, kLImageCodecWBMP, back), 0);
    int white = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = Pixel(back, x, y);
            if (x < 8) {
                EXPECT_EQ(p, 0xFF000000u);
            }
            else if (x < 16) EXPECT_EQ(p, 0xFFFFFFFFu);
            else white += p == 0xFFFFFFFFu;
        }
    }
    // The mid-grey columns hold 48 × 8 = 384 pixels, and between a quarter (96) and three quarters
    // (288) of them must be white.
    EXPECT_GT(white, 48 * 8 / 4);
    EXPECT_LT(white, 48 * 8 * 3 / 4);
}

}  // namespace
