#pragma once
// Loading JPEG, PNG, TIFF, HEIF and camera raw images through the platform's
// image I/O: the first image of the data becomes a B8G8R8A8 image, with the
// file's resolution in pixels per metre. A camera raw image loaded on the
// main thread is decoded on a worker thread while the main thread waits.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

// How the caller names the kind of pixels; decoding does not depend on it.
using LGDIPlusImagePixelDensity = int32_t;

// The provider's read: up to count bytes at position, the stream staying
// where it was; 0 beyond the end.
template <class Stream>
size_t GetBytesAtOffsetCallback(void* stream, void* buffer, uint64_t position, size_t count);

template <class Stream>
class LProcessCGImageLoad {
public:
    LProcessCGImageLoad(Stream& stream, LGDIPlusImagePixelDensity density, LImageBuffer& image, LImageCodecID codec)
        : m_stream(stream), m_density(density), m_codec(codec), m_image(image) {}
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    Stream& m_stream;
    LGDIPlusImagePixelDensity m_density;
    LImageCodecID m_codec;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

// The format jobs: each sets its status and runs the decoding.
template <class Stream>
class LProcessJPEGLoad {
public:
    LProcessJPEGLoad(Stream& stream, LImageBuffer& image) : m_load(stream, 1, image, 4) {}
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    int m_bitsPerPixel = 0;
    LProcessCGImageLoad<Stream> m_load;
};

template <class Stream>
class LProcessPNGLoad {
public:
    LProcessPNGLoad(Stream& stream, LImageBuffer& image) : m_load(stream, 2, image, 8) {}
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    int m_bitsPerPixel = 0;
    LProcessCGImageLoad<Stream> m_load;
};

template <class Stream>
class LProcessTIFFLoad {
public:
    LProcessTIFFLoad(Stream& stream, LImageBuffer& image) : m_load(stream, 1, image, -1) {}
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    int m_bitsPerPixel = 0;
    LProcessCGImageLoad<Stream> m_load;
};

template <class Stream>
class LProcessHEIFLoad {
public:
    LProcessHEIFLoad(Stream& stream, LImageBuffer& image) : m_stream(stream), m_image(image) {}
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

template <class Stream>
class LProcessCamRAWLoad {
public:
    LProcessCamRAWLoad(Stream& stream, LImageBuffer& image, LImageCodecID codec)
        : m_stream(stream), m_image(image), m_load(stream, 0, image, codec) {}
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    Stream& m_stream;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
    LProcessCGImageLoad<Stream> m_load;
};

// Runs a job on a worker thread while the calling (main) thread waits through
// its interface; the worker's reports reach that interface on the main
// thread, and none arrive once the wait was stopped or the call returned.
template <class Job>
class LProcessThreadData {
public:
    explicit LProcessThreadData(Job& job) : m_job(job) {}
    Job& m_job;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessCGImageLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessJPEGLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNGLoad<Stream>& job);
// Any failure, a stop too, gives 2.
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTIFFLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessHEIFLoad<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessCamRAWLoad<Stream>& job);
template <class Job>
LProcessResult Process(LProcessInterface& process, LProcessThreadData<Job>& data);
