#pragma once
// The pixel formats of every image of the system and what each one is made
// of. Byte orders are memory orders.

#include <cstdint>

enum pixelformat_t : int32_t {
    kPixelFormatNone = -1,
    kPixelFormatB8G8R8A8 = 0,  // bytes blue, green, red, alpha
    kPixelFormatB8G8R8 = 1,    // bytes blue, green, red
    kPixelFormatB5G6R5 = 2,    // 16-bit word: red 15-11, green 10-5, blue 4-0
    kPixelFormatB5G5R5A1 = 3,  // 16-bit word: alpha 15, red 14-10, green 9-5, blue 4-0
    kPixelFormatB5G5R5X1 = 4,  // as B5G5R5A1, bit 15 not an alpha
    kPixelFormatR8G8B8A8 = 5,  // bytes red, green, blue, alpha
    kPixelFormatR8G8B8 = 6,    // bytes red, green, blue
    kPixelFormatYUYV422 = 7,   // packed 4:2:2, bytes Y0, U, Y1, V per pixel pair
    kPixelFormatYUV420P = 8,   // planar 4:2:0, studio range
    kPixelFormatYUVJ420P = 9,  // planar 4:2:0, full range
    kPixelFormatNV12 = 10,     // Y plane, then one plane of U, V pairs
    kPixelFormat4Bit = 11,     // 4 bits per pixel
    kPixelFormatI8 = 12,       // one 8-bit value per pixel
};

// Any value outside 0..12 gives 0 or false.
int LPixelFormatGetBitsPerPixel(pixelformat_t format);
int LPixelFormatGetBytesPerPixel(pixelformat_t format);  // 0 for the planar formats
int LPixelFormatGetBitsPerColor(pixelformat_t format);   // 5 for all three 16-bit formats
bool LPixelFormatIsRGB(pixelformat_t format);            // 0..6
bool LPixelFormatIsYUV(pixelformat_t format);            // 7..10
bool LPixelFormatIsPlanar(pixelformat_t format);         // 8..10
bool LPixelFormatIsTransparent(pixelformat_t format);    // 0, 3, 5

// n rounded up to a multiple of 4.
inline uint64_t LPixelDoubleWordAlignSize(uint64_t n) { return (n + 3) & ~uint64_t(3); }
