#pragma once
// The encoder options of the image file formats that have any, each record
// built with its defaults; the image savers read them.

#include <cstdint>

#include "library/image/format/pixel_colour.h"

// An image file format: 0..31 are valid, -1 is none.
using LImageCodecID = int32_t;
constexpr LImageCodecID kLImageCodecNone = -1;

class LCODEC_JPEG_EncodeSettings {
public:
    int32_t GetQuality() const { return quality; }  // 0..100
    int32_t quality = 100;
};

class LCODEC_BMP_EncodeSettings {
public:
    // 0 16-bit colour precision, 1 24-bit, 2 32-bit with alpha.
    int32_t GetPixelFormat() const { return pixelCode; }
    LPixelColour GetBackgroundColour() const { return background; }
    int32_t pixelCode = 2;
    LPixelColour background{255, 255, 255, 255};
};

class LCODEC_PNG_EncodeSettings {
public:
    bool IsKeepingAlpha() const { return keepAlpha; }
    LPixelColour GetBackgroundColour() const { return background; }
    int32_t reserved = 0;
    bool keepAlpha = true;
    LPixelColour background{255, 255, 255, 255};
    bool reservedFlag = true;
};

class LCODEC_PNM_EncodeSettings {
public:
    int32_t GetPNMType() const { return type; }
    int32_t GetBinaryThreshold() const { return binaryThreshold; }
    int32_t type = 5;
    int32_t binaryThreshold = 32;
};

class LCODEC_HEIF_EncodeSettings {
public:
    int32_t GetCompressionMode() const { return compressionMode; }
    int32_t GetQuality() const { return quality; }
    int32_t compressionMode = 0;
    int32_t quality = 90;
};

class LImageEncodeSettings {
public:
    LCODEC_JPEG_EncodeSettings jpeg;
    LCODEC_BMP_EncodeSettings bmp;
    LCODEC_PNG_EncodeSettings png;
    LCODEC_PNM_EncodeSettings pnm;
    LCODEC_HEIF_EncodeSettings heif;
};
