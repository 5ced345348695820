/*
 * Converts the colour once into a single Y, U and V value, then fills the planes in the image's
 * layout. YUV420P uses a memset per whole plane, YUYV422 writes four-byte groups row by row, and
 * NV12 uses a luma memset plus interleaved chroma rows. Stop requests are polled between planes or
 * after a block of rows.
 */
#pragma once
// Fills a YUV image with one colour, its Y, U and V computed once by the
// coefficient class Conv (studio or full range); alpha plays no part.

#include <algorithm>
#include <cstring>

#include "library/image/buffer/image_buffer.h"
#include "library/image/iterate/image_scanline_iterator.h"

// 0 done, 1 stopped (planes already filled stay filled), 2 a plane could not
// be reached or the format is no YUV format.
template <class Conv>
LProcessResult LImageBufferClearYUV(LProcessInterface& process, const LPixelColour& colour, LImageBuffer& image) {
    const int r = colour.GetRed();
    const int g = colour.GetGreen();
    const int b = colour.GetBlue();
    const unsigned char y = Conv::RGBToY(r, g, b);
    const unsigned char u = Conv::RGBToU(r, g, b, 0);
    const unsigned char v = Conv::RGBToV(r, g, b, 0);
    // Negative sizes from the format clamp to 0, so the byte counts below cannot wrap to huge
    // values.
    const uint64_t height = uint64_t(std::max(image.GetHeightPixels(), 0));
    const uint64_t chromaHeight = uint64_t(std::max(image.GetHeightPixelsPlanarU(), 0));
    // Used as the number of four-byte groups in a YUYV422 row and of U,V byte pairs in an NV12
    // chroma row.
    const uint64_t pairs = uint64_t(std::max(image.GetWidthPixelsPlanarU(), 0));

    switch (image.GetPixelFormat()) {
        case kPixelFormatYUV420P:
        case kPixelFormatYUVJ420P: {
            LImageScanlineIterator luma(image, 0);
            if (!luma.IsValid()) return 2;
            // One memset covers stride times height bytes from the first row, row padding
            // included, so the plane's rows must lie end to end.
            memset(luma.Get(), y, image.GetWidthBytes() * height);
            if (process.IsToStop()) return 1;
            LImageScanlineIteratorU planeU(image, 0);
            if (!planeU.IsValid()) return 2;
            memset(planeU.Get(), u, image.GetWidthBytesPlanarU() * chromaHeight);
            if (process.IsToStop()) return 1;
            LImageScanlineIteratorV planeV(image, 0);
            if (!planeV.IsValid()) return 2;
            memset(planeV.Get(), v, image.GetWidthBytesPlanarV() * chromaHeight);
            if (process.IsToStop()) return 1;
            return 0;
        }
        case kPixelFormatYUYV422: {
            const unsigned char group[4] = {y, u, y, v};
            // For a 1080-row image, 1080 / 100 = 10 is raised to 500, so only every 500th row
            // polls for a stop; a 100000-row image polls every 1000 rows.
            const uint64_t rowsPerCheck = std::max<uint64_t>(height / 100, 500);
            uint64_t rowsDone = 0;
            for (LImageScanlineIterator row(image, 0); row.IsValid(); row.Next()) {
                unsigned char* p = row.Get();
                for (uint64_t i = 0; i < pairs; ++i) memcpy(p + 4 * i, group, 4);
                if (++rowsDone % rowsPerCheck == 0 && process.IsToStop()) return 1;
            }
            return 0;
        }
        case kPixelFormatNV12: {
            LImageScanlineIterator luma(image, 0);
            if (!luma.IsValid()) return 2;
            memset(luma.Get(), y, image.GetWidthBytes() * height);
            for (LImageScanlineIteratorU row(image, 0); row.IsValid(); row.Next()) {
                unsigned char* p = row.Get();
                for (uint64_t i = 0; i < pairs; ++i) {
                    p[2 * i] = u;
                    p[2 * i + 1] = v;
                }
            }
            return 0;
        }
        default:
            return 2;
    }
}
