#pragma once
// The stream load job: decodes the image data at the stream's position with
// the load job of the codec into the image. One template over the memory
// and the file input stream.

#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

template <class Stream>
class LProcessImageLoad {
public:
    LProcessImageLoad(Stream& stream, LImageCodecID codec, LImageBuffer& image)
        : m_stream(stream), m_codec(codec), m_image(image) {}

    // The bits per pixel the format's job reported, after a result of 0.
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageCodecID m_codec;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

// 0 decoded, 1 stopped, 2 failed ("The image could not be loaded." after any
// text of the format's job; ids without a job fail without a text).
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessImageLoad<Stream>& job);
