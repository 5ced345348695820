/*
 * Tests the PNM reader on the variants P1 to P6 and checks which variant the writer picks from its
 * settings. Text turns a string into bytes, and Grey makes an opaque grey pixel. The load cases
 * cover header parsing, comments, maxval limits, scaling to 8 bits and short data. The row test
 * checks binary rows of many widths against a reference scaling computed in the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec_test_support.h"
#include "library/imagecodec/image_codec.h"

namespace {

using namespace codec_test;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Multiplying by 0x010101 copies the level into all three channels, so Grey(127) is 0xFF7F7F7F.
uint32_t Grey(unsigned v) { return 0xFF000000u | v * 0x010101u; }


TEST(PNMLoad, EdgeCases) {
    // The magic must be an upper-case P1 to P6 and may run straight into the width. P1 samples are
    // single digits with 1 as black. Maxval must lie in 1..65535, and above 255 each sample takes
    // two big-endian bytes. Samples scale by v * 255 / maxval with truncation, so 128 at maxval
    // 256 and 500 at maxval 1000 both give 127. A comment ends only at LF, which is why
    // '#x\r255\n' swallows 255 and makes maxval 9. Extra trailing bytes are ignored but missing
    // ones fail.
    const std::vector<LoadCase> cases = {
        {"P0", Text("P0 1 1 1 0"), 2, {}},
        {"P7", Text("P7 1 1 1 0"), 2, {}},
        {"lower-case p", Text("p1 1 1 0"), 2, {}},
        {"width right after the magic", Text("P11 1 0"), 0, {Grey(255)}},
        {"P1 digits without separators", Text("P1 4 1 0110"), 0, {Grey(255), Grey(0), Grey(0), Grey(255)}},
        {"P1 sample 2", Text("P1 1 1 2"), 2, {}},
        {"maxval 65536", Text("P2 1 1 65536 0"), 2, {}},
        {"maxval 0", Text("P2 1 1 0 0"), 2, {}},
        {"maxval 256 takes two bytes", Join(Text("P5 2 1 256\n"), {0x01, 0x00, 0x00, 0x80}), 0, {Grey(255), Grey(127)}},
        {"maxval 65535", Join(Text("P5 1 1 65535\n"), {0xFF, 0xFF}), 0, {Grey(255)}},
        {"P5 maxval 1", Join(Text("P5 2 1 1\n"), {0, 1}), 0, {Grey(0), Grey(255)}},
        {"P2 sample above maxval is clamped", Text("P2 1 1 255 256"), 0, {Grey(255)}},
        {"P2 maxval 15", Text("P2 2 1 15 15 7"), 0, {Grey(255), Grey(119)}},
        {"P5 maxval 1000", Join(Text("P5 2 1 1000\n"), {0x03, 0xE8, 0x01, 0xF4}), 0, {Grey(255), Grey(127)}},
        {"comments between fields and samples", Text("P2#a\n1#b\n2 #c\n255\n#d\n10#e\n20"), 0, {Grey(10), Grey(20)}},
        {"a comment ended by CR alone runs on", Text("P2 1 1 #x\r255\n9 0"), 0, {Grey(0)}},
        {"comment ending the file inside the header", Text("P2 1 1 #"), 2, {}},
        {"P6 2 x 2 with 11 bytes", Join(Text("P6 2 2 255\n"), Bytes(11, 1)), 2, {}},
        {"P6 2 x 2 with 13 bytes", Join(Text("P6 2 2 255\n"), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), 0,
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
        {"P4 width 10: low bits of the second byte ignored", Join(Text("P4 10 1\n"), {0x80, 0x7F}), 0,
         {Grey(0), Grey(255), Grey(255), Grey(255), Grey(255), Grey(255), Grey(255), Grey(255), Grey(255), Grey(0)}},
        {"P5 width 0", Text("P5 0 1 255\n"), 2, {}},
        {"comment instead of the single whitespace", Join(Text("P5 1 1 255#\n"), {7}), 2, {}},
        {"P3", Text("P3 1 1 255 1 2 3"), 0, {0xFF010203}},
        {"P3 missing a sample", Text("P3 1 1 255 1 2"), 2, {}},
        {"width past 32 bits", Text("P1 99999999999 1 0"), 2, {}},
        {"P6 16-bit", Join(Text("P6 1 1 65535\n"), {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}), 0, {0xFFFF7F00}},
    };
    ExpectLoads(cases, kLImageCodecPNM);
}

// Binary rows of every width the row converters treat apart (whole blocks of
// pixels and the pixels after them), at the maxvals that take different
// paths; samples above maxval count as maxval. The wide image's first rows
// come through the reader's read-ahead, the others from where they lie.
TEST(PNMLoad, BinaryRowsScaleEverySample) {
    struct Shape {
        bool colour;
        int maxval;
        int width;
        int height;
    };
    std::vector<Shape> shapes;
    for (const bool colour : {true, false}) {
        for (const int maxval : {255, 100, 65535, 1000}) {
            for (const int width : {1, 5, 6, 15, 16, 17, 33}) shapes.push_back({colour, maxval, width, 2});
            shapes.push_back({colour, maxval, 3001, 5});
        }
    }
    uint32_t noise = 1;
    for (const Shape& shape : shapes) {
        const bool wide = shape.maxval > 255;
        const int samples = shape.colour ? 3 : 1;
        Bytes file = Text((shape.colour ? "P6 " : "P5 ") + std::to_string(shape.width) + " " +
                          std::to_string(shape.height) + " " + std::to_string(shape.maxval) + "\n");
        std::vector<uint32_t> expected;
        for (int p = 0; p < shape.width * shape.height; ++p) {
            uint32_t level[3];
            for (int c = 0; c < samples; ++c) {
                // A linear congruential generator gives repeatable samples. One-byte maxvals take
                // the top 8 bits and two-byte maxvals the top 16, so values above maxval 100 or
                // 1000 are common.
                noise = noise * 1664525u + 1013904223u;
                const uint32_t v = wide ? noise >> 16 : noise >> 24;
                // The high byte goes first, as binary PNM stores 16-bit samples.
                if (wide) file.push_back(uint8_t(v >> 8));
                file.push_back(uint8_t(v));
                // This is the reference scaling: clamp to maxval, multiply by 255, divide with
                // truncation. For example, 50 at maxval 100 gives 127.
                level[c] = std::min<uint32_t>(v, uint32_t(shape.maxval)) * 255 / uint32_t(shape.maxval);
            }
            if (!shape.colour) level[1] = level[2] = level[0];
            expected.push_back(0xFF000000u | level[0] << 16 | level[1] << 8 | level[2]);
        }
        const std::string name = std::string(shape.colour ? "P6" : "P5") + " maxval " + std::to_string(shape.maxval) +
                                  " width " + std::to_string(shape.width);
        LImageBuffer image;
        ASSERT_EQ(Load(file, kLImageCodecPNM, image), 0) << name;
        EXPECT_EQ(Pixels(image), expected) << name;
    }
}

TEST(PNMLoad, BitsPerPixelFollowVariantAndMaxval) {
    // P1 gives 1 bit. Other variants give 8 bits per channel up to maxval 255 and 16 above, so P3
    // at maxval 999 gives 48. The PGM id loads every variant.
    const std::pair<std::string, int> cases[] = {
        {"P1 1 1 0", 1}, {"P2 1 1 255 0", 8}, {"P2 1 1 256 0", 16}, {"P3 1 1 255 0 0 0", 24}, {"P3 1 1 999 0 0 0", 48},
    };
    for (const auto& [text, bits] : cases) {
        LImageBuffer image;
        int got = 0;
        ASSERT_EQ(Load(Text(text), kLImageCodecPGM, image, &got), 0) << text;
        EXPECT_EQ(got, bits) << text;
    }
}

TEST(PNMSave, DefaultSettingsWriteP6WhateverTheExtension) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 2, 1, [](int x, int) { return x == 0 ? 0xFF010203u : 0x80040506u; });
    // Default settings write P6 even for the PGM id, and the second pixel's alpha 0x80 is dropped.
    EXPECT_EQ(Save(image, kLImageCodecPGM), Join(Text("P6\n2 1\n255\n"), {1, 2, 3, 4, 5, 6}));
}

TEST(PNMSave, EachVariant) {
    LImageBuffer white;
    MakeImage(white, kPixelFormatB8G8R8, 1, 1, [](int, int) { return 0xFFFFFFFFu; });
    LImageEncodeSettings settings;
    const std::pair<int, std::string> cases[] = {
        {0, "P1\n1 1\n0\n"}, {1, "P2\n1 1\n255\n255\n"}, {2, "P3\n1 1\n255\n255 255 255\n"},
    };
    for (const auto& [type, text] : cases) {
        settings.pnm.type = type;
        EXPECT_EQ(Save(white, kLImageCodecPNM, nullptr, settings), Text(text)) << type;
    }
    // Grey 31 is black and grey 32 white at the threshold 32; ten pixels pack
    // into two bytes, the rest of the second byte 0.
    LImageBuffer greys;
    MakeImage(greys, kPixelFormatB8G8R8, 10, 1, [](int x, int) { return x == 0 ? Grey(31) : Grey(32); });
    settings.pnm.type = 3;
    EXPECT_EQ(Save(greys, kLImageCodecPNM, nullptr, settings), Join(Text("P4\n10 1\n"), {0x80, 0x00}));
    settings.pnm.type = 4;
    // Type 4 writes raw samples, so the last byte is the last pixel's level 32.
    EXPECT_EQ(Save(greys, kLImageCodecPNM, nullptr, settings).back(), 32);
}

TEST(PNMLoad, ProgressComesInBlocksAndAStopEndsTheLoad) {
    Bytes file = Text("P5 1 200 255\n");
    file.resize(file.size() + 200, 9);
    LImageBuffer image;
    RecordingProcess process;
    ASSERT_EQ(Load(file, kLImageCodecPNM, image, nullptr, &process), 0);
    ASSERT_EQ(process.progress.size(), 102u);  // 0, 100 blocks of 2 rows, 1
    // With 100 blocks, the second report is 1/100.
    EXPECT_DOUBLE_EQ(process.progress[1], 0.01);
    RecordingProcess stopping;
    stopping.stopAfter = 3;
    // A stop requested part-way through the rows makes the load return 1.
    EXPECT_EQ(Load(file, kLImageCodecPNM, image, nullptr, &stopping), 1);
}

}  // namespace
