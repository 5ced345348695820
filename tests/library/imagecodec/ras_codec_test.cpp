/*
 * Tests the Sun raster codec on files built byte by byte. Each load case gives the file, the
 * expected result (0 for a load, 2 for a file that must be refused) and, for a load, the expected
 * pixels as 0xAARRGGBB. The save test rebuilds the whole expected file by hand, so header fields
 * and line padding are checked exactly.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/imagecodec/image_codec.h"

namespace {

using namespace codec_test;

// Writes the eight big-endian header words in the order magic, width, height, depth, data length,
// type, map type, map length, then the map, then the data. The data length always equals
// data.size(), and passing another magic gives a file with a different signature.
Bytes Ras(uint32_t width, uint32_t height, uint32_t depth, uint32_t type, uint32_t mapType, const Bytes& map,
          const Bytes& data, uint32_t magic = 0x59A66A95) {
    Bytes b;
    for (uint32_t v : {magic, width, height, depth, uint32_t(data.size()), type, mapType, uint32_t(map.size())}) {
        Put32BE(b, v);
    }
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}


TEST(RASLoad, EdgeCases) {
    const Bytes twoEntries = {0x10, 0x20, 0x11, 0x21, 0x12, 0x22};
    // Worked cases: width 3 at depth 24 needs 9 bytes, padded to 10; width 17 at depth 1 needs 3
    // bytes, padded to 4, and a set bit is black. The map holds all reds, then all greens, then
    // all blues, so the two-entry map gives entry 0 as 10 11 12 and entry 1 as 20 21 22, and data
    // 0x40 picks entry 0 then entry 1. Bytes 30 and 31 are the low half of the map length word,
    // making it 1000 against the 3 bytes present.
    const std::vector<LoadCase> cases = {
        {"little-endian magic", Ras(1, 1, 24, 1, 0, {}, {1, 2, 3, 0}, 0x956AA659), 2, {}},
        {"type 4", Ras(1, 1, 24, 4, 0, {}, {1, 2, 3, 0}), 2, {}},
        {"type 5", Ras(1, 1, 24, 5, 0, {}, {1, 2, 3, 0}), 2, {}},
        {"depth 8 with map type 2", Ras(1, 1, 8, 1, 2, {}, {0, 0}), 2, {}},
        {"depth 24 with map type 1", Ras(1, 1, 24, 1, 1, {0, 0, 0}, {1, 2, 3, 0}), 2, {}},
        {"depth 4", Ras(2, 1, 4, 1, 0, {}, {0, 0}), 2, {}},
        {"depth 24, width 3: ten-byte lines", Ras(3, 1, 24, 1, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}), 0,
         {0xFF030201, 0xFF060504, 0xFF090807}},
        {"depth 1, width 17: four-byte lines", Ras(17, 1, 1, 1, 0, {}, {0x80, 0, 0x80, 0}), 0,
         [] { std::vector<uint32_t> p(17, 0xFFFFFFFF); p[0] = p[16] = 0xFF000000; return p; }()},
        {"depth 1, map of two entries", Ras(2, 1, 1, 1, 1, twoEntries, {0x40, 0}), 0, {0xFF101112, 0xFF202122}},
        {"depth 1, map of one entry, index 1", Ras(1, 1, 1, 1, 1, {1, 2, 3}, {0x80, 0}), 2, {}},
        {"depth 8, map index beyond the map", Ras(1, 1, 8, 1, 1, twoEntries, {2, 0}), 2, {}},
        {"depth 8 grey", Ras(1, 1, 8, 1, 0, {}, {0x42, 0}), 0, {0xFF424242}},
        {"type 2: 128, 0 is one byte 128", Ras(1, 1, 8, 2, 0, {}, {128, 0, 7}), 0, {0xFF808080}},
        {"type 2: a run on into the next line", Ras(1, 2, 8, 2, 0, {}, {128, 3, 0x33}), 0, {0xFF333333, 0xFF333333}},
        {"type 2: data ends early", Ras(1, 2, 8, 2, 0, {}, {128, 1, 0x33}), 2, {}},
        {"map longer than the data",
         [] { Bytes b = Ras(1, 1, 8, 1, 1, {1, 2, 3}, {0, 0}); b[30] = 0x03; b[31] = 0xE8; return b; }(), 2, {}},
        {"depth 32, pad byte first", Ras(1, 1, 32, 1, 0, {}, {0, 1, 2, 3}), 0, {0xFF030201}},
        {"depth 24, type 3 is red first", Ras(1, 1, 24, 3, 0, {}, {1, 2, 3, 0}), 0, {0xFF010203}},
        {"width 0", Ras(0, 1, 24, 1, 0, {}, {}), 2, {}},
        {"width of 2^31", Ras(0x80000000u, 1, 24, 1, 0, {}, {}), 2, {}},
    };
    ExpectLoads(cases, kLImageCodecRAS, 24);
}

// In type 2, the bytes 128, n, v give n + 1 copies of v. So 128, 5, 51 gives six pixels of 0x33,
// and 128, 255, 9 gives 256 pixels of 9, which together fill the row of 262 exactly.
TEST(RASLoad, TypeTwoRunsOfEveryLength) {
    Bytes data = {128, 5, 51};
    Bytes more = {128, 255, 9};
    data.insert(data.end(), more.begin(), more.end());
    LImageBuffer image;
    ASSERT_EQ(Load(Ras(262, 1, 8, 2, 0, {}, data), kLImageCodecRAS, image), 0);
    const std::vector<uint32_t> pixels = Pixels(image);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF333333u), 6);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF090909u), 256);
}

TEST(RASLoad, OneRowReportsProgressOnce) {
    LImageBuffer image;
    RecordingProcess process;
    ASSERT_EQ(Load(Ras(1, 1, 8, 1, 0, {}, {0, 0}), kLImageCodecRAS, image, nullptr, &process), 0);
    EXPECT_EQ(process.progress, (std::vector<double>{0, 1}));
}

// Five pixels of three bytes make 15, padded to 16, which is also the data length word; alpha is
// dropped and each pixel is written blue, green, red.
TEST(RASSave, HeaderAndPaddedLines) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 5, 1, [](int x, int) { return 0x80000000u | uint32_t(x); });
    const Bytes file = Save(image, kLImageCodecRAS);
    Bytes expected;
    for (uint32_t v : {0x59A66A95u, 5u, 1u, 24u, 16u, 1u, 0u, 0u}) Put32BE(expected, v);
    for (int x = 0; x < 5; ++x) expected.insert(expected.end(), {uint8_t(x), 0, 0});
    expected.push_back(0);
    EXPECT_EQ(file, expected);
}

}  // namespace
