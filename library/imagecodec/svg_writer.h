#pragma once
// SVG documents that embed the image as a PNG in a data URI; there is no
// reader.

#include "library/foundation/string_long.h"
#include "library/image/buffer/image_buffer.h"
#include "library/system/threads/process_interface.h"

template <class Stream>
class LProcessSVGSave {
public:
    LProcessSVGSave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}

    // The PNG in Base64 without line breaks; 2 when no PNG could be made.
    LProcessResult ImageToBase64(LProcessInterface& process, LStringLongTemplate<char>& base64);
    LProcessResult SaveAsBase64(LProcessInterface& process, const LStringLongTemplate<char>& base64);

    const LImageBuffer& m_image;
    Stream& m_stream;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessSVGSave<Stream>& job);
