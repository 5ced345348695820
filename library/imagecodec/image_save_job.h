#pragma once
// The stream save job: encodes the image with the save job of the codec at
// the stream's position. One template over the byte-array and the file
// output stream.

#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

template <class Stream>
class LProcessImageSave {
public:
    LProcessImageSave(const LImageBuffer& image, LImageCodecID codec, const LImageEncodeSettings& settings,
                      Stream& stream)
        : m_image(image), m_codec(codec), m_settings(settings), m_stream(stream) {}

    const LImageBuffer& m_image;
    LImageCodecID m_codec;
    const LImageEncodeSettings& m_settings;
    Stream& m_stream;
};

// 0 written, 1 stopped, 2 failed ("The image could not be saved"; ids
// without a job fail without a text).
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessImageSave<Stream>& job);
