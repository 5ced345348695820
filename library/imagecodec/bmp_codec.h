#pragma once
// Windows bitmaps: the BMP jobs handle the 14-byte file header and hand the
// device-independent bitmap behind it (header, colour table, pixels) to the
// DIB jobs. Loads take 1, 4, 8, 16, 24 and 32 bits, run-length coded 4 and 8
// bits and bit fields; saves write 24 bits, or 32 bits with alpha.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

struct LCODEC_BMP_Header {
    uint16_t type = 0;
    uint32_t fileSize = 0;
    uint32_t offset = 0;
};

struct LCODEC_DIB_Header {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};

// One channel of a bit-field pixel.
class LCODEC_DIB_MaskCode {
public:
    LCODEC_DIB_MaskCode& operator=(uint32_t mask);
    bool Exists() const { return m_mask != 0; }
    // The bits under the mask, packed and scaled to 0..255.
    unsigned char Read(uint32_t value) const;

    int32_t m_lowest = 0;  // 33 for an empty mask
    int32_t m_highest = 0;
    uint32_t m_mask = 0;

private:
    bool m_contiguous = true;
    uint64_t m_maximum = 0;  // 2^bits - 1
};

template <class Stream>
class LProcessBMPLoad {
public:
    LProcessBMPLoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image) {}
    LProcessResult HeaderLoad(LCODEC_BMP_Header& header);
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

template <class Stream>
class LProcessDIBLoad {
public:
    // pixelPosition: where the pixel data starts in the stream; 0 unknown.
    LProcessDIBLoad(Stream& stream, uint64_t pixelPosition, LImageBuffer& image)
        : m_stream(stream), m_pixelPosition(pixelPosition), m_image(image) {}
    LProcessResult HeaderLoad(LCODEC_DIB_Header& header);
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    uint64_t m_pixelPosition;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

template <class Stream>
class LProcessBMPSave {
public:
    LProcessBMPSave(const LImageBuffer& image, const LCODEC_BMP_EncodeSettings& settings, Stream& stream)
        : m_image(image), m_settings(settings), m_stream(stream) {}
    LProcessResult HeaderSave(const LCODEC_BMP_Header& header);

    const LImageBuffer& m_image;
    const LCODEC_BMP_EncodeSettings& m_settings;
    Stream& m_stream;
};

template <class Stream>
class LProcessDIBSave {
public:
    // pixelFormat: 0 (32 bits), 1 or 2 (24 bits); anything else is refused.
    LProcessDIBSave(const LImageBuffer& image, Stream& stream, pixelformat_t pixelFormat)
        : m_image(image), m_stream(stream), m_pixelFormat(pixelFormat) {}
    LProcessResult HeaderSave(const LCODEC_DIB_Header& header);
    int GetColourTableEntries() const { return m_colourTableEntries; }

    const LImageBuffer& m_image;
    Stream& m_stream;
    pixelformat_t m_pixelFormat;
    int m_colourTableEntries = 0;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessBMPLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessDIBLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessBMPSave<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessDIBSave<Stream>& job);
