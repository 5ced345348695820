/*
 * Computes the strides, plane sizes and buffer sizes of an image format. The constructor and Set
 * store pixel format and size, then SetDefaultAlignment or SetPlanarSize fills the strides: a
 * planar format gets a main stride of one byte per pixel and chroma planes of half width and
 * height rounded up, a packed format a 4-byte-aligned row and no chroma planes. A buffer size is
 * the sum of each stride times its rows, built with the saturating helpers so an overflow gives
 * the largest uint64_t. The free row functions give the least bytes each row needs, against which
 * given strides are checked.
 */
#include "library/image/format/image_format.h"

#include <limits>

#include "library/image/format/aspect_ratio.h"

namespace {

// Returned by both size helpers on overflow.
constexpr uint64_t kMaxSize = std::numeric_limits<uint64_t>::max();

// (n + 1) / 2 without overflow at the largest int; 0 for no pixels.
int HalfRoundedUp(int n) { return n <= 0 ? 0 : int((int64_t(n) + 1) / 2); }

// Negative sizes count as 0 so they cannot become huge unsigned values.
uint64_t Positive(int n) { return n <= 0 ? 0 : uint64_t(n); }

// Above 32 bits the result is 0, not the low bits: 2^32 + 8 gives 0, not 8.
uint32_t Narrow(uint64_t size) { return size > 0xFFFFFFFFull ? 0 : uint32_t(size); }

}  // namespace

uint64_t LImageSizeMultiply(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    // The builtin returns true on overflow, and the wrapped product it stored is then dropped.
    return __builtin_mul_overflow(a, b, &product) ? kMaxSize : product;
}

uint64_t LImageSizeAdd(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kMaxSize : sum;
}

LImageFormat::LImageFormat(pixelformat_t pixelFormat, int width, int height)
    : m_pixelFormat(pixelFormat), m_width(width), m_height(height) {
    SetDefaultAlignment();
}

void LImageFormat::Set(pixelformat_t pixelFormat, int width, int height) {
    m_pixelFormat = pixelFormat;
    m_width = width;
    m_height = height;
    SetDefaultAlignment();
}

void LImageFormat::Set(pixelformat_t pixelFormat, int width, int height, uint64_t stride) {
    m_pixelFormat = pixelFormat;
    m_width = width;
    m_height = height;
    m_stride = stride;
    // For a packed format SetPlanarSize only clears the chroma fields, so the given stride stays;
    // for a planar format a stride of 0 becomes the width.
    SetPlanarSize(stride, 0, 0);
}

void LImageFormat::Set(pixelformat_t pixelFormat, int width, int height, uint64_t stride, uint64_t strideU,
                       uint64_t strideV, int32_t encoding) {
    m_pixelFormat = pixelFormat;
    m_width = width;
    m_height = height;
    m_stride = stride;
    SetPlanarSize(stride, strideU, strideV);
    m_encoding = encoding;
}

// The half byte of an odd width of 4-bit pixels gets a byte of its own.
uint64_t LImageFormat::DefaultStride() const {
    // Width 3 of B8G8R8 is 72 bits, 9 bytes, aligned to 12; width 5 of 4-bit pixels is 20 bits, 3
    // bytes, aligned to 4. An unknown format has 0 bits and a stride of 0.
    const uint64_t bits = Positive(m_width) * uint64_t(LPixelFormatGetBitsPerPixel(m_pixelFormat));
    return LPixelDoubleWordAlignSize((bits + 7) / 8);
}

void LImageFormat::SetDefaultAlignment() {
    // For a packed format this clears the chroma planes without touching m_stride, which the next
    // line sets; for a planar format it has already set the main stride.
    UpdatePlanarSize();
    if (!LPixelFormatIsPlanar(m_pixelFormat)) m_stride = DefaultStride();
}

void LImageFormat::UpdatePlanarSize() {
    if (LPixelFormatIsPlanar(m_pixelFormat)) {
        SetPlanarSize(0, 0, 0);
    } else {
        ResetPlanarSize();
    }
}

void LImageFormat::SetPlanarSize(uint64_t stride, uint64_t strideU, uint64_t strideV) {
    // Packed formats and empty images have no planes; ResetPlanarSize also zeroes a planar
    // format's main stride.
    if (m_width <= 0 || m_height <= 0 || !LPixelFormatIsPlanar(m_pixelFormat)) {
        ResetPlanarSize();
        return;
    }
    // A 5 x 3 image gets chroma planes of 3 x 2.
    const int halfWidth = HalfRoundedUp(m_width);
    const int halfHeight = HalfRoundedUp(m_height);
    m_stride = stride != 0 ? stride : uint64_t(m_width);
    m_widthU = halfWidth;
    m_heightU = halfHeight;
    // NV12 keeps U and V interleaved in one plane, so its stride holds two bytes per chroma sample
    // and V has no plane: width 5 gives a U stride of 6.
    if (m_pixelFormat == kPixelFormatNV12) {
        m_widthV = 0;
        m_heightV = 0;
        m_strideU = strideU != 0 ? strideU : 2 * uint64_t(halfWidth);
        m_strideV = 0;
        return;
    }
    m_widthV = halfWidth;
    m_heightV = halfHeight;
    m_strideU = strideU != 0 ? strideU : uint64_t(halfWidth);
    m_strideV = strideV != 0 ? strideV : uint64_t(halfWidth);
}

void LImageFormat::ResetPlanarSize() {
    m_strideU = 0;
    m_strideV = 0;
    m_widthU = 0;
    m_widthV = 0;
    m_heightU = 0;
    m_heightV = 0;
    // A packed format keeps its row stride.
    if (LPixelFormatIsPlanar(m_pixelFormat)) m_stride = 0;
}

void LImageFormat::Invalidate() {
    m_pixelFormat = kPixelFormatNone;
    m_width = 0;
    m_height = 0;
    m_horizontalResolution = 0;
    m_verticalResolution = 0;
    m_stride = 0;
    m_strideU = 0;
    m_strideV = 0;
    m_widthU = 0;
    m_widthV = 0;
    m_heightU = 0;
    m_heightV = 0;
    m_encoding = kEncodingContiguous;
}

// A stored 0 falls back to the computed half, which is at least 1 for any positive width.
int LImageFormat::GetWidthPixelsPlanarU() const { return m_widthU != 0 ? m_widthU : HalfRoundedUp(m_width); }

int LImageFormat::GetWidthPixelsPlanarV() const { return m_widthV != 0 ? m_widthV : HalfRoundedUp(m_width); }

int LImageFormat::GetHeightPixelsPlanarU() const { return m_heightU != 0 ? m_heightU : HalfRoundedUp(m_height); }

void LImageFormat::PixelAspectRatioSet(const LRational& ratio) {
    // Rejecting terms below 1 keeps the stored ratio positive, so Simplify's unsigned casts see
    // the true values.
    if (ratio.numerator < 1 || ratio.denominator < 1) return;
    LAspectRatio reduced(ratio.numerator, ratio.denominator);
    reduced.Simplify();
    m_aspectRatio = LRational(reduced.numerator, reduced.denominator);
}

uint64_t LImageFormat::GetMinWidthBytes() const {
    return LPixelFormatIsPlanar(m_pixelFormat) ? Positive(m_width) : DefaultStride();
}

uint64_t LImageFormat::GetMinWidthBytesPlanarU() const {
    if (!LPixelFormatIsPlanar(m_pixelFormat) || m_width <= 0) return 0;
    const uint64_t half = uint64_t(HalfRoundedUp(m_width));
    // NV12's one chroma plane holds U and V, so twice the half width.
    return m_pixelFormat == kPixelFormatNV12 ? 2 * half : half;
}

uint64_t LImageFormat::GetMinWidthBytesPlanarV() const {
    if (m_width <= 0) return 0;
    // Only the two three-plane formats have a V plane; NV12 gives 0.
    if (m_pixelFormat != kPixelFormatYUV420P && m_pixelFormat != kPixelFormatYUVJ420P) return 0;
    return uint64_t(HalfRoundedUp(m_width));
}

uint64_t LImageFormat::GetMainPlaneRows() const {
    const uint64_t rows = Positive(m_height);
    // 5 rows give 6.
    return m_pixelFormat == kPixelFormatNV12 ? (rows + 1) & ~uint64_t(1) : rows;
}

uint64_t LImageFormat::PlanesSize(uint64_t stride, uint64_t strideU, uint64_t strideV) const {
    // Both chroma planes have the U plane's height; packed formats have chroma strides of 0, so
    // those products add nothing. YUV420P 5 x 3 at minimum strides: 15 + 6 + 6 = 27; NV12 5 x 3: 5
    // x 4 + 6 x 2 = 32.
    const uint64_t chromaRows = Positive(GetHeightPixelsPlanarU());
    uint64_t size = LImageSizeMultiply(stride, GetMainPlaneRows());
    size = LImageSizeAdd(size, LImageSizeMultiply(strideU, chromaRows));
    return LImageSizeAdd(size, LImageSizeMultiply(strideV, chromaRows));
}

uint64_t LImageFormat::CalculateBufferSize64() const { return PlanesSize(m_stride, m_strideU, m_strideV); }

uint64_t LImageFormat::CalculateMinBufferSize64() const {
    return PlanesSize(GetMinWidthBytes(), GetMinWidthBytesPlanarU(), GetMinWidthBytesPlanarV());
}

// Sizes beyond 32 bits become 0 rather than a wrapped small size.
uint32_t LImageFormat::CalculateBufferSize() const { return Narrow(CalculateBufferSize64()); }

uint32_t LImageFormat::CalculateMinBufferSize() const { return Narrow(CalculateMinBufferSize64()); }

uint64_t LImageFormatRowBytes(const LImageFormat& format) {
    const pixelformat_t pixelFormat = format.GetPixelFormat();
    const uint64_t width = Positive(format.GetWidthPixels());
    // A planar main row holds one byte per pixel.
    if (LPixelFormatIsPlanar(pixelFormat)) return width;
    // YUYV422 lies in four-byte pairs, so an odd width still needs a whole pair: width 5 gives 12,
    // where 16 bits per pixel would give only 10.
    if (pixelFormat == kPixelFormatYUYV422) return 4 * uint64_t(HalfRoundedUp(format.GetWidthPixels()));
    // Bits rounded up to bytes, without the 4-byte alignment of the default stride: width 3 of
    // B8G8R8 needs 9.
    return (width * uint64_t(LPixelFormatGetBitsPerPixel(pixelFormat)) + 7) / 8;
}

uint64_t LImageFormatRowBytesPlanarU(const LImageFormat& format) { return format.GetMinWidthBytesPlanarU(); }

uint64_t LImageFormatRowBytesPlanarV(const LImageFormat& format) { return format.GetMinWidthBytesPlanarV(); }

bool LImageFormatStridesHoldRows(const LImageFormat& format, uint64_t stride, uint64_t strideU, uint64_t strideV) {
    if (stride < LImageFormatRowBytes(format)) return false;
    // A packed format has no chroma planes, so any U and V strides pass.
    if (!LPixelFormatIsPlanar(format.GetPixelFormat())) return true;
    return strideU >= LImageFormatRowBytesPlanarU(format) && strideV >= LImageFormatRowBytesPlanarV(format);
}
