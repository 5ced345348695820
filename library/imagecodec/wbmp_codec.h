#pragma once
// Wireless bitmaps of type 0 (one bit a pixel, 1 white): read into B8G8R8
// black and white, written with a randomised dither.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/system/threads/process_interface.h"

template <class Stream>
class LProcessWBMPLoad {
public:
    LProcessWBMPLoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image) {}
    // Seven bits a byte, most significant first; bits past 32 are lost.
    LProcessResult ReadMultiByteInteger(unsigned int& value);
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

template <class Stream>
class LProcessWBMPSave {
public:
    LProcessWBMPSave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}
    // At most four bytes: bits 28 to 31 are not written.
    LProcessResult WriteMultiByteInteger(unsigned int value);

    const LImageBuffer& m_image;
    Stream& m_stream;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessWBMPLoad<Stream>& job);
// Sizes of 2^28 or more do not fit the written integers: 2.
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessWBMPSave<Stream>& job);
