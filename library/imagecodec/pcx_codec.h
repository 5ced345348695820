#pragma once
// PCX images: read with 1 bit (one plane), 8 bits with a 256-colour palette
// (one plane) or 24 bits (three planes), raw or run-length coded; written as
// run-length coded 24 bits of three planes, version 5.

#include <cstdint>

#include "library/foundation/sized_array.h"
#include "library/image/buffer/image_buffer.h"
#include "library/system/threads/process_interface.h"

struct LCODEC_PCX_Header {
    uint8_t manufacturer = 0;
    uint8_t version = 0;
    uint8_t encoding = 0;
    uint8_t bitsPerPixel = 0;
    uint16_t xmin = 0;
    uint16_t ymin = 0;
    uint16_t xmax = 0;
    uint16_t ymax = 0;
    uint16_t horizontalDpi = 0;
    uint16_t verticalDpi = 0;
    uint8_t planes = 0;
    uint16_t bytesPerLine = 0;
};

// Codes one plane line: runs of up to 63 equal values, each line on its own.
class LPCXRLEEncoder {
public:
    // The capacity is never exceeded by a line of capacity / 2 values.
    void Init(uint64_t capacity);
    void AppendValue(unsigned char value);
    void EncodeRun();
    // Ends the line (a padding 0 after an odd count of values) and writes it.
    template <class Stream>
    LProcessResult WriteRow(Stream& stream);

private:
    void Put(unsigned char byte) {
        m_bytes[m_bytes.GetSize()] = byte;
        m_bytes.SetSize(m_bytes.GetSize() + 1);
    }

    LSizedArray<unsigned char> m_bytes;
    uint64_t m_count = 0;
    uint8_t m_runValue = 0;
    uint8_t m_runLength = 0;
};

template <class Stream>
class LProcessPCXLoad {
public:
    LProcessPCXLoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image) {}
    LProcessResult HeaderLoad(LCODEC_PCX_Header& header);
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

template <class Stream>
class LProcessPCXSave {
public:
    LProcessPCXSave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}
    LProcessResult HeaderSave(const LCODEC_PCX_Header& header);

    const LImageBuffer& m_image;
    Stream& m_stream;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPCXLoad<Stream>& job);
// Images wider than 65534 or taller than 65536 pixels do not fit the header: 2.
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPCXSave<Stream>& job);
