/*
 * Moves samples between YUV layouts without going through RGB. NV12 and YUV420P differ only in how
 * chroma is packed, so those conversions copy luma and then split or interleave U and V. YUYV422
 * and YUV420P trade packed Y0, U, Y1, V groups for separate planes. The two range conversions
 * remap each sample through MapPlane, using fixed-point factors with 10 fractional bits. Each walk
 * follows scanline iterators and stops or fails once one runs out.
 */
#include "library/image/convert/convert_yuv_layouts.h"

#include <algorithm>
#include <cstring>

#include "library/image/convert/yuv_arithmetic.h"
#include "library/image/iterate/image_scanline_iterator.h"

namespace {

bool IsPlanar420(pixelformat_t format) { return format == kPixelFormatYUV420P || format == kPixelFormatYUVJ420P; }

// A negative dimension becomes zero, so the loops it bounds do nothing instead of running over a
// huge unsigned count.
uint64_t Count(int n) { return n <= 0 ? 0 : uint64_t(n); }

// Runs a per-sample mapping over the rows two row iterators share, width
// samples a row.
template <class From, class To, class Map>
void MapPlane(From from, To to, uint64_t width, Map map) {
    // Stops at the end of the shorter image, which is what limits the range conversions to the
    // rows both images have.
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) {
        const unsigned char* in = from.Get();
        unsigned char* out = to.Get();
        for (uint64_t i = 0; i < width; ++i) out[i] = static_cast<unsigned char>(map(in[i]));
    }
}

// The range conversions need both images planar 4:2:0; a pair that is not
// would make a row shorter than the samples written.
bool BothPlanar420(const LImageBuffer& dst, const LImageBuffer& src) {
    return IsPlanar420(dst.GetPixelFormat()) && IsPlanar420(src.GetPixelFormat());
}

}  // namespace

// Each NV12 chroma row holds count U, V pairs interleaved, and pair j goes to u[j] and v[j]. The
// three pointers advance by their own strides, since each plane can carry its own row padding.
void LConvertNV12ToYUV420PChroma(const unsigned char* uv, unsigned char* u, unsigned char* v, unsigned int rows,
                                 unsigned long count, unsigned long uvStride, unsigned long uStride,
                                 unsigned long vStride) {
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned long j = 0; j < count; ++j) {
            u[j] = uv[2 * j];
            v[j] = uv[2 * j + 1];
        }
        uv += uvStride;
        u += uStride;
        v += vStride;
    }
}

bool LConvertNV12ToYUV420P(LImageBuffer& dst, const LImageBuffer& src) {
    if (!src.IsValid() || src.GetPixelFormat() != kPixelFormatNV12) return false;
    dst.AllocateNewBufferAlignedRows(
        LImageFormat(kPixelFormatYUV420P, src.GetWidthPixels(), src.GetHeightPixels()), 16);
    if (!src.EnsureDataValid() || !dst.EnsureDataValid()) return false;
    const unsigned char* from = src.GetData();
    unsigned char* to = dst.GetData();
    if (from == nullptr || to == nullptr) return false;
    const uint64_t width = Count(src.GetWidthPixels());
    const uint64_t height = Count(src.GetHeightPixels());
    // When neither image pads its rows, the luma plane is one contiguous block, so a single copy
    // of width times height bytes covers it.
    if (src.GetWidthBytes() == dst.GetWidthBytes() && dst.GetWidthBytes() == width) {
        memcpy(to, from, width * height);
    } else {
        for (uint64_t y = 0; y < height; ++y) memcpy(to + y * dst.GetWidthBytes(), from + y * src.GetWidthBytes(), width);
    }
    const unsigned char* uv = src.GetFirstScanLineU();
    unsigned char* u = dst.GetFirstScanLineU();
    unsigned char* v = dst.GetFirstScanLineV();
    if (uv == nullptr || u == nullptr || v == nullptr) return false;
    LConvertNV12ToYUV420PChroma(uv, u, v, unsigned(Count(dst.GetHeightPixelsPlanarU())),
                                Count(dst.GetWidthPixelsPlanarU()), src.GetWidthBytesPlanarU(),
                                dst.GetWidthBytesPlanarU(), dst.GetWidthBytesPlanarV());
    return true;
}

// Allocates a YUV420P store at the size rounded up to even, then relabels it NV12 at the true
// size, so the planes have room for a lone last row or column. For example, a 5 x 3 source is
// allocated as 6 x 4. Luma is copied row by row, then each U, V row pair is interleaved into one
// NV12 chroma row.
bool LConvertYUV420PToNV12(LImageBuffer& dst, const LImageBuffer& src) {
    if (src.GetPixelFormat() != kPixelFormatYUV420P) return false;
    const int width = src.GetWidthPixels();
    const int height = src.GetHeightPixels();
    // The 0x7FFFFFFF test keeps n + 1 from overflowing int, so that largest odd value is left
    // unchanged.
    const auto even = [](int n) { return n % 2 != 0 && n < 0x7FFFFFFF ? n + 1 : n; };
    dst.AllocateNewBuffer(LImageFormat(kPixelFormatYUV420P, even(width), even(height)));
    dst.SetFormat(LImageFormat(kPixelFormatNV12, width, height));
    // A store too far from the new layout to be kept is made anew.
    if (!dst.IsValid()) dst.AllocateNewBuffer(dst.GetFormat());
    // Every failure after allocation goes through here, so the caller gets false and, when the
    // destination is valid, a magenta image.
    const auto magenta = [&dst] {
        if (dst.IsValid()) dst.Clear(LPixelColour(255, 0, 255, 255));
        return false;
    };
    LImageScanlineConstIterator lumaFrom(src, 0);
    if (!lumaFrom.IsValid()) return magenta();
    const uint64_t columns = Count(width);
    for (LImageScanlineIterator lumaTo(dst, 0); lumaFrom.IsValid() && lumaTo.IsValid(); lumaFrom.Next(), lumaTo.Next()) {
        memcpy(lumaTo.Get(), lumaFrom.Get(), columns);
    }
    LImageScanlineIteratorU planeU(src, 0);
    LImageScanlineIteratorV planeV(src, 0);
    if (!planeU.IsValid() || !planeV.IsValid()) return magenta();
    // Pairs round up: a width of 5 gives 3 pairs, and the last one serves the lone fifth column.
    const uint64_t pairs = (columns + 1) / 2;
    for (LImageScanlineIteratorU uv(dst, 0); uv.IsValid() && planeU.IsValid() && planeV.IsValid();
         uv.Next(), planeU.Next(), planeV.Next()) {
        unsigned char* out = uv.Get();
        for (uint64_t i = 0; i < pairs; ++i) {
            out[2 * i] = planeU.Get()[i];
            out[2 * i + 1] = planeV.Get()[i];
        }
    }
    return true;
}

bool LConvertYUYV422ToYUV420P(LImageBuffer& dst, const LImageBuffer& src) {
    if (!src.GetFormat().IsSameSize(dst.GetFormat())) return false;
    if (src.GetPixelFormat() != kPixelFormatYUYV422 || dst.GetPixelFormat() != kPixelFormatYUV420P) return false;
    LImageScanlineConstIterator packed(src, 0);
    LImageScanlineIterator luma(dst, 0);
    LImageScanlineIteratorU planeU(dst, 0);
    LImageScanlineIteratorV planeV(dst, 0);
    const int width = src.GetWidthPixels();
    // rows counts what is left: a height of 3 makes one pass over rows 0 and 1, then one over row
    // 2 alone, each pass filling one chroma row.
    for (int rows = src.GetHeightPixels(); rows > 0; rows -= 2) {
        if (!packed.IsValid() || !luma.IsValid() || !planeU.IsValid() || !planeV.IsValid()) return false;
        const unsigned char* in = packed.Get();
        unsigned char* y = luma.Get();
        unsigned char* u = planeU.Get();
        unsigned char* v = planeV.Get();
        int x = 0;
        for (; width - x >= 2; x += 2, in += 4) {
            y[x] = in[0];
            y[x + 1] = in[2];
            u[x / 2] = in[1];
            v[x / 2] = in[3];
        }
        if (x < width) {
            y[x] = in[0];
            u[x / 2] = in[1];
            v[x / 2] = in[3];
        }
        packed.Next();
        luma.Next();
        // The second row contributes luma only, and its index picks Y0 or Y1 of group x / 2. For x
        // = 3 it reads byte 4 + 2 = 6, the Y1 of the second group.
        if (rows >= 2) {
            if (!packed.IsValid() || !luma.IsValid()) return false;
            in = packed.Get();
            y = luma.Get();
            for (x = 0; x < width; ++x) y[x] = in[(x / 2) * 4 + (x % 2) * 2];
            packed.Next();
            luma.Next();
        }
        planeU.Next();
        planeV.Next();
    }
    return true;
}

bool LConvertYUV420PToYUYV422(LImageBuffer& dst, const LImageBuffer& src) {
    if (!src.GetFormat().IsSameSize(dst.GetFormat())) return false;
    if (src.GetPixelFormat() != kPixelFormatYUV420P || dst.GetPixelFormat() != kPixelFormatYUYV422) return false;
    LImageScanlineConstIterator luma(src, 0);
    LImageScanlineIteratorU planeU(src, 0);
    LImageScanlineIteratorV planeV(src, 0);
    LImageScanlineIterator packed(dst, 0);
    if (!luma.IsValid() || !planeU.IsValid() || !planeV.IsValid() || !packed.IsValid()) return false;
    const int width = src.GetWidthPixels();
    const int groups = (width + 1) / 2;
    int row = 0;
    for (; luma.IsValid() && packed.IsValid() && planeU.IsValid() && planeV.IsValid(); ++row) {
        const unsigned char* y = luma.Get();
        const unsigned char* u = planeU.Get();
        const unsigned char* v = planeV.Get();
        unsigned char* out = packed.Get();
        for (int i = 0; i < groups; ++i) {
            // Clamps the second luma index to the row: with a width of 5, group 2 gives min(5, 4)
            // = 4, so y[4] is stored in both luma slots.
            const int second = std::min(2 * i + 1, width - 1);
            out[4 * i] = y[2 * i];
            out[4 * i + 1] = u[i];
            out[4 * i + 2] = y[second];
            out[4 * i + 3] = v[i];
        }
        luma.Next();
        packed.Next();
        // Each chroma row serves two output rows.
        if (row % 2 == 1) {
            planeU.Next();
            planeV.Next();
        }
    }
    return true;
}

// Fills the crop table before taking a pointer into it. The pointer sits at entry 1024, so
// negative indexes read as 0 and indexes above 255 read as 255.
bool LConvertYUV420PToYUVJ420P(LImageBuffer& dst, const LImageBuffer& src) {
    InitCropTable();
    if (!BothPlanar420(dst, src)) return true;
    const unsigned char* crop = ff_cropTbl + 1024;
    const uint64_t width = Count(std::min(src.GetWidthPixels(), dst.GetWidthPixels()));
    const uint64_t half = (width + 1) / 2;
    MapPlane(LImageScanlineConstIterator(src, 0), LImageScanlineIterator(dst, 0), width,
             [crop](int y) { return crop[(1192 * y - 18560) >> 10]; });
    // Stretches chroma around 128: 128 gives 131584 >> 10 = 128, and 240 gives 261616 >> 10 = 255.
    const auto chroma = [crop](int c) { return crop[(1161 * c - 17024) >> 10]; };
    MapPlane(LImageScanlineIteratorU(src, 0), LImageScanlineIteratorU(dst, 0), half, chroma);
    MapPlane(LImageScanlineIteratorV(src, 0), LImageScanlineIteratorV(dst, 0), half, chroma);
    return true;
}

bool LConvertYUVJ420PToYUV420P(LImageBuffer& dst, const LImageBuffer& src) {
    if (!BothPlanar420(dst, src)) return true;
    const uint64_t width = Count(std::min(src.GetWidthPixels(), dst.GetWidthPixels()));
    const uint64_t half = (width + 1) / 2;
    MapPlane(LImageScanlineConstIterator(src, 0), LImageScanlineIterator(dst, 0), width,
             [](int y) { return (879 * y + 16896) >> 10; });
    MapPlane(LImageScanlineIteratorU(src, 0), LImageScanlineIteratorU(dst, 0), half, C_JPEG_TO_CCIR);
    MapPlane(LImageScanlineIteratorV(src, 0), LImageScanlineIteratorV(dst, 0), half, C_JPEG_TO_CCIR);
    return true;
}

// 128 gives 131584 >> 10 = 128 and 255 gives 246265 >> 10 = 240. An input of 0 would give 15,
// which the floor lifts to 16.
int C_JPEG_TO_CCIR(int c) { return std::max((903 * c + 16000) >> 10, 16); }
