/*
 * Declares the save jobs and the writer they reach. A format job's Process builds an
 * LProcessCGImageSave holding the image, format, stream and quality; LCGImageSaveWriteImage then
 * picks the LCGImageRefStreamWriter method for that format. The jobs keep references, so the image
 * and stream must outlive them.
 */
#pragma once
// Saving JPEG, PNG, TIFF and HEIF images through the platform's image I/O.
// The encoded file is made in memory and then written to the stream whole;
// a stream that takes fewer bytes fails the save.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"
#include "platform/imageio/image_io.h"

enum LCGImageSaveFormat : int32_t {
    // Written by the library's own BMP saver rather than the platform encoder.
    kLCGImageSaveBMP = 0,
    kLCGImageSaveHEIF = 1,
    kLCGImageSaveJPEG = 2,
    kLCGImageSaveJPEG2000 = 3,  // no encoder: always false
    kLCGImageSavePNG = 4,
    kLCGImageSaveTIFF = 5,
};

template <class Stream>
class LProcessCGImageSave {
public:
    LProcessCGImageSave(const LImageBuffer& image, LCGImageSaveFormat format, Stream& stream)
        : m_image(image), m_format(format), m_stream(stream) {}
    void SetCompressionQuality0To100(int quality) { m_quality = quality; }
    int GetCompressionQuality0To100() const { return m_quality; }
    LCGImageSaveFormat GetFormat() const { return m_format; }

    const LImageBuffer& m_image;
    LCGImageSaveFormat m_format;
    Stream& m_stream;
    // Set through SetCompressionQuality0To100 before Process runs; PNG and TIFF saves never set
    // it.
    int m_quality = -1;  // none
};

// Encodes a platform image of each format into a stream; the resolution is
// in pixels per metre (0 or less: none), quality 0 to 100 (negative: none).
class LCGImageRefStreamWriter {
public:
    template <class Stream>
    bool SaveImageRefToBMPStream(const platform::imageio::CGImage& image, Stream& stream, int pixelsPerMetre) const;
    template <class Stream>
    bool SaveImageRefToHEIFStream(const platform::imageio::CGImage& image, Stream& stream, int quality,
                                  int pixelsPerMetre) const;
    template <class Stream>
    bool SaveImageRefToJPEGStream(const platform::imageio::CGImage& image, Stream& stream, int quality,
                                  int pixelsPerMetre) const;
    template <class Stream>
    bool SaveImageRefToJPEG2000Stream(const platform::imageio::CGImage& image, Stream& stream, int quality,
                                      int pixelsPerMetre) const;
    template <class Stream>
    bool SaveImageRefToPNGStream(const platform::imageio::CGImage& image, Stream& stream, int pixelsPerMetre) const;
    template <class Stream>
    bool SaveImageRefToTIFFStream(const platform::imageio::CGImage& image, Stream& stream, int pixelsPerMetre) const;
};

// type names the platform's output format, such as kUTTypePNG; quality and pixelsPerMetre follow
// the writer's rules for negative and zero values.
template <class Stream>
bool SaveImageRefToStream(const platform::imageio::CGImage& image, Stream& stream, const char* type, int quality,
                          int pixelsPerMetre);

// False for an invalid or non-RGB image, a failed conversion, an unknown format or a failed write.
template <class Stream>
bool LCGImageSaveWriteImage(const LCGImageRefStreamWriter& writer, LProcessCGImageSave<Stream>& job);

template <class Stream>
class LProcessJPEGSave {
public:
    LProcessJPEGSave(const LImageBuffer& image, const LCODEC_JPEG_EncodeSettings& settings, Stream& stream)
        : m_image(image), m_settings(settings), m_stream(stream) {}
    const LImageBuffer& m_image;
    // Held by value, so the caller's settings may go away once the job is built.
    LCODEC_JPEG_EncodeSettings m_settings;
    Stream& m_stream;
};

template <class Stream>
class LProcessHEIFSave {
public:
    LProcessHEIFSave(const LImageBuffer& image, const LCODEC_HEIF_EncodeSettings& settings, Stream& stream)
        : m_image(image), m_settings(settings), m_stream(stream) {}
    const LImageBuffer& m_image;
    // Held by reference, unlike the JPEG job, so the caller's settings must outlive this job.
    const LCODEC_HEIF_EncodeSettings& m_settings;
    Stream& m_stream;
};

template <class Stream>
class LProcessPNGSave {
public:
    LProcessPNGSave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}
    const LImageBuffer& m_image;
    Stream& m_stream;
};

template <class Stream>
class LProcessTIFFSave {
public:
    LProcessTIFFSave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}
    const LImageBuffer& m_image;
    Stream& m_stream;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessCGImageSave<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessJPEGSave<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessHEIFSave<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNGSave<Stream>& job);
template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTIFFSave<Stream>& job);
