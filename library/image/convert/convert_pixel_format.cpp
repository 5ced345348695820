/*
 * Builds the converter table indexed by source, then destination format, and runs conversions
 * through it. LConvertPixelFormat first offers the pair to the GPU bridge and moves a GPU
 * destination back to main memory. It then checks sizes and calls the direct entry, or chains two
 * entries through a B8G8R8A8 intermediate image.
 */
#include "library/image/convert/convert_pixel_format.h"

#include "library/image/buffer/gpu_bridge.h"
#include "library/image/convert/convert_rgb.h"
#include "library/image/convert/convert_rgb_to_yuv.h"
#include "library/image/convert/convert_yuv_layouts.h"
#include "library/image/convert/convert_yuv_to_rgb.h"

namespace {

using P0 = LPFB8G8R8A8;
using P1 = LPFB8G8R8;
using P2 = LPFB5G6R5;
using P3 = LPFB5G5R5A1;
using P4 = LPFB5G5R5X1;
using P5 = LPFR8G8B8A8;
using P6 = LPFR8G8B8;
using Studio = LConvertYUVBaseBT601CCIR;
using Full = LConvertYUVBaseBT601;

// Used on the diagonal, where both sides share a format, so the conversion is a plain copy.
constexpr LPFConvertFunction C = LImageBufferCopy;
// Used for B8G8R8 to B8G8R8A8 and R8G8B8 to R8G8B8A8, where only an alpha byte is added.
constexpr LPFConvertFunction A = LConvertPixelFormatRGBtoRGBA;
constexpr LPFConvertFunction _ = nullptr;

// There is one instantiation per destination and source pixel type. The destination comes first,
// so R<P1, P0> converts B8G8R8A8 to B8G8R8.
template <class D, class S>
constexpr LPFConvertFunction R = LConvertPixelFormatRGB<D, S>;

}  // namespace

// clang-format off
const LPFConvertFunction LPFConvertFunc[169] = {
    // from B8G8R8A8
    C, R<P1, P0>, R<P2, P0>, R<P3, P0>, R<P4, P0>, R<P5, P0>, R<P6, P0>,
    LConvertB8G8R8A8ToYUYV422, LConvertB8G8R8A8ToYUV420P, LConvertB8G8R8A8ToYUVJ420P, _, _, _,
    // from B8G8R8
    A, C, R<P2, P1>, R<P3, P1>, R<P4, P1>, R<P5, P1>, R<P6, P1>,
    LConvertRGBToYUYV422<P1>, LConvertRGBToYUV420P<P1>, LConvertRGBToYUVJ420P<P1>, _, _, _,
    // from B5G6R5
    R<P0, P2>, R<P1, P2>, C, R<P3, P2>, R<P4, P2>, R<P5, P2>, R<P6, P2>,
    LConvertRGBToYUYV422<P2>, LConvertRGBToYUV420P<P2>, LConvertRGBToYUVJ420P<P2>, _, _, _,
    // from B5G5R5A1
    R<P0, P3>, R<P1, P3>, R<P2, P3>, C, R<P4, P3>, R<P5, P3>, R<P6, P3>,
    LConvertRGBToYUYV422<P3>, LConvertRGBToYUV420P<P3>, LConvertRGBToYUVJ420P<P3>, _, _, _,
    // from B5G5R5X1
    R<P0, P4>, R<P1, P4>, R<P2, P4>, R<P3, P4>, C, R<P5, P4>, R<P6, P4>,
    LConvertRGBToYUYV422<P4>, LConvertRGBToYUV420P<P4>, LConvertRGBToYUVJ420P<P4>, _, _, _,
    // from R8G8B8A8
    R<P0, P5>, R<P1, P5>, R<P2, P5>, R<P3, P5>, R<P4, P5>, C, R<P6, P5>,
    LConvertRGBToYUYV422<P5>, LConvertRGBToYUV420P<P5>, LConvertRGBToYUVJ420P<P5>, _, _, _,
    // from R8G8B8
    R<P0, P6>, R<P1, P6>, R<P2, P6>, R<P3, P6>, R<P4, P6>, A, C,
    LConvertRGBToYUYV422<P6>, LConvertRGBToYUV420P<P6>, LConvertRGBToYUVJ420P<P6>, _, _, _,
    // from YUYV422
    LConvertYUYV422To<P0>, LConvertYUYV422To<P1>, LConvertYUYV422To<P2>, LConvertYUYV422To<P3>,
    LConvertYUYV422To<P4>, _, _, C, LConvertYUYV422ToYUV420P, _, _, _, _,
    // from YUV420P
    LConvertYUV420PToB8G8R8A8CCIR, LConvertYUV420PTo<P1, Studio>, LConvertYUV420PTo<P2, Studio>,
    LConvertYUV420PTo<P3, Studio>, LConvertYUV420PTo<P4, Studio>, _, _,
    LConvertYUV420PToYUYV422, C, LConvertYUV420PToYUVJ420P, LConvertYUV420PToNV12, _, _,
    // from YUVJ420P
    LConvertYUVJ420PToB8G8R8A8, LConvertYUV420PTo<P1, Full>, LConvertYUV420PTo<P2, Full>,
    LConvertYUV420PTo<P3, Full>, LConvertYUV420PTo<P4, Full>, _, _,
    _, LConvertYUVJ420PToYUV420P, C, _, _, _,
    // from NV12
    _, _, _, _, _, _, _, _, LConvertNV12ToYUV420P, _, C, _, _,
    // from 4 bits a pixel
    _, _, _, _, _, _, _, _, _, _, _, C, _,
    // from 8 bits a pixel
    _, _, _, _, _, _, _, _, _, _, _, _, C,
};
// clang-format on

namespace {

// Row-major lookup: YUV420P (row 8) to NV12 (column 10) reads entry 8 * 13 + 10 = 114.
LPFConvertFunction Entry(pixelformat_t from, pixelformat_t to) { return LPFConvertFunc[from * 13 + to]; }

// Keeps both indexes within the rows and columns the table covers before Entry reads it.
bool IsTableFormat(pixelformat_t format) { return format >= 0 && format <= kPixelFormatI8; }

}  // namespace

bool LConvertPixelFormat(LImageBuffer& dst, const LImageBuffer& src) {
    if (!src.IsValid()) return false;
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    // A null bridge, or one that declines, falls through to the CPU table.
    if (bridge != nullptr && bridge->ConvertPixelFormat(dst, src)) return true;
    // A texture store is replaced by a memory one; only the format survives.
    if (dst.IsGPUStore()) {
        const LImageFormat format = dst.GetFormat();
        dst.Destroy();
        dst.SetFormat(format);
    }
    // Passing the destination's own strides keeps its row layout; a stride of 0 takes the format's
    // minimum.
    dst.AllocateNewBuffer(dst.GetFormat(), dst.GetWidthBytes(), dst.GetWidthBytesPlanarU(), dst.GetWidthBytesPlanarV());
    if (!dst.IsValid()) return false;
    if (!src.GetFormat().IsSameSize(dst.GetFormat())) return false;
    const pixelformat_t from = src.GetPixelFormat();
    const pixelformat_t to = dst.GetPixelFormat();
    if (!IsTableFormat(from) || !IsTableFormat(to)) return false;
    if (LPFConvertFunction direct = Entry(from, to)) return direct(dst, src);
    // With no direct entry, YUYV422 to R8G8B8A8, for example, runs LConvertYUYV422To<P0> into this
    // image, then R<P5, P0> into dst.
    LImageBuffer middle(LImageFormat(kPixelFormatB8G8R8A8, src.GetWidthPixels(), src.GetHeightPixels()), true);
    if (!middle.IsValid()) return false;
    LPFConvertFunction first = Entry(from, kPixelFormatB8G8R8A8);
    // NV12 has no converter to B8G8R8A8 either, so NV12 to B8G8R8 ends here with false.
    if (first == nullptr || !first(middle, src)) return false;
    LPFConvertFunction second = Entry(kPixelFormatB8G8R8A8, to);
    return second != nullptr && second(dst, middle);
}
