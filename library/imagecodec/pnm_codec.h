#pragma once
// Portable anymaps: the six variants P1 to P6 (bitmap, greymap, pixmap, each
// as text or binary) are read into B8G8R8 images, samples of up to 16 bits
// scaled by their maximum; the writer writes the variant the settings name,
// with 8-bit samples.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/imagecodec/codec_byte_reader.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

// P1 to P6 as 0 to 5.
using LPNM_FileType = int32_t;

template <class Stream>
class LProcessPNMLoad {
public:
    LProcessPNMLoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image), m_in(stream) {}

    bool ReadFileType(LPNM_FileType& type);
    // False only when the stream ends inside a comment.
    bool SkipWhitespaceOrComment();
    // False without a digit, and for a number past 32 bits.
    bool ReadNumberASCII(int& number);
    bool SkipSingleWhitespace();

    LProcessResult ReadPixelsPBMASCII(LProcessInterface& process, LImageBuffer& image);
    LProcessResult ReadPixelsPGMASCII(LProcessInterface& process, LImageBuffer& image, int maxval);
    LProcessResult ReadPixelsPPMASCII(LProcessInterface& process, LImageBuffer& image, int maxval);
    LProcessResult ReadPixelsPBMRaw(LProcessInterface& process, LImageBuffer& image);
    LProcessResult ReadPixelsPGMRaw8bpp(LProcessInterface& process, LImageBuffer& image, int maxval);
    LProcessResult ReadPixelsPGMRaw16bpp(LProcessInterface& process, LImageBuffer& image, int maxval);
    LProcessResult ReadPixelsPPMRaw24bpp(LProcessInterface& process, LImageBuffer& image, int maxval);
    LProcessResult ReadPixelsPPMRaw48bpp(LProcessInterface& process, LImageBuffer& image, int maxval);

    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
    // Every byte is read through it; the stream gets back what it read ahead.
    LCodecByteReader<Stream> m_in;

    LProcessResult Load(LProcessInterface& process);

private:
    template <class Sample>
    LProcessResult ReadText(LProcessInterface& process, LImageBuffer& image, int samples, Sample sample);
    LProcessResult ReadBinary(LProcessInterface& process, LImageBuffer& image, int maxval, int samples, int bytes);
};

template <class Stream>
class LProcessPNMSave {
public:
    LProcessPNMSave(const LImageBuffer& image, const LCODEC_PNM_EncodeSettings& settings, Stream& stream)
        : m_image(image), m_settings(settings), m_stream(stream) {}

    const LImageBuffer& m_image;
    const LCODEC_PNM_EncodeSettings& m_settings;
    Stream& m_stream;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNMLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNMSave<Stream>& job);
