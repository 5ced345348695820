/*
 * Converts between B8G8R8A8 and planar 4:2:0 in integer fixed point with 16 fractional bits,
 * driven by constant matrix and range tables. The two entry points at the end check the platform,
 * formats and validity. They pick BT.709 for images of at least kLYpCbCrHDPixels pixels and BT.601
 * otherwise, and take the range from the planar format. When the sizes differ, the work goes
 * through an intermediate B8G8R8A8 image and LAlphaBlendB8G8R8A8vImage. Both directions fold the
 * range spans into the matrix once per call, so the per-pixel loops only multiply, add and shift.
 */
#include "library/image/convert/yuv_matrix_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "library/image/convert/convert_rgb_to_yuv.h"
#include "library/image/convert/convert_yuv_to_rgb.h"
#include "library/image/process/alpha_blend.h"
#include "library/system/info/os_version.h"

const LYpCbCrPixelRange kLYpCbCrPixelRangeFull = {0, 128, 255, 255, 255, 1, 255, 0};
const LYpCbCrPixelRange kLYpCbCrPixelRangeVideoUnclamped = {16, 128, 235, 240, 255, 0, 255, 1};
// The luma weights sum to 1 and each chroma row sums to 0, so a grey pixel gets no chroma. The
// single 0.5 entry serves both as blue's Cb weight and as red's Cr weight.
const LRGBToYpCbCrMatrix kLRGBToYpCbCrMatrixBT709 = {0.2126f,     0.7152f, 0.0722f,    -0.1145721f,
                                                     -0.3854279f, 0.5f,    -0.4541529f, -0.04584709f};
const LRGBToYpCbCrMatrix kLRGBToYpCbCrMatrixBT601 = {0.299f,      0.587f, 0.114f,      -0.1687359f,
                                                     -0.3312641f, 0.5f,   -0.4186876f, -0.08131241f};
const LYpCbCrToRGBMatrix kLYpCbCrToRGBMatrixBT709 = {1.0f, 1.5748f, -0.4681243f, -0.1873243f, 1.8556f};
const LYpCbCrToRGBMatrix kLYpCbCrToRGBMatrixBT601 = {1.0f, 1.402f, -0.7141363f, -0.3441363f, 1.772f};

namespace {

constexpr int kFractionBits = 16;
constexpr int kHalf = 1 << (kFractionBits - 1);

// Scales by 65536 and rounds: 0.5 becomes 32768, and 1.402 becomes 91881.
int Fixed(double value) { return int(std::lround(value * (1 << kFractionBits))); }

// The span of luma and of chroma in code values: 219 and 224 for video
// range, 255 and 254 for full range (chroma symmetric around its bias).
double LumaSpan(const LYpCbCrPixelRange& range) { return range.YpRangeMax - range.Yp_bias; }
double ChromaSpan(const LYpCbCrPixelRange& range) { return 2.0 * (range.CbCrRangeMax - range.CbCr_bias); }

unsigned char Clamp(int value, int low, int high) { return static_cast<unsigned char>(std::clamp(value, low, high)); }

// Folds the range's spans into the forward matrix, so a 0..255 RGB channel lands directly in code
// values before the bias is added. It keeps a pointer to the range, so the range must outlive it.
struct ForwardCoefficients {
    int yR, yG, yB, uR, uG, uB, vR, vG, vB;
    const LYpCbCrPixelRange* range;

    // For BT.601 at video range, yR, yG and yB come to 16829, 33039 and 6416, which sum to 56284.
    // White 255, 255, 255 then gives (14352420 + 32768) >> 16 = 219 before the bias.
    ForwardCoefficients(const LRGBToYpCbCrMatrix& m, const LYpCbCrPixelRange& r) : range(&r) {
        const double luma = LumaSpan(r) / 255.0;
        const double chroma = ChromaSpan(r) / 255.0;
        yR = Fixed(m.R_Yp * luma);
        yG = Fixed(m.G_Yp * luma);
        yB = Fixed(m.B_Yp * luma);
        uR = Fixed(m.R_Cb * chroma);
        uG = Fixed(m.G_Cb * chroma);
        uB = Fixed(m.B_Cb_R_Cr * chroma);
        vR = Fixed(m.B_Cb_R_Cr * chroma);
        vG = Fixed(m.G_Cr * chroma);
        vB = Fixed(m.B_Cr * chroma);
    }

    // Reads blue, green and red from bytes 0, 1 and 2, ignoring alpha, and clamps the biased
    // result to the range's Y limits.
    unsigned char Y(const unsigned char* bgra) const {
        const int y = (yR * bgra[2] + yG * bgra[1] + yB * bgra[0] + kHalf) >> kFractionBits;
        return Clamp(y + range->Yp_bias, range->YpMin, range->YpMax);
    }
    // Channel sums over 2^shift pixels.
    unsigned char U(int r, int g, int b, int shift) const {
        // Adding kHalf << shift and then shifting by 16 + shift both divides out the 2^shift pixel
        // sum and rounds. For a 2 x 2 block, shift 2 adds 131072 and shifts by 18.
        const int u = (uR * r + uG * g + uB * b + (kHalf << shift)) >> (kFractionBits + shift);
        return Clamp(u + range->CbCr_bias, range->CbCrMin, range->CbCrMax);
    }
    unsigned char V(int r, int g, int b, int shift) const {
        const int v = (vR * r + vG * g + vB * b + (kHalf << shift)) >> (kFractionBits + shift);
        return Clamp(v + range->CbCr_bias, range->CbCrMin, range->CbCrMax);
    }
};

// The inverse in fixed point. A row is done in two passes that the compiler
// can vectorise: the chroma samples spread to one per pixel, then plain
// arithmetic per pixel.
struct InverseCoefficients {
    int y, rV, gU, gV, bU;
    int yBias, cBias;

    InverseCoefficients(const LYpCbCrToRGBMatrix& m, const LYpCbCrPixelRange& r)
        : yBias(r.Yp_bias), cBias(r.CbCr_bias) {
        // This undoes the forward scaling: each code-value step is worth 255 / span in RGB, for
        // example 255 / 219 for video luma.
        const double luma = 255.0 / LumaSpan(r);
        const double chroma = 255.0 / ChromaSpan(r);
        y = Fixed(m.Yp * luma);
        rV = Fixed(m.Cr_R * chroma);
        gU = Fixed(m.Cb_G * chroma);
        gV = Fixed(m.Cr_G * chroma);
        bU = Fixed(m.Cb_B * chroma);
    }
};

inline int ClampByte(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// Machines with AVX2 get a clone of their own: eight pixels a step.
__attribute__((target_clones("avx2", "default"))) void InverseRow(uint32_t* out, const unsigned char* luma,
                                                                    const int16_t* cb, const int16_t* cr, int width,
                                                                    const InverseCoefficients& k) {
    const int y = k.y, yBias = k.yBias, bU = k.bU, gU = k.gU, gV = k.gV, rV = k.rV;
    for (int x = 0; x < width; ++x) {
        // kHalf is added once here and carries into all three channel sums, rounding each one
        // before it is clamped.
        const int yTerm = y * (luma[x] - yBias) + kHalf;
        const uint32_t b = uint32_t(ClampByte((yTerm + bU * cb[x]) >> kFractionBits));
        const uint32_t g = uint32_t(ClampByte((yTerm + gU * cb[x] + gV * cr[x]) >> kFractionBits));
        const uint32_t r = uint32_t(ClampByte((yTerm + rV * cr[x]) >> kFractionBits));
        // Alpha is always 255; red goes to bits 16..23 and blue to the low byte.
        out[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

bool IsPlanar420(pixelformat_t format) { return format == kPixelFormatYUV420P || format == kPixelFormatYUVJ420P; }

const LYpCbCrPixelRange& RangeOf(pixelformat_t format) {
    // YUVJ420P gets the full range; every other format, YUV420P included, gets the unclamped video
    // range.
    return format == kPixelFormatYUVJ420P ? kLYpCbCrPixelRangeFull : kLYpCbCrPixelRangeVideoUnclamped;
}

bool IsHD(const LImageBuffer& image) {
    // The product is taken in 64 bits so that large dimensions cannot overflow int.
    return int64_t(image.GetWidthPixels()) * image.GetHeightPixels() >= kLYpCbCrHDPixels;
}

}  // namespace

// Checks only for null pointers: LConvertB8G8R8A8ToYUV420PvImage makes the image it passes match
// the destination's size. Walks the source in row pairs, writing two luma rows and one chroma row
// per pass.
bool LYpCbCrConvertFromBGRA(LImageBuffer& dst, const LImageBuffer& src, const LRGBToYpCbCrMatrix& matrix,
                            const LYpCbCrPixelRange& range) {
    const ForwardCoefficients k(matrix, range);
    const unsigned char* pixels = src.GetData();
    unsigned char* luma = dst.GetData();
    unsigned char* planeU = dst.GetFirstScanLineU();
    unsigned char* planeV = dst.GetFirstScanLineV();
    if (pixels == nullptr || luma == nullptr || planeU == nullptr || planeV == nullptr) return false;
    const int width = src.GetWidthPixels();
    const int height = src.GetHeightPixels();
    for (int y = 0; y < height; y += 2) {
        // On the last row of an odd height, bottom aliases top: the same luma is written twice to
        // one row, and the sums below take the top row only.
        const bool pair = y + 1 < height;
        const unsigned char* top = pixels + uint64_t(y) * src.GetWidthBytes();
        const unsigned char* bottom = pair ? top + src.GetWidthBytes() : top;
        unsigned char* lumaTop = luma + uint64_t(y) * dst.GetWidthBytes();
        unsigned char* lumaBottom = pair ? lumaTop + dst.GetWidthBytes() : lumaTop;
        unsigned char* u = planeU + uint64_t(y / 2) * dst.GetWidthBytesPlanarU();
        unsigned char* v = planeV + uint64_t(y / 2) * dst.GetWidthBytesPlanarV();
        for (int x = 0; x < width; x += 2) {
            const int columns = x + 1 < width ? 2 : 1;
            int r = 0, g = 0, b = 0;
            for (int c = 0; c < columns; ++c) {
                const unsigned char* p = top + 4 * (x + c);
                const unsigned char* q = bottom + 4 * (x + c);
                lumaTop[x + c] = k.Y(p);
                lumaBottom[x + c] = k.Y(q);
                r += p[2] + (pair ? q[2] : 0);
                g += p[1] + (pair ? q[1] : 0);
                b += p[0] + (pair ? q[0] : 0);
            }
            // shift is the power of two of the pixels summed: a full 2 x 2 block gives 2, a lone
            // last column in a row pair gives 1, and a lone corner pixel gives 0.
            const int shift = (columns == 2 ? 1 : 0) + (pair ? 1 : 0);
            u[x / 2] = k.U(r, g, b, shift);
            v[x / 2] = k.V(r, g, b, shift);
        }
    }
    return true;
}

bool LYpCbCrConvertToBGRA(LImageBuffer& dst, const LImageBuffer& src, const LYpCbCrToRGBMatrix& matrix,
                          const LYpCbCrPixelRange& range) {
    unsigned char* pixels = dst.GetData();
    const unsigned char* luma = src.GetData();
    const unsigned char* planeU = src.GetFirstScanLineU();
    const unsigned char* planeV = src.GetFirstScanLineV();
    if (pixels == nullptr || luma == nullptr || planeU == nullptr || planeV == nullptr) return false;
    const InverseCoefficients k(matrix, range);
    const int width = src.GetWidthPixels();
    const int height = src.GetHeightPixels();
    // Holds one extra entry because each chroma sample fills two slots: a width of 5 has 3
    // samples, which write indexes 0..5.
    std::vector<int16_t> cb(size_t(width) + 1);
    std::vector<int16_t> cr(size_t(width) + 1);
    std::vector<uint32_t> words(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        // Chroma is spread only on even rows, and the odd row after it reuses the same cb and cr.
        if (y % 2 == 0) {
            const unsigned char* u = planeU + uint64_t(y / 2) * src.GetWidthBytesPlanarU();
            const unsigned char* v = planeV + uint64_t(y / 2) * src.GetWidthBytesPlanarV();
            for (int i = 0; i < (width + 1) / 2; ++i) {
                cb[size_t(2 * i)] = cb[size_t(2 * i + 1)] = int16_t(u[i] - k.cBias);
                cr[size_t(2 * i)] = cr[size_t(2 * i + 1)] = int16_t(v[i] - k.cBias);
            }
        }
        // Whole pixels as little-endian words: blue, green, red, alpha in memory.
        InverseRow(words.data(), luma + uint64_t(y) * src.GetWidthBytes(), cb.data(), cr.data(), width, k);
        // Copies exactly 4 x width bytes, so any row padding in the destination is left as it was.
        memcpy(pixels + uint64_t(y) * dst.GetWidthBytes(), words.data(), 4 * size_t(width));
    }
    return true;
}

// Returns false when any check fails (platform, B8G8R8A8 source, even-height planar 4:2:0
// destination, both images valid), which lets LConvertRGBToYUV420P go on to its integer path.
bool LConvertB8G8R8A8ToYUV420PvImage(LImageBuffer& dst, const LImageBuffer& src) {
    if (!IsOSYosemiteOrLater() || src.GetPixelFormat() != kPixelFormatB8G8R8A8) return false;
    if (!IsPlanar420(dst.GetPixelFormat()) || dst.GetHeightPixels() % 2 != 0) return false;
    if (!src.IsValid() || !dst.IsValid()) return false;
    const LImageBuffer* image = &src;
    // A smaller source is centred on opaque black first.
    LImageBuffer backdrop;
    if (!src.GetFormat().IsSameSize(dst.GetFormat())) {
        backdrop.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, dst.GetWidthPixels(), dst.GetHeightPixels()));
        if (!backdrop.IsValid()) return false;
        backdrop.Clear(LPixelColour(0, 0, 0, 255));
        if (!LAlphaBlendB8G8R8A8vImage(backdrop, src)) return false;
        image = &backdrop;
    }
    // The destination's pixel count picks the matrix, so the source size plays no part in that
    // choice.
    const LRGBToYpCbCrMatrix& matrix = IsHD(dst) ? kLRGBToYpCbCrMatrixBT709 : kLRGBToYpCbCrMatrixBT601;
    return LYpCbCrConvertFromBGRA(dst, *image, matrix, RangeOf(dst.GetPixelFormat()));
}

bool LConvertYUV420PToB8G8R8A8vImage(LImageBuffer& dst, const LImageBuffer& src) {
    if (!IsOSYosemiteOrLater() || !IsPlanar420(src.GetPixelFormat())) return false;
    if (dst.GetPixelFormat() != kPixelFormatB8G8R8A8 || !src.IsValid() || !dst.IsValid()) return false;
    const LYpCbCrToRGBMatrix& matrix = IsHD(src) ? kLYpCbCrToRGBMatrixBT709 : kLYpCbCrToRGBMatrixBT601;
    const LYpCbCrPixelRange& range = RangeOf(src.GetPixelFormat());
    if (src.GetFormat().IsSameSize(dst.GetFormat())) return LYpCbCrConvertToBGRA(dst, src, matrix, range);
    // Converted at the source's size, then centred over the larger destination.
    LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, src.GetWidthPixels(), src.GetHeightPixels()), true);
    if (!image.IsValid()) return false;
    // Returns false if either the conversion or the blend fails.
    return LYpCbCrConvertToBGRA(image, src, matrix, range) && LAlphaBlendB8G8R8A8vImage(dst, image);
}
