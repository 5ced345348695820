#pragma once
// Image file formats: the number of each format, its lookup from a file's
// extension, the vetoer that may refuse a format, and the TIFF options that
// stand beside the encode settings of the other formats.

#include <cstdint>

#include "library/image/format/pixel_colour.h"
#include "library/image/image_encode_settings.h"

// The ids of the formats that have jobs; 2, 5 and 7 are valid but unnamed.
enum : LImageCodecID {
    kLImageCodecBMP = 0,
    kLImageCodecDNG = 1,
    kLImageCodecHEIF = 3,
    kLImageCodecJPEG = 4,
    kLImageCodecPCX = 6,
    kLImageCodecPNG = 8,
    kLImageCodecPNM = 9,
    kLImageCodecPBM = 10,
    kLImageCodecPGM = 11,
    kLImageCodecPPM = 12,
    kLImageCodecPSD = 13,
    kLImageCodecRAS = 14,
    kLImageCodecRAW = 15,
    kLImageCodecCR2 = 16,
    kLImageCodecARW = 27,
    kLImageCodecSVG = 28,
    kLImageCodecTGA = 29,
    kLImageCodecTIFF = 30,
    kLImageCodecWBMP = 31,
};

struct LImageCodecFileExtInfo {
    const char* extension;  // with its dot, lower case
    LImageCodecID codec;
};

// The 40 extensions in lookup order.
extern const LImageCodecFileExtInfo arImageCodecFileExtInfo[40];

class LImageCodec {
public:
    // The id is kept as given, unchecked.
    explicit LImageCodec(LImageCodecID codec) : m_codec(codec) {}
    // From the path's extension; -1 when it is not in the table.
    explicit LImageCodec(const char* path) { InitFromFilePath(path); }

    bool InitFromFilePath(const char* path);
    bool IsValid() const { return m_codec >= 0 && m_codec <= 31; }
    LImageCodecID GetID() const { return IsValid() ? m_codec : kLImageCodecNone; }

private:
    LImageCodecID m_codec = kLImageCodecNone;
};

// Asked by the file jobs before they touch the file: loading asks with the
// codes 2 and 2, saving with 3 and 3. False refuses the format.
class LImageCodecVetoer {
public:
    virtual bool IsCodecAllowed(LImageCodecID codec, int operation, int access) = 0;

protected:
    ~LImageCodecVetoer() = default;
};

// Not a member of LImageEncodeSettings; no job is given one.
class LCODEC_TIFF_EncodeSettings {
public:
    bool IsKeepingAlpha() const { return keepAlpha; }
    LPixelColour GetBackgroundColour() const { return background; }
    bool keepAlpha = true;
    LPixelColour background{255, 255, 255, 255};
};
