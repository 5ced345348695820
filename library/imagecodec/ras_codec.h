#pragma once
// Sun raster images: read with depth 1, 8 (grey or a colour map), 24 and 32,
// raw or byte run-length coded; written uncompressed at depth 24.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/system/threads/process_interface.h"

struct LCODEC_RAS_Header {
    uint32_t magic = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t length = 0;
    uint32_t type = 0;
    uint32_t mapType = 0;
    uint32_t mapLength = 0;
};

template <class Stream>
class LProcessRASLoad {
public:
    LProcessRASLoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image) {}

    LProcessResult HeaderLoad(LCODEC_RAS_Header& header);
    bool ReadScanLineData(uint32_t type, unsigned char* buffer, uint64_t length);
    bool ReadLineRLEData(unsigned char* buffer, uint64_t length);
    // False for an index with no entry in the map.
    static bool Map2RGB(const unsigned char* map, uint64_t entries, uint32_t index, unsigned char* pixel);
    static void ConvertMono2RGB(const unsigned char* bits, unsigned char* pixels, uint64_t count);
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
    uint64_t m_owed = 0;  // run bytes still due to the next line
    uint8_t m_owedValue = 0;
};

template <class Stream>
class LProcessRASSave {
public:
    LProcessRASSave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}
    LProcessResult HeaderSave(const LCODEC_RAS_Header& header);

    const LImageBuffer& m_image;
    Stream& m_stream;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessRASLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessRASSave<Stream>& job);
