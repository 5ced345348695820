/*
 * Checks the fixed-point BT.601 arithmetic that converts between RGB and YUV, in studio range
 * (luma 16..235, chroma 16..240) and in full range (0..255). The forward cases call RGBToY, RGBToU
 * and RGBToV directly; the chroma functions take a sum of samples plus a shift that gives the
 * block size. The reverse cases run YUVToRGB1 and then YUVToRGB2, which clamps every channel
 * through a crop table that both converter bases share.
 */
#include "library/image/convert/yuv_arithmetic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

// Checks one colour as a single pixel: shift 0 means the RGB values are one sample, not a sum. The
// trace tags each failure with its colour, so a failing row of the table can be found.
template <class Conv>
void ExpectYuv(const Rgb& c, int y, int u, int v) {
    SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    EXPECT_EQ(Conv::RGBToY(c.r, c.g, c.b), y);
    EXPECT_EQ(Conv::RGBToU(c.r, c.g, c.b, 0), u);
    EXPECT_EQ(Conv::RGBToV(c.r, c.g, c.b, 0), v);
}

// Runs the two-step reverse conversion. YUVToRGB1 turns U and V into per-channel additions plus
// the cb and cr terms. YUVToRGB2 adds the luma, clamps through the crop table and writes the
// pixel. yTerm is received but not checked.
template <class Base>
Rgb ToRgb(int y, int u, int v) {
    int rAdd, gAdd, bAdd, cb, cr, yTerm;
    Base::YUVToRGB1(u, v, rAdd, gAdd, bAdd, cb, cr);
    LPFB8G8R8 pixel;
    Base::YUVToRGB2(rAdd, gAdd, bAdd, y, Base::GetCropTable(), pixel, yTerm);
    return {pixel.GetR(), pixel.GetG(), pixel.GetB()};
}

void ExpectRgb(const Rgb& got, const Rgb& want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
}

TEST(YuvArithmetic, KnownColoursInStudioRange) {
    ExpectYuv<LConvertRGBToYUV420PBT601>({0, 0, 0}, 16, 128, 128);
    ExpectYuv<LConvertRGBToYUV420PBT601>({255, 255, 255}, 235, 128, 128);
    ExpectYuv<LConvertRGBToYUV420PBT601>({255, 0, 0}, 81, 90, 240);
    ExpectYuv<LConvertRGBToYUV420PBT601>({255, 0, 255}, 106, 202, 222);
}

TEST(YuvArithmetic, KnownColoursInFullRange) {
    ExpectYuv<LConvertRGBToYUVJ420PBT601>({0, 0, 0}, 0, 128, 128);
    ExpectYuv<LConvertRGBToYUVJ420PBT601>({255, 255, 255}, 255, 128, 128);
    ExpectYuv<LConvertRGBToYUVJ420PBT601>({255, 0, 0}, 76, 85, 255);
}

TEST(YuvArithmetic, GreyHasNeutralChromaForEveryBlockSize) {
    for (int grey = 0; grey <= 255; ++grey) {
        for (int shift = 0; shift <= 2; ++shift) {
            // A grey block of 1, 2 or 4 equal samples sums to grey << shift; for example, grey 200
            // at shift 2 gives 800. Every grey level at every block size must still give chroma of
            // exactly 128.
            const int sum = grey << shift;
            EXPECT_EQ(LConvertRGBToYUV420PBT601::RGBToU(sum, sum, sum, shift), 128) << grey;
            EXPECT_EQ(LConvertRGBToYUV420PBT601::RGBToV(sum, sum, sum, shift), 128) << grey;
            EXPECT_EQ(LConvertRGBToYUVJ420PBT601::RGBToU(sum, sum, sum, shift), 128) << grey;
            EXPECT_EQ(LConvertRGBToYUVJ420PBT601::RGBToV(sum, sum, sum, shift), 128) << grey;
        }
    }
}

TEST(YuvArithmetic, EveryRgbColourStaysInsideItsRange) {
    // Steps of 15 reach both 0 and 255 (17 × 15), so the corners of the colour cube are covered.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                const int y = LConvertRGBToYUV420PBT601::RGBToY(r, g, b);
                // U is fed four-sample sums with shift 2 and V two-sample sums with shift 1, so
                // averaged blocks are range-checked as well as single pixels.
                const int u = LConvertRGBToYUV420PBT601::RGBToU(4 * r, 4 * g, 4 * b, 2);
                const int v = LConvertRGBToYUV420PBT601::RGBToV(2 * r, 2 * g, 2 * b, 1);
                EXPECT_TRUE(y >= 16 && y <= 235 && u >= 16 && u <= 240 && v >= 16 && v <= 240)
                    << r << "," << g << "," << b;
            }
        }
    }
}

TEST(YuvArithmetic, BackToRgbClampsThroughTheTable) {
    // The studio-range limits 16 and 235 map to 0 and 255.
    ExpectRgb(ToRgb<LConvertYUVBaseBT601CCIR>(16, 128, 128), {0, 0, 0});
    ExpectRgb(ToRgb<LConvertYUVBaseBT601CCIR>(235, 128, 128), {255, 255, 255});
    // Luma outside 16..235 lands outside 0..255 before the crop table and comes back clamped.
    ExpectRgb(ToRgb<LConvertYUVBaseBT601CCIR>(0, 128, 128), {0, 0, 0});
    ExpectRgb(ToRgb<LConvertYUVBaseBT601CCIR>(255, 128, 128), {255, 255, 255});
    // Pure red, whose forward values appear above, comes back with 254 rather than 255 after the
    // round trip.
    ExpectRgb(ToRgb<LConvertYUVBaseBT601CCIR>(81, 90, 240), {254, 0, 0});
    // The full-range base maps luma 0 and 255 straight through.
    ExpectRgb(ToRgb<LConvertYUVBaseBT601>(0, 128, 128), {0, 0, 0});
    ExpectRgb(ToRgb<LConvertYUVBaseBT601>(255, 128, 128), {255, 255, 255});
    // Chroma that drives every channel out of range still lands in 0..255.
    ExpectRgb(ToRgb<LConvertYUVBaseBT601CCIR>(255, 255, 255), {255, 125, 255});
    ExpectRgb(ToRgb<LConvertYUVBaseBT601CCIR>(0, 0, 0), {0, 136, 0});
}

TEST(YuvArithmetic, OneCropTableFilledOnce) {
    // Both bases must hand out the same table pointer, and the table must be marked initialised
    // once GetCropTable has returned.
    const unsigned char* crop = LConvertYUVBaseBT601CCIR::GetCropTable();
    EXPECT_EQ(crop, LConvertYUVBaseBT601::GetCropTable());
    EXPECT_TRUE(gbCropTableInit);
    // Calling InitCropTable again must leave the table as it was. The loop then reads indexes
    // -1024 through 1279, so the returned pointer must have that whole span around it.
    InitCropTable();
    for (int i = -1024; i < 1280; ++i) {
        const int want = i < 0 ? 0 : (i > 255 ? 255 : i);
        ASSERT_EQ(crop[i], want) << i;
    }
}

}  // namespace
