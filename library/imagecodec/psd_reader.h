#pragma once
// The composite image of PSD files: 8 or 16 bits a channel, grey, indexed,
// RGB and CMYK, raw or PackBits, into B8G8R8 or (with an alpha channel)
// B8G8R8A8. Layers, masks and resources are skipped unread.

#include <cstdint>
#include <cstring>

#include "library/image/buffer/image_buffer.h"
#include "library/image/format/palette.h"
#include "library/image/format/pixel_types.h"
#include "library/imagecodec/codec_byte_reader.h"
#include "library/system/threads/process_interface.h"

struct LCODEC_PSD_Header {
    unsigned char signature[4] = {};
    uint16_t version = 0;
    unsigned char reserved[6] = {};
    uint16_t channels = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t depth = 0;
    uint32_t colourMode = 0;
};

// The bytes of the image data: literal or repeated PackBits runs, or raw
// bytes when the run counter starts at the raw size.
template <class Stream>
class LPSDDecoder {
public:
    LPSDDecoder(LCodecByteReader<Stream>& stream, bool sixteenBit) : m_stream(stream), m_sixteenBit(sixteenBit) {}

    bool Get(unsigned char& value) {
        if (m_run > 0) {
            --m_run;
            return m_stream.Byte(value);
        }
        if (m_run < 0) {
            ++m_run;
            value = m_repeat;
            return true;
        }
        return Packet(value);
    }
    // One 8-bit sample: the high byte of a 16-bit one.
    bool GetComponent(unsigned char& value) {
        if (!Get(value)) return false;
        unsigned char low;
        return !m_sixteenBit || Get(low);
    }

    // n decoded bytes at once, as n calls of Get would give them.
    bool Read(unsigned char* out, size_t n) {
        while (n > 0) {
            if (m_run > 0) {
                const size_t take = n < uint64_t(m_run) ? n : size_t(m_run);
                if (m_stream.Read(out, take) != take) return false;
                m_run -= int64_t(take);
                out += take;
                n -= take;
            } else if (m_run < 0) {
                const size_t take = n < uint64_t(-m_run) ? n : size_t(-m_run);
                memset(out, m_repeat, take);
                m_run += int64_t(take);
                out += take;
                n -= take;
            } else {
                if (!Packet(*out)) return false;
                ++out;
                --n;
            }
        }
        return true;
    }

    int64_t m_run = 0;  // > 0 literal bytes due, < 0 repeats due

private:
    bool Packet(unsigned char& value);

    LCodecByteReader<Stream>& m_stream;
    bool m_sixteenBit;
    unsigned char m_repeat = 0;
};

template <class Stream>
class LProcessPSDLoad {
public:
    LProcessPSDLoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image) {}

    LProcessResult HeaderLoad(LCODEC_PSD_Header& header);
    LProcessResult ReadPalette(LPalette<LPFB8G8R8>& palette);
    // Section lengths of 2^31 and more are skipped as they stand.
    void SkipDataSection();
    static int GetPixelFormat(int mode, int depth, int channels);
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPSDLoad<Stream>& job);
