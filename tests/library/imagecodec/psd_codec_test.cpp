/*
 * Tests the PSD reader on files built by Psd, and the LLayeredPSDSave writer both through the
 * generic Save and directly. Psd lays out the big-endian header, colour mode data, a four-byte
 * resource section, an empty layer section and the compression field, followed by the image data.
 * The load cases check how channels, depth, colour mode and compression are handled and what bits
 * are reported. The save tests check the byte layout of the single-layer file, PackBits row
 * packing, and the order of Reserve and Write calls the writer accepts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "codec_test_support.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/psd_writer.h"

namespace {

using namespace codec_test;

// A PSD of the given layout; data follows the compression field.
Bytes Psd(int channels, uint32_t height, uint32_t width, int depth, int mode, int compression, const Bytes& data,
          const Bytes& colourData = {}, int version = 1) {
    Bytes b;
    PutText(b, "8BPS");
    Put16BE(b, unsigned(version));
    // Six zero bytes follow the version, so channels start at offset 12 and the colour mode data
    // length sits at 26.
    b.resize(b.size() + 6, 0);
    Put16BE(b, unsigned(channels));
    Put32BE(b, height);
    Put32BE(b, width);
    Put16BE(b, unsigned(depth));
    Put16BE(b, unsigned(mode));
    Put32BE(b, uint32_t(colourData.size()));
    b.insert(b.end(), colourData.begin(), colourData.end());
    Put32BE(b, 4);  // resources, skipped
    PutText(b, "junk");
    Put32BE(b, 0);  // layers and masks
    Put16BE(b, unsigned(compression));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// bits is the bits per pixel the load reports. It starts at -1, and a failed load sets it to 0.
struct Case {
    const char* name;
    Bytes file;
    int result;
    std::vector<uint32_t> pixels;
    int bits;
};

TEST(PSDLoad, EdgeCases) {
    // The palette stores 256 reds, then 256 greens, then 256 blues, so entry 5 uses bytes 5, 261
    // and 517.
    Bytes palette(768, 0);
    palette[5] = 0xAA;        // red of entry 5
    palette[256 + 5] = 0xBB;  // green
    palette[512 + 5] = 0xCC;  // blue
    // Channels are planar, so in 'RGB raw' the bytes 1 and 2 are the reds of both pixels. PackBits
    // data starts with one 16-bit byte count per row and channel. A header n below 128 copies n +
    // 1 bytes, 0xFF repeats the next byte twice, and 0x80 does nothing. CMYK stores ink inverted,
    // so 255 everywhere is white. Sizes, depths, versions, modes and compressions outside the
    // accepted ones fail, as does a palette that isn't exactly 768 bytes.
    const Case cases[] = {
        {"RGB raw", Psd(3, 1, 2, 8, 3, 0, {1, 2, 3, 4, 5, 6}), 0, {0xFF010305, 0xFF020406}, 24},
        {"RGB PackBits", Psd(3, 1, 2, 8, 3, 1, {0, 2, 0, 2, 0, 2, 0xFF, 1, 1, 3, 4, 0xFF, 5}), 0,
         {0xFF010305, 0xFF010405}, 24},
        {"RGBA and a fifth channel ignored", Psd(5, 1, 1, 8, 3, 0, {1, 2, 3, 4, 5}), 0, {0x04010203}, 40},
        {"16-bit takes the high bytes", Psd(3, 1, 1, 16, 3, 0, {1, 0xFF, 2, 0xFF, 3, 0xFF}), 0, {0xFF010203}, 48},
        {"grey with alpha", Psd(2, 1, 1, 8, 1, 0, {0x40, 0x80}), 0, {0x80404040}, 16},
        {"indexed", Psd(1, 1, 1, 8, 2, 0, {5}, palette), 0, {0xFFAABBCC}, 8},
        {"indexed with 767 palette bytes", Psd(1, 1, 1, 8, 2, 0, {5}, Bytes(767, 0)), 2, {}, 0},
        {"indexed with 769 palette bytes", Psd(1, 1, 1, 8, 2, 0, {5}, Bytes(769, 0)), 2, {}, 0},
        {"CMYK no ink", Psd(4, 1, 1, 8, 4, 0, {255, 255, 255, 255}), 0, {0xFFFFFFFF}, 32},
        {"CMYK black stored 0", Psd(4, 1, 1, 8, 4, 0, {255, 255, 255, 0}), 0, {0xFF000000}, 32},
        {"CMYK with alpha", Psd(5, 1, 1, 8, 4, 0, {255, 255, 255, 255, 7}), 0, {0x07FFFFFF}, 40},
        {"PackBits header -128 between packets", Psd(3, 1, 1, 8, 3, 1, {0, 2, 0, 2, 0, 2, 0x80, 0, 1, 0, 2, 0, 3}), 0,
         {0xFF010203}, 24},
        {"width 0", Psd(3, 1, 0, 8, 3, 0, {}), 2, {}, 0},
        {"height 30001", Psd(3, 30001, 1, 8, 3, 0, {}), 2, {}, 0},
        {"25 channels", Psd(25, 1, 1, 8, 3, 0, {}), 2, {}, 0},
        {"depth 32", Psd(3, 1, 1, 32, 3, 0, {}), 2, {}, 0},
        {"depth 1", Psd(1, 1, 1, 1, 0, 0, {0}), 2, {}, 0},
        {"version 2", Psd(3, 1, 1, 8, 3, 0, {1, 2, 3}, {}, 2), 2, {}, 0},
        {"colour mode 0", Psd(3, 1, 1, 8, 0, 0, {1, 2, 3}), 2, {}, 0},
        {"colour mode 9", Psd(3, 1, 1, 8, 9, 0, {1, 2, 3}), 2, {}, 0},
        {"compression 2", Psd(3, 1, 1, 8, 3, 2, {1, 2, 3}), 2, {}, 0},
        {"raw one byte short", Psd(3, 1, 2, 8, 3, 0, {1, 2, 3, 4, 5}), 2, {}, 0},
    };
    for (const Case& c : cases) {
        LImageBuffer image;
        int bits = -1;
        EXPECT_EQ(Load(c.file, kLImageCodecPSD, image, &bits), LProcessResult(c.result)) << c.name;
        EXPECT_EQ(bits, c.bits) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(Pixels(image), c.pixels) << c.name;
        }
    }
}

TEST(PSDLoad, SectionsOfTwoGigabytesFail) {
    Bytes file = Psd(3, 1, 1, 8, 3, 0, {1, 2, 3});
    file[26] = 0x80;  // colour mode data length 2^31
    LImageBuffer image;
    // A length this large is refused even though the file itself is tiny.
    EXPECT_EQ(Load(file, kLImageCodecPSD, image), 2);
}

TEST(PSDLoad, AStopBeforeTheFirstRowReadsNoImageData) {
    LImageBuffer image;
    RecordingProcess process;
    process.stopAfter = 1;  // the load job asks first
    EXPECT_EQ(Load(Psd(3, 1, 1, 8, 3, 0, {1, 2, 3}), kLImageCodecPSD, image, nullptr, &process), 1);
}

// Reads the big-endian 32-bit value at a byte offset, the way PSD stores its lengths.
uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(PSDSave, ThreeByThreeIsWrittenRaw) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 3, 3, [](int x, int y) { return 0xFF000000u | uint32_t(x * 16 + y); });
    const Bytes file = Save(image, kLImageCodecPSD);
    // Header, two empty sections, then the layer and mask section.
    ASSERT_GT(file.size(), 44u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{'8', 'B', 'P', 'S'}));
    // Offset 13 is the low byte of the channel count. It is four, so the writer adds alpha to the
    // three-channel source.
    EXPECT_EQ(file[13], 4);
    EXPECT_EQ(Be32(file, 26), 0u);
    EXPECT_EQ(Be32(file, 30), 0u);
    const uint32_t length = Be32(file, 34);
    // n = 7 ("Layer 0"), pad 0, u = 7, four raw channels of 9 bytes.
    EXPECT_EQ(length, 6u + 111u + 7u + 14u + 36u);
    // The layer info length leaves out its own four bytes.
    EXPECT_EQ(Be32(file, 38), length - 4);
    EXPECT_EQ(file[43], 1);  // one layer
    const size_t record = 44;
    // A layer record starts with top, left, bottom and right, so bottom and right at +8 and +12
    // are both 3.
    EXPECT_EQ(Be32(file, record + 8), 3u);
    EXPECT_EQ(Be32(file, record + 12), 3u);
    // Each of the four channel entries is a 2-byte id and a 4-byte length. 11 is the 2-byte
    // compression field plus 9 raw bytes.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Be32(file, record + 18 + 6 * k + 2), 11u);
    // The blend signature and mode come after 16 bytes of bounds, a 2-byte channel count and 24
    // bytes of channel entries, which is 42 bytes in.
    EXPECT_EQ(std::string(file.begin() + record + 42, file.begin() + record + 50), "8BIMnorm");
    EXPECT_EQ(Be32(file, record + 54), 66u);  // extra data length
    // After the extra length at +54 come two empty 4-byte sections. The name at +66 is a Pascal
    // string, so its length byte 7 comes before the text.
    EXPECT_EQ(file[record + 66], 7);
    EXPECT_EQ(std::string(file.begin() + record + 67, file.begin() + record + 74), "Layer 0");
    // The final render: raw, compression 0, four planes of 9.
    const size_t final = 34 + 4 + length;
    // Two bytes of compression follow, then 36 raw bytes: four planes of 3 x 3.
    EXPECT_EQ(file.size(), final + 2 + 36);
    EXPECT_EQ(file[final + 1], 0);
    LImageBuffer back;
    ASSERT_EQ(Load(file, kLImageCodecPSD, back), 0);
    EXPECT_EQ(back.GetPixelFormat(), kPixelFormatB8G8R8A8);
    EXPECT_EQ(Pixels(back), Pixels(image));
}

TEST(PSDSave, OneColourPacksToARepeatPacketPerRow) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 100, 50, [](int, int) { return 0xFF123456u; });
    const Bytes file = Save(image, kLImageCodecPSD);
    const size_t record = 44;
    // For a single-colour 100 x 50 image, each channel holds 2 bytes of compression, 50 row counts
    // of 2 bytes and 50 two-byte repeat packets: 2 + 100 + 100 = 202.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Be32(file, record + 18 + 6 * k + 2), 202u);
    const size_t final = 34 + 4 + Be32(file, 34);
    EXPECT_EQ(file[final + 1], 1);
    // The final render has 4 x 50 row counts and 4 x 50 two-byte packets after the compression
    // field: 400 + 400 = 800 bytes.
    EXPECT_EQ(file.size(), final + 2 + 800);
}

TEST(PSDSave, CompressChannelRunsAndRefusals) {
    using Writer = LLayeredPSDSave<LOutputStreamByteArray>;
    LProcessInterfaceVoid process;
    Bytes row(130, 9);
    Bytes out(2 + 130, 0);
    int size = 0;
    // 130 equal bytes are more than one repeat packet can hold. 0x81 repeats 9 for 128 bytes, 0xFF
    // repeats it twice more, and the row count 4 comes first.
    ASSERT_EQ(Writer::CompressChannel(process, row.data(), 130, 1, out.data(), size), 0);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{0, 4, 0x81, 9, 0xFF, 9}));
    Bytes alternating(200);
    for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = uint8_t(i & 1);
    Bytes big(2 + 200);
    // Alternating bytes would need two literal headers, 204 bytes with the count, and this call
    // returns 2. The four-byte row after it returns 2 as well.
    EXPECT_EQ(Writer::CompressChannel(process, alternating.data(), 200, 1, big.data(), size), 2);
    EXPECT_EQ(Writer::CompressChannel(process, row.data(), 4, 1, out.data(), size), 2);
}

TEST(PSDSave, CallsOutOfOrderFail) {
    LImageBuffer image, other;
    MakeImage(image, kPixelFormatB8G8R8, 8, 2, [](int, int) { return 0xFF000000u; });
    MakeImage(other, kPixelFormatB8G8R8, 9, 2, [](int, int) { return 0xFF000000u; });
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LProcessInterfaceVoid p;
    LLayeredPSDSave<LOutputStreamByteArray> writer(stream);
    EXPECT_EQ(writer.WriteLayer(p, image), 2);  // nothing reserved
    ASSERT_EQ(writer.ReserveFinalRender(p, image), 0);
    EXPECT_EQ(writer.ReserveFinalRender(p, image), 2);
    // Two layers are reserved. The UTF-8 name is stored as its bytes, and the null name becomes
    // 'Layer' followed by its index.
    ASSERT_EQ(writer.ReserveLayer(p, image, "ünïcode"), 0);
    ASSERT_EQ(writer.ReserveLayer(p, image, nullptr), 0);
    EXPECT_EQ(writer.WriteFinalRender(p, image), 2);  // layers first
    EXPECT_EQ(writer.WriteLayer(p, other), 2);        // another size, after the header
    EXPECT_GT(array.GetSize(), 0u);
    // Once the header has been written, no more layers can be reserved.
    EXPECT_EQ(writer.ReserveLayer(p, image, nullptr), 2);
    ASSERT_EQ(writer.WriteLayer(p, image), 0);
    ASSERT_EQ(writer.WriteLayer(p, image), 0);
    // Only as many layers as were reserved can be written, so the third WriteLayer fails. The
    // final render is accepted once, after the layers.
    EXPECT_EQ(writer.WriteLayer(p, image), 2);
    ASSERT_EQ(writer.WriteFinalRender(p, image), 0);
    EXPECT_EQ(writer.WriteFinalRender(p, image), 2);
    // The second layer has the name "Layer 1".
    const std::string file(array.get(), array.get() + array.GetSize());
    EXPECT_NE(file.find("Layer 1"), std::string::npos);
    EXPECT_NE(file.find("\xC3\xBCn\xC3\xAF" "code"), std::string::npos);
}

TEST(PSDSave, FormatsWithoutAReaderFailBeforeWriting) {
    // A B5G5R5X1 image is refused with 2 and leaves the output empty.
    LImageBuffer image(LImageFormat(kPixelFormatB5G5R5X1, 8, 8), true);
    LProcessResult result;
    const Bytes file = Save(image, kLImageCodecPSD, &result);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(file.empty());
}

}  // namespace
