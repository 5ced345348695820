#pragma once
// The integer BT.601 colour arithmetic that every YUV conversion shares, in
// fixed point with 10 fractional bits: RGB to Y, U, V in studio range
// (Y 16..235, U and V 16..240) and full range (0..255), YUV back to RGB, and
// the clamping table.

#include <cstdint>

#include "library/image/format/pixel_types.h"

// 2304 bytes: 1024 zeros, 0..255, 1024 times 255; used through its entry
// 1024 (the crop pointer), so any index from -1024 to 1279 reads clamped.
extern unsigned char ff_cropTbl[2304];
// Set once the table is filled.
extern bool gbCropTableInit;

// Fills the table once; later calls change nothing.
void InitCropTable();

// RGB to YUV in studio range. r, g and b hold one channel value 0..255 or the
// sum of that channel over 2^shift pixels (shift 0, 1 or 2); results are bytes.
class LConvertRGBToYUV420PBT601 {
public:
    static unsigned char RGBToY(int r, int g, int b) { return Low8((263 * r + 516 * g + 100 * b + 16896) >> 10); }
    static unsigned char RGBToU(int r, int g, int b, int shift) {
        return Low8(((-152 * r - 298 * g + 450 * b + (512 << shift) - 1) >> (10 + shift)) + 128);
    }
    static unsigned char RGBToV(int r, int g, int b, int shift) {
        return Low8(((450 * r - 377 * g - 73 * b + (512 << shift) - 1) >> (10 + shift)) + 128);
    }

private:
    static unsigned char Low8(int v) { return static_cast<unsigned char>(v); }
};

// RGB to YUV in full range.
class LConvertRGBToYUVJ420PBT601 {
public:
    static unsigned char RGBToY(int r, int g, int b) { return Low8((306 * r + 601 * g + 117 * b + 512) >> 10); }
    static unsigned char RGBToU(int r, int g, int b, int shift) {
        return Low8(((-173 * r - 339 * g + 512 * b + (512 << shift) - 1) >> (10 + shift)) + 128);
    }
    static unsigned char RGBToV(int r, int g, int b, int shift) {
        return Low8(((512 * r - 429 * g - 83 * b + (512 << shift) - 1) >> (10 + shift)) + 128);
    }

private:
    static unsigned char Low8(int v) { return static_cast<unsigned char>(v); }
};

// YUV to RGB: YUVToRGB1 once per chroma sample, YUVToRGB2 for each luma
// sample that shares it. Sums shift arithmetically, so negative ones land in
// the zero part of the table.
class LConvertYUVBaseBT601CCIR {
public:
    static const unsigned char* GetCropTable();
    static void YUVToRGB1(int u, int v, int& rAdd, int& gAdd, int& bAdd, int& cb, int& cr) {
        cb = u - 128;
        cr = v - 128;
        rAdd = 1634 * cr + 512;
        gAdd = 512 - 401 * cb - 832 * cr;
        bAdd = 2066 * cb + 512;
    }
    static void YUVToRGB2(int rAdd, int gAdd, int bAdd, int y, const unsigned char* crop, LPFB8G8R8& pixel,
                          int& yTerm) {
        yTerm = (y - 16) * 1192;
        pixel.SetBGR(crop[(yTerm + bAdd) >> 10], crop[(yTerm + gAdd) >> 10], crop[(yTerm + rAdd) >> 10]);
    }
};

class LConvertYUVBaseBT601 {
public:
    static const unsigned char* GetCropTable();
    static void YUVToRGB1(int u, int v, int& rAdd, int& gAdd, int& bAdd, int& cb, int& cr) {
        cb = u - 128;
        cr = v - 128;
        rAdd = 1436 * cr + 512;
        gAdd = 512 - 352 * cb - 731 * cr;
        bAdd = 1815 * cb + 512;
    }
    static void YUVToRGB2(int rAdd, int gAdd, int bAdd, int y, const unsigned char* crop, LPFB8G8R8& pixel,
                          int& yTerm) {
        yTerm = y * 1024;
        pixel.SetBGR(crop[(yTerm + bAdd) >> 10], crop[(yTerm + gAdd) >> 10], crop[(yTerm + rAdd) >> 10]);
    }
};
