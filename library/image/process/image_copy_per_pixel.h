#pragma once
// Copies a rectangle of one RGB image into an equally sized rectangle of
// another, converting every pixel through the pixel types; the slow general
// path behind LImage::Copy when the two pixel formats differ. It asks its
// process interface whether to stop about every 100 ms of work, measured
// once on the first row.

#include <cstdint>

#include "library/foundation/bounding_box.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_iterator.h"
#include "library/system/threads/process_interface.h"
#include "library/system/threads/tick_count.h"

// The rows that take about 100 ms when the first row took the given
// microseconds: 100000 when it took no measurable time, at least 1.
inline uint32_t LImageCopyRowsPerCheck(uint32_t microseconds) {
    if (microseconds == 0) return 100000;
    const uint32_t rows = 100000 / microseconds;
    return rows < 1 ? 1 : rows;
}

// The pixel loop: width x height pixels, rows of width pixels. 0 done,
// 1 stopped (the rows written stay), 2 an iterator ran out.
template <class Src, class Dst>
LProcessResult LImageCopyPerPixel(LProcessInterface& process, LImageIterator& destination, LImageConstIterator& source,
                                  int width, int height) {
    if (!destination.IsValid() || !source.IsValid()) return 2;
    const auto copyRow = [&]() {
        for (int i = 0; i < width; ++i) {
            if (!destination.IsValid() || !source.IsValid()) return false;
            const Src from = source.template Read<Src>();
            Dst to;
            to.SetBGR(from.GetB(), from.GetG(), from.GetR());
            to.SetA(from.GetA());
            destination.Write(to);
            source.Next();
            destination.Next();
        }
        return true;
    };
    const uint32_t started = LGetTickCountUS();
    if (!copyRow()) return 2;
    const uint32_t rowsPerCheck = LImageCopyRowsPerCheck(LGetTickCountUS() - started);
    if (process.IsToStop()) return 1;
    uint32_t countdown = rowsPerCheck - 1;
    for (int row = 1; row < height; ++row) {
        if (!copyRow()) return 2;
        if (countdown != 0) {
            --countdown;
            continue;
        }
        if (process.IsToStop()) return 1;
        countdown = rowsPerCheck;
    }
    return 0;
}

// The rectangle form, instantiated per source pixel type; the destination's
// type follows its format. 2 for an invalid image, a rectangle that is empty
// or not wholly inside its image, rectangles of different sizes or a
// destination format without a pixel type.
template <class Src>
LProcessResult LImageCopyPerPixel(LProcessInterface& process, LImageBuffer& destination, const LImageBuffer& source,
                                  const LBoundingBox2T<int>& destinationRect, const LBoundingBox2T<int>& sourceRect) {
    if (!source.IsValid() || !destination.IsValid()) return 2;
    const int width = sourceRect.GetWidth();
    const int height = sourceRect.GetHeight();
    if (destinationRect.GetWidth() != width || destinationRect.GetHeight() != height) return 2;
    LImageConstIterator from(source, sourceRect.left, sourceRect.top, width, height, kLImageScanRowsTopLeftToRight);
    LImageIterator to(destination, destinationRect.left, destinationRect.top, width, height,
                      kLImageScanRowsTopLeftToRight);
    switch (destination.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8: return LImageCopyPerPixel<Src, LPFB8G8R8A8>(process, to, from, width, height);
        case kPixelFormatB8G8R8: return LImageCopyPerPixel<Src, LPFB8G8R8>(process, to, from, width, height);
        case kPixelFormatB5G6R5: return LImageCopyPerPixel<Src, LPFB5G6R5>(process, to, from, width, height);
        case kPixelFormatB5G5R5A1: return LImageCopyPerPixel<Src, LPFB5G5R5A1>(process, to, from, width, height);
        case kPixelFormatB5G5R5X1: return LImageCopyPerPixel<Src, LPFB5G5R5X1>(process, to, from, width, height);
        case kPixelFormatR8G8B8A8: return LImageCopyPerPixel<Src, LPFR8G8B8A8>(process, to, from, width, height);
        case kPixelFormatR8G8B8: return LImageCopyPerPixel<Src, LPFR8G8B8>(process, to, from, width, height);
        default: return 2;
    }
}
