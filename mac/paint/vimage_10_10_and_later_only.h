#pragma once
// The four YpCbCr 4:2:0 conversion entries of the platform's vImage, found
// at run time: looked up by name in the program's symbols first, and
// otherwise our own conversions (library/image/convert), so the table is
// always complete. Any thread; the table is written once with the same
// values by whichever thread fills it.

#include <cstddef>
#include <cstdint>

using vImage_Error = long;
using vImage_Flags = uint32_t;
inline constexpr vImage_Error kvImageNoError = 0;
inline constexpr vImage_Error kvImageInvalidParameter = -21773;

struct vImage_Buffer {
    void* data;
    size_t height;
    size_t width;
    size_t rowBytes;
};

struct vImage_YpCbCrPixelRange {
    int32_t Yp_bias, CbCr_bias, YpRangeMax, CbCrRangeMax, YpMax, YpMin, CbCrMax, CbCrMin;
};
struct vImage_YpCbCrToARGBMatrix {
    float Yp, Cr_R, Cr_G, Cb_G, Cb_B;
};
struct vImage_ARGBToYpCbCrMatrix {
    float R_Yp, G_Yp, B_Yp, R_Cb, G_Cb, B_Cb_R_Cr, G_Cr, B_Cr;
};
// The generated conversions: opaque records that hold what was asked for.
struct vImage_YpCbCrToARGB {
    alignas(16) unsigned char opaque[128];
};
struct vImage_ARGBToYpCbCr {
    alignas(16) unsigned char opaque[128];
};
using vImageYpCbCrType = int;
using vImageARGBType = int;
inline constexpr vImageYpCbCrType kvImage420Yp8_Cb8_Cr8 = 3;
inline constexpr vImageARGBType kvImageARGB8888 = 0;

class LvImage_10_10_AndLaterOnly {
public:
    using ToARGB_t = vImage_Error(const vImage_Buffer*, const vImage_Buffer*, const vImage_Buffer*,
                                  const vImage_Buffer*, const vImage_YpCbCrToARGB*, const uint8_t[4], uint8_t,
                                  vImage_Flags);
    using ToARGBGenerate_t = vImage_Error(const vImage_YpCbCrToARGBMatrix*, const vImage_YpCbCrPixelRange*,
                                          vImage_YpCbCrToARGB*, vImageYpCbCrType, vImageARGBType, vImage_Flags);
    using FromARGB_t = vImage_Error(const vImage_Buffer*, const vImage_Buffer*, const vImage_Buffer*,
                                    const vImage_Buffer*, const vImage_ARGBToYpCbCr*, const uint8_t[4], vImage_Flags);
    using FromARGBGenerate_t = vImage_Error(const vImage_ARGBToYpCbCrMatrix*, const vImage_YpCbCrPixelRange*,
                                            vImage_ARGBToYpCbCr*, vImageARGBType, vImageYpCbCrType, vImage_Flags);

    static void LoadFunctionsIfNotAlready();
    static bool IsLoaded();

    // Each loads the table when needed; kvImageInvalidParameter when an entry
    // is missing or an argument is unusable. The permute map picks, for each
    // output byte, which of A, R, G, B it holds (0..3); null is A, R, G, B.
    static vImage_Error vImageConvert_420Yp8_Cb8_Cr8ToARGB8888(const vImage_Buffer* yp, const vImage_Buffer* cb,
                                                               const vImage_Buffer* cr, const vImage_Buffer* dest,
                                                               const vImage_YpCbCrToARGB* info,
                                                               const uint8_t permuteMap[4], uint8_t alpha,
                                                               vImage_Flags flags);
    static vImage_Error vImageConvert_YpCbCrToARGB_GenerateConversion(const vImage_YpCbCrToARGBMatrix* matrix,
                                                                      const vImage_YpCbCrPixelRange* range,
                                                                      vImage_YpCbCrToARGB* info,
                                                                      vImageYpCbCrType inType,
                                                                      vImageARGBType outType, vImage_Flags flags);
    static vImage_Error vImageConvert_ARGB8888To420Yp8_Cb8_Cr8(const vImage_Buffer* src, const vImage_Buffer* yp,
                                                               const vImage_Buffer* cb, const vImage_Buffer* cr,
                                                               const vImage_ARGBToYpCbCr* info,
                                                               const uint8_t permuteMap[4], vImage_Flags flags);
    static vImage_Error vImageConvert_ARGBToYpCbCr_GenerateConversion(const vImage_ARGBToYpCbCrMatrix* matrix,
                                                                      const vImage_YpCbCrPixelRange* range,
                                                                      vImage_ARGBToYpCbCr* info,
                                                                      vImageARGBType inType,
                                                                      vImageYpCbCrType outType, vImage_Flags flags);
};

// vImage_Buffer_Free: the buffer's data, when there is a buffer and data.
void vImageBuffer_Free(vImage_Buffer* buffer);
