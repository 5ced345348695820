// Image geometry from outside (widths, heights and strides as a file gives
// them): every size must be computed without wrapping, and any image that
// can be allocated must convert, scale, copy, clear and walk without reading
// or writing outside its pixels.
//
// Input: pixel format (byte), width and height (int32), three strides
// (uint64), a target pixel format (byte), a target width and height (bytes),
// a copy rectangle (six int32: dx, dy, sx, sy, width, height), a scan order
// (byte), then pixel bytes; all little-endian, missing bytes read as 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/image.h"
#include "library/image/iterate/image_iterator.h"
#include "library/image/process/black_and_white.h"
#include "library/image/scale/image_scale.h"

namespace {

// Work stays small so the fuzzer explores geometry, not memory bandwidth.
constexpr uint64_t kLargestImage = 1 << 20;
constexpr int64_t kMostPixels = 1 << 16;

void Check(bool condition) {
    if (!condition) std::abort();
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Take(int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t(Byte()) << (8 * i);
        return value;
    }
    int32_t Int() { return int32_t(uint32_t(Take(4))); }
    const uint8_t* Rest(size_t& size) const {
        size = m_size - m_at;
        return m_data + m_at;
    }

private:
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void Fill(LImageBuffer& image, const uint8_t* bytes, size_t size) {
    unsigned char* data = image.GetData();
    Check(data != nullptr);
    const uint64_t total = image.CalculateBufferSize64();
    for (uint64_t i = 0; i < total; ++i) data[i] = size != 0 ? bytes[i % size] : uint8_t(i);
}

void Walk(const LImageBuffer& image, LImageScanOrder order) {
    uint32_t sum = 0;
    for (LImageConstIterator it(image, order); it.IsValid(); it.Next()) sum += it.Read().GetValue();
    (void)sum;
}

void Exercise(LImageBuffer& image, Reader& reader) {
    const auto target = pixelformat_t(int(reader.Take(1) % 14) - 1);
    const int targetWidth = int(reader.Take(1) % 64) + 1;
    const int targetHeight = int(reader.Take(1) % 64) + 1;
    const int dx = reader.Int(), dy = reader.Int(), sx = reader.Int(), sy = reader.Int();
    const int width = reader.Int(), height = reader.Int();
    const auto order = LImageScanOrder(int(reader.Take(1) % 10) - 1);
    size_t size = 0;
    const uint8_t* bytes = reader.Rest(size);
    Fill(image, bytes, size);

    Walk(image, order);
    LImageBuffer converted(LImageFormat(target, image.GetWidthPixels(), image.GetHeightPixels()), false);
    LConvertPixelFormat(converted, image);

    LImageBuffer scaled;
    LImage::Resize(image, scaled, targetWidth, targetHeight, (dx & 1) != 0, LImage::kResizeBicubic);
    LImage::Resize(image, scaled, targetWidth, targetHeight, false, LImage::kResizeNearestNeighbour);

    LImageBuffer canvas(LImageFormat(target, targetWidth, targetHeight), true);
    if (canvas.IsValid()) {
        LImage::Copy(image, canvas, dx, dy, sx, sy, width, height);
        canvas.Clear(LPixelColour(uint32_t(width)));
    }
    LImageBuffer copy;
    LImageBufferAllocateAndCopy(copy, image);
    LImageProcessBlackAndWhite grey;
    LApplyImageProcess(copy, grey);
    LImage::DeleteAlpha(image, scaled, dy);
    image.Clear(LPixelColour(uint32_t(sx)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader reader(data, size);
    const auto format = pixelformat_t(int(reader.Take(1) % 15) - 1);
    const int width = reader.Int();
    const int height = reader.Int();
    const uint64_t stride = reader.Take(8);
    const uint64_t strideU = reader.Take(8);
    const uint64_t strideV = reader.Take(8);

    LImageFormat geometry;
    geometry.Set(format, width, height, stride, strideU, strideV, LImageFormat::kEncodingContiguous);
    const uint64_t bytes = geometry.CalculateBufferSize64();
    Check(geometry.CalculateBufferSize() == (bytes > 0xFFFFFFFFull ? 0 : bytes));
    Check(geometry.GetWidthPixelsPlanarU() >= 0 && geometry.GetHeightPixelsPlanarU() >= 0);
    (void)geometry.CalculateMinBufferSize64();
    (void)LImageFormatStridesHoldRows(geometry, stride, strideU, strideV);

    if (!geometry.IsValid() || int64_t(width) * height > kMostPixels) return 0;
    if (bytes > kLargestImage || geometry.CalculateMinBufferSize64() > kLargestImage) return 0;
    LImageBuffer image;
    image.AllocateNewBuffer(geometry, stride, strideU, strideV);
    if (!image.IsValid()) {
        // Refused only for strides too short for their rows or no bytes at all.
        Check(!LImageFormatStridesHoldRows(geometry, stride != 0 ? stride : geometry.GetMinWidthBytes(),
                                           strideU != 0 ? strideU : geometry.GetMinWidthBytesPlanarU(),
                                           strideV != 0 ? strideV : geometry.GetMinWidthBytesPlanarV()) ||
              image.CalculateBufferSize64() == 0 || LPixelFormatGetBitsPerPixel(format) == 0);
        return 0;
    }
    Check(image.CalculateBufferSize64() <= kLargestImage);
    Exercise(image, reader);
    return 0;
}
