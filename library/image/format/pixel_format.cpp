/*
 * Answers questions about a pixel format: sizes come from a table indexed by the enum value,
 * families from ranges of enum values, so both rely on the enumerators keeping their order 0 to
 * 12.
 */
#include "library/image/format/pixel_format.h"

namespace {

struct FormatInfo {
    int bitsPerPixel;
    int bytesPerPixel;
    int bitsPerColor;
};

// Row n describes format n; planar rows have 0 bytes per pixel, their pixels being spread over
// planes.
constexpr FormatInfo kFormats[] = {
    {32, 4, 8}, {24, 3, 8}, {16, 2, 5}, {16, 2, 5}, {16, 2, 5}, {32, 4, 8}, {24, 3, 8},
    {16, 2, 8}, {12, 0, 8}, {12, 0, 8}, {12, 0, 8}, {4, 1, 0},  {8, 1, 0},
};

// None (-1) and values past I8 fail, keeping the index inside the table.
bool IsKnown(pixelformat_t format) { return format >= 0 && format <= kPixelFormatI8; }

}  // namespace

int LPixelFormatGetBitsPerPixel(pixelformat_t format) { return IsKnown(format) ? kFormats[format].bitsPerPixel : 0; }

int LPixelFormatGetBytesPerPixel(pixelformat_t format) { return IsKnown(format) ? kFormats[format].bytesPerPixel : 0; }

int LPixelFormatGetBitsPerColor(pixelformat_t format) { return IsKnown(format) ? kFormats[format].bitsPerColor : 0; }

bool LPixelFormatIsRGB(pixelformat_t format) { return format >= kPixelFormatB8G8R8A8 && format <= kPixelFormatR8G8B8; }

bool LPixelFormatIsYUV(pixelformat_t format) { return format >= kPixelFormatYUYV422 && format <= kPixelFormatNV12; }

bool LPixelFormatIsPlanar(pixelformat_t format) { return format >= kPixelFormatYUV420P && format <= kPixelFormatNV12; }

bool LPixelFormatIsTransparent(pixelformat_t format) {
    return format == kPixelFormatB8G8R8A8 || format == kPixelFormatB5G5R5A1 || format == kPixelFormatR8G8B8A8;
}
