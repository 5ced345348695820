#pragma once
// Truevision TGA images: read colour-mapped, true-colour and grey, raw or
// run-length coded, from any of the four origins; written in the smallest of
// the three kinds, run-length coded when that is smaller.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/image/buffer/image_buffer.h"
#include "library/image/format/pixel_colour.h"
#include "library/imagecodec/codec_byte_reader.h"
#include "library/system/threads/process_interface.h"

struct LCODEC_TGA_Header {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapFirst = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 0;
    uint8_t descriptor = 0;
};

template <class Stream>
class LProcessTGALoad {
public:
    LProcessTGALoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image), m_in(stream) {}

    LProcessResult HeaderLoad(LCODEC_TGA_Header& header);
    // Kinds: 1 palette index, 2 grey, 3 grey and alpha, 4 16-bit 1-5-5-5,
    // 5 three bytes, 6 four bytes.
    LProcessResult ReadPixel(int kind, const unsigned int* palette, int count, unsigned int& colour);
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
    LCodecByteReader<Stream> m_in;

    LProcessResult Load(LProcessInterface& process);
};

template <class Stream>
class LProcessTGASave {
public:
    enum ImageType { kColourMapped = 1, kTrueColour = 2, kGrey = 3 };

    LProcessTGASave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}

    // The count of distinct colours, sorted, or 2^32 - 1 beyond 256.
    static uint32_t GetPalette(const LImageBuffer& image, std::vector<unsigned int>& palette, bool& alpha, bool& gray);
    LProcessResult GetImageDataRunLengthEncoded(LProcessInterface& process, ImageType type, bool alpha,
                                                std::vector<unsigned char>& data, size_t limit, size_t& size);
    LProcessResult GetImageDataUncompressed(LProcessInterface& process, ImageType type, bool alpha,
                                            std::vector<unsigned char>& data, size_t& size);
    // The pixels of the next packet, and whether it is a run.
    static int GetPixelsInPacket(bool& run, const LPixelColour* pixels, int count);
    LProcessResult HeaderSave(const LCODEC_TGA_Header& header);
    LProcessResult WritePalette(const std::vector<unsigned int>& palette, size_t count, bool alpha);

    const LImageBuffer& m_image;
    Stream& m_stream;

    // Sorted palette index of a colour, by a small open hash.
    struct IndexTable {
        uint32_t keys[1024];
        int16_t values[1024];
        IndexTable();
        int Find(uint32_t colour) const;
        bool Insert(uint32_t colour, int index);
    };
    size_t PutValue(unsigned char* out, LPixelColour colour, ImageType type, bool alpha) const;
    void Row(int y, std::vector<LPixelColour>& colours) const;

    IndexTable m_index;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTGALoad<Stream>& job);
// Images wider or taller than 65535 pixels do not fit the header: 2.
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTGASave<Stream>& job);
