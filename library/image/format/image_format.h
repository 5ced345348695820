#pragma once
// The geometry of an image: pixel format, size, row strides, the planes of
// the planar YUV formats, pixel aspect ratio, resolution and how the planes
// lie in memory. Sizes come from files too, so every size here is computed
// in 64 bits and saturates instead of wrapping.

#include <cstdint>

#include "library/foundation/rational.h"
#include "library/image/format/pixel_format.h"

class LImageFormat {
public:
    // Encoding 0: the planes lie one after another in one memory block.
    // Encoding 1: the store's memory is a table of three plane pointers.
    static constexpr int32_t kEncodingContiguous = 0;
    static constexpr int32_t kEncodingPlaneTable = 1;

    // The invalid format.
    LImageFormat() = default;
    LImageFormat(pixelformat_t pixelFormat, int width, int height);
    LImageFormat(const LImageFormat&) = default;
    LImageFormat& operator=(const LImageFormat&) = default;

    // Aspect ratio, resolutions and encoding stay; every stride is recomputed.
    void Set(pixelformat_t pixelFormat, int width, int height);
    void Set(pixelformat_t pixelFormat, int width, int height, uint64_t stride);
    void Set(pixelformat_t pixelFormat, int width, int height, uint64_t stride, uint64_t strideU, uint64_t strideV,
             int32_t encoding);

    void SetDefaultAlignment();
    void UpdatePlanarSize();
    // 0 for any stride means its default.
    void SetPlanarSize(uint64_t stride, uint64_t strideU, uint64_t strideV);
    void ResetPlanarSize();

    // A pixel format other than none and at least one pixel each way.
    bool IsValid() const { return m_pixelFormat != kPixelFormatNone && m_width >= 1 && m_height >= 1; }
    bool IsSameSize(const LImageFormat& other) const {
        return m_width == other.m_width && m_height == other.m_height;
    }
    bool IsSamePixelFormat(const LImageFormat& other) const { return m_pixelFormat == other.m_pixelFormat; }

    // Everything but the aspect ratio goes back to none or 0.
    void Invalidate();

    pixelformat_t GetPixelFormat() const { return m_pixelFormat; }
    int GetWidthPixels() const { return m_width; }
    int GetHeightPixels() const { return m_height; }
    uint64_t GetWidthBytes() const { return m_stride; }
    uint64_t GetWidthBytesPlanarU() const { return m_strideU; }
    uint64_t GetWidthBytesPlanarV() const { return m_strideV; }
    int32_t GetBufferEncoding() const { return m_encoding; }
    void SetBufferEncoding(int32_t encoding) { m_encoding = encoding; }
    uint32_t GetHorizontalResolution() const { return m_horizontalResolution; }
    uint32_t GetVerticalResolution() const { return m_verticalResolution; }
    void SetHorizontalResolution(uint32_t value) { m_horizontalResolution = value; }
    void SetVerticalResolution(uint32_t value) { m_verticalResolution = value; }

    // The stored plane size, or half the image's rounded up when none is stored.
    int GetWidthPixelsPlanarU() const;
    int GetWidthPixelsPlanarV() const;
    // The V plane always has the U plane's height.
    int GetHeightPixelsPlanarU() const;
    int GetHeightPixelsPlanarV() const { return GetHeightPixelsPlanarU(); }

    // Ignored unless both terms are at least 1; kept reduced.
    void PixelAspectRatioSet(const LRational& ratio);
    LRational PixelAspectRatioGet() const { return m_aspectRatio; }

    uint64_t GetMinWidthBytes() const;
    uint64_t GetMinWidthBytesPlanarU() const;
    uint64_t GetMinWidthBytesPlanarV() const;

    // The bytes the planes take with the stored or with the minimum strides;
    // the 32-bit forms are 0 above 4294967295.
    uint64_t CalculateBufferSize64() const;
    uint64_t CalculateMinBufferSize64() const;
    uint32_t CalculateBufferSize() const;
    uint32_t CalculateMinBufferSize() const;

    // The rows of the main plane that the store holds: the height, rounded up
    // to even for NV12, whose chroma rows each serve two luma rows.
    uint64_t GetMainPlaneRows() const;

private:
    uint64_t DefaultStride() const;
    uint64_t PlanesSize(uint64_t stride, uint64_t strideU, uint64_t strideV) const;

    pixelformat_t m_pixelFormat = kPixelFormatNone;
    int32_t m_width = 0;
    int32_t m_height = 0;
    LRational m_aspectRatio;
    uint32_t m_horizontalResolution = 0;
    uint32_t m_verticalResolution = 0;
    uint64_t m_stride = 0;
    uint64_t m_strideU = 0;
    uint64_t m_strideV = 0;
    int32_t m_widthU = 0;
    int32_t m_widthV = 0;
    int32_t m_heightU = 0;
    int32_t m_heightV = 0;
    int32_t m_encoding = kEncodingContiguous;
};

// The bytes that one row of each plane needs for its pixels (a packed 4:2:2
// row is whole groups of two pixels): a stride below these would make a row
// reach into the next, and the last row past its store.
uint64_t LImageFormatRowBytes(const LImageFormat& format);
uint64_t LImageFormatRowBytesPlanarU(const LImageFormat& format);
uint64_t LImageFormatRowBytesPlanarV(const LImageFormat& format);
bool LImageFormatStridesHoldRows(const LImageFormat& format, uint64_t stride, uint64_t strideU, uint64_t strideV);

// Products and sums of sizes that stop at the largest value instead of
// wrapping, so an absurd geometry asks for an impossible size, never a small one.
uint64_t LImageSizeMultiply(uint64_t a, uint64_t b);
uint64_t LImageSizeAdd(uint64_t a, uint64_t b);
