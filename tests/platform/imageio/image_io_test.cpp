/*
 * Tests image decoding and encoding. FromBytes serves a byte vector to the decoder as a pull-style
 * data provider. The decoder asks the sink for row memory through Begin, and the test reads pixels
 * back using the stride the sink chose. Cases cover choosing the decoder by content, refused or
 * bad input, and which types can be encoded.
 */
#include "tests/test_folders.h"
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/imageio/image_io.h"

// x265 keeps a few blocks of its encoder for good; they are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265\n"; }

namespace {

using namespace platform::imageio;
using Bytes = std::vector<unsigned char>;

Bytes Fixture(const char* name) {
    std::ifstream in(zephon_test::DataDir() + "/image/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies at most count bytes from position and returns 0 at or past the end. For example, 10 bytes
// with position 8 and count 4 give 2.
size_t FromBytes(void* info, void* buffer, uint64_t position, size_t count) {
    const Bytes& bytes = *static_cast<const Bytes*>(info);
    if (position >= bytes.size()) return 0;
    const size_t n = std::min<size_t>(count, bytes.size() - size_t(position));
    memcpy(buffer, bytes.data() + position, n);
    return n;
}

CGDataProvider Provider(const Bytes& bytes) {
    CGDataProvider data;
    data.size = bytes.size();
    // The provider only points at the vector, so bytes must outlive every decode that uses it.
    data.info = const_cast<Bytes*>(&bytes);
    data.getBytesAtOffset = FromBytes;
    return data;
}

// Rows wider than the image, to show the decoders keep to the stride.
class PaddedSink : public CGImageSink {
public:
    unsigned char* Begin(int w, int h, int bits, size_t& stride) override {
        if (refuse) return nullptr;
        width = w;
        height = h;
        bitsPerPixel = bits;
        // Each row gets 12 bytes of 0xEE padding after its 4 bytes per pixel. A decoder that
        // ignored the stride would overwrite the padding or skew the rows.
        stride = size_t(w) * 4 + 12;
        rows.assign(stride * size_t(h), 0xEE);
        return rows.data();
    }
    uint32_t Pixel(int x, int y) const {
        const unsigned char* p = rows.data() + (size_t(width) * 4 + 12) * size_t(y) + 4 * size_t(x);
        // Bytes stored B, G, R, A come back as 0xAARRGGBB.
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    bool refuse = false;
    int width = 0, height = 0, bitsPerPixel = 0;
    Bytes rows;
};

TEST(ImageIO, TheSignatureChoosesTheDecoder) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"rgba_72dpi.png", 0x80FF0000}, {"interlaced.png", 0xFF0080FF}, {"two_pages.tif", 0xFFFF0000}};
    for (const auto& [name, pixel] : cases) {
        const Bytes bytes = Fixture(name);
        PaddedSink sink;
        CGImageProperties properties;
        ASSERT_EQ(CGImageSourceDecodeFirstImage(Provider(bytes), sink, properties), CGImageResult::kDecoded) << name;
        EXPECT_EQ(sink.Pixel(sink.width - 1, sink.height - 1), pixel) << name;
        // The padding after each row is left alone.
        EXPECT_EQ(sink.rows[size_t(sink.width) * 4], 0xEE) << name;
    }
}

TEST(ImageIO, NothingIsDecodedWithoutRowsOrData) {
    const Bytes png = Fixture("rgba_72dpi.png");
    PaddedSink sink;
    sink.refuse = true;
    CGImageProperties properties;
    // A refused sink yields kRefused, yet properties such as the 72 dpi are still filled in.
    EXPECT_EQ(CGImageSourceDecodeFirstImage(Provider(png), sink, properties), CGImageResult::kRefused);
    EXPECT_EQ(properties.dpiWidth, 72);
    const Bytes none;
    EXPECT_EQ(CGImageSourceDecodeFirstImage(Provider(none), sink, properties), CGImageResult::kNoImage);
    // Half of a valid PNG is treated the same as no data at all.
    Bytes cut(png.begin(), png.begin() + png.size() / 2);
    PaddedSink taking;
    EXPECT_EQ(CGImageSourceDecodeFirstImage(Provider(cut), taking, properties), CGImageResult::kNoImage);
}

TEST(ImageIO, OnlyFourTypesEncode) {
    const unsigned char pixels[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    // Two opaque pixels in one row; the stride of 8 is 2 pixels × 4 bytes.
    CGImage image;
    image.data = pixels;
    image.width = 2;
    image.height = 1;
    image.stride = 8;
    Bytes bytes;
    // PNG, JPEG, TIFF and HEIC encode. BMP, JPEG 2000 and GIF are refused, as is a zero-width
    // image.
    for (const char* type : {kUTTypePNG, kUTTypeJPEG, kUTTypeTIFF, kUTTypeHEIC}) {
        EXPECT_TRUE(CGImageDestinationEncode(type, image, CGImageDestinationProperties(), bytes)) << type;
        EXPECT_FALSE(bytes.empty()) << type;
    }
    for (const char* type : {kUTTypeBMP, kUTTypeJPEG2000, "public.gif"}) {
        EXPECT_FALSE(CGImageDestinationEncode(type, image, CGImageDestinationProperties(), bytes)) << type;
    }
    image.width = 0;
    EXPECT_FALSE(CGImageDestinationEncode(kUTTypePNG, image, CGImageDestinationProperties(), bytes));
}

}  // namespace
