/*
 * Encodes an LImageBuffer to a stream through the platform's image I/O. Each format job sets a
 * status and any quality, then builds an LProcessCGImageSave; LCGImageSaveWriteImage wraps the
 * pixels in an ImageRef, converting them to B8G8R8A8 when needed, and dispatches on the format to
 * an LCGImageRefStreamWriter method. BMP goes through the library's own BMP saver; the other
 * formats are encoded into memory by SaveImageRefToStream and written in one call. Results are
 * only 0 or 2: no stop request is checked.
 */
#include "library/imagecodec/cg_image_save.h"

#include <vector>

#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/imagecodec/bmp_codec.h"

using platform::imageio::CGImage;

namespace {

// The buffer's pixels as a platform image: a B8G8R8A8 buffer is read where
// it lies, any other RGB buffer through a B8G8R8A8 copy.
class ImageRef {
public:
    // An invalid or non-RGB buffer, or a failed copy, leaves m_image.data null, which makes
    // IsValid false. A GPU-stored buffer is copied even when already B8G8R8A8.
    ImageRef(const LImageBuffer& buffer, bool ignoreAlpha) {
        if (!buffer.IsValid() || !LPixelFormatIsRGB(buffer.GetPixelFormat())) return;
        const LImageBuffer* source = &buffer;
        if (buffer.GetPixelFormat() != kPixelFormatB8G8R8A8 || buffer.IsGPUStore()) {
            m_copy.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, buffer.GetWidthPixels(), buffer.GetHeightPixels()));
            if (!m_copy.IsValid() || !LConvertPixelFormat(m_copy, buffer)) return;
            source = &m_copy;
        }
        // When a copy was made these pointers point into m_copy, so the CGImage stays valid only
        // while this ImageRef lives.
        m_image.data = source->GetData();
        m_image.width = source->GetWidthPixels();
        m_image.height = source->GetHeightPixels();
        m_image.stride = size_t(source->GetWidthBytes());
        m_image.ignoreAlpha = ignoreAlpha;
    }
    bool IsValid() const { return m_image.data != nullptr; }
    const CGImage& Get() const { return m_image; }

private:
    LImageBuffer m_copy;
    CGImage m_image;
};

}  // namespace

// Pixels per metre become dots per inch for both axes: 2835 * 0.0254 = 72.009. Quality is scaled
// to 0..1 (85 gives 0.85); a negative quality leaves the property unset.
template <class Stream>
bool SaveImageRefToStream(const CGImage& image, Stream& stream, const char* type, int quality, int pixelsPerMetre) {
    platform::imageio::CGImageDestinationProperties properties;
    if (pixelsPerMetre > 0) {
        properties.dpiWidth = float(pixelsPerMetre * 0.0254);
        properties.dpiHeight = properties.dpiWidth;
    }
    if (quality >= 0) properties.quality = quality / 100.0;
    std::vector<unsigned char> bytes;
    if (!platform::imageio::CGImageDestinationEncode(type, image, properties, bytes)) return false;
    // A full disk must not pass for a saved image.
    return stream.Write(bytes.data(), bytes.size()) == bytes.size();
}

template <class Stream>
bool LCGImageRefStreamWriter::SaveImageRefToBMPStream(const CGImage& image, Stream& stream, int pixelsPerMetre) const {
    // Copies the first three bytes of each pixel and forces the fourth to 255, so the saved bitmap
    // is opaque whatever alpha the source held.
    LImageBuffer buffer(LImageFormat(kPixelFormatB8G8R8A8, image.width, image.height), true);
    if (!buffer.IsValid() || image.data == nullptr) return false;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* in = image.data + size_t(y) * image.stride;
        // Each side is indexed by its own stride, since the source stride may differ from the new
        // buffer's.
        unsigned char* out = buffer.GetData() + uint64_t(y) * buffer.GetWidthBytes();
        for (int x = 0; x < image.width; ++x) {
            out[4 * x] = in[4 * x];
            out[4 * x + 1] = in[4 * x + 1];
            out[4 * x + 2] = in[4 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    // A resolution of 0 or less is written as 0 on both axes.
    const uint32_t resolution = pixelsPerMetre > 0 ? uint32_t(pixelsPerMetre) : 0;
    buffer.SetHorizontalResolution(resolution);
    buffer.SetVerticalResolution(resolution);
    LCODEC_BMP_EncodeSettings settings;
    settings.pixelCode = 1;
    LProcessInterfaceVoid process;
    LProcessBMPSave<Stream> save(buffer, settings, stream);
    return Process(process, save) == 0;
}

template <class Stream>
bool LCGImageRefStreamWriter::SaveImageRefToHEIFStream(const CGImage& image, Stream& stream, int quality,
                                                       int pixelsPerMetre) const {
    return SaveImageRefToStream(image, stream, platform::imageio::kUTTypeHEIC, quality, pixelsPerMetre);
}

template <class Stream>
bool LCGImageRefStreamWriter::SaveImageRefToJPEGStream(const CGImage& image, Stream& stream, int quality,
                                                       int pixelsPerMetre) const {
    return SaveImageRefToStream(image, stream, platform::imageio::kUTTypeJPEG, quality, pixelsPerMetre);
}

template <class Stream>
bool LCGImageRefStreamWriter::SaveImageRefToJPEG2000Stream(const CGImage& image, Stream& stream, int quality,
                                                           int pixelsPerMetre) const {
    return SaveImageRefToStream(image, stream, platform::imageio::kUTTypeJPEG2000, quality, pixelsPerMetre);
}

template <class Stream>
bool LCGImageRefStreamWriter::SaveImageRefToPNGStream(const CGImage& image, Stream& stream, int pixelsPerMetre) const {
    return SaveImageRefToStream(image, stream, platform::imageio::kUTTypePNG, -1, pixelsPerMetre);
}

template <class Stream>
bool LCGImageRefStreamWriter::SaveImageRefToTIFFStream(const CGImage& image, Stream& stream, int pixelsPerMetre) const {
    return SaveImageRefToStream(image, stream, platform::imageio::kUTTypeTIFF, -1, pixelsPerMetre);
}

template <class Stream>
bool LCGImageSaveWriteImage(const LCGImageRefStreamWriter& writer, LProcessCGImageSave<Stream>& job) {
    const LCGImageSaveFormat format = job.GetFormat();
    // Alpha is ignored for BMP and JPEG only.
    const ImageRef image(job.m_image, format == kLCGImageSaveBMP || format == kLCGImageSaveJPEG);
    if (!image.IsValid()) return false;
    // Only the horizontal resolution is read; every writer uses it for both axes.
    const int resolution = int(job.m_image.GetFormat().GetHorizontalResolution());
    const int quality = job.GetCompressionQuality0To100();
    switch (format) {
        case kLCGImageSaveBMP: return writer.SaveImageRefToBMPStream(image.Get(), job.m_stream, resolution);
        case kLCGImageSaveHEIF: return writer.SaveImageRefToHEIFStream(image.Get(), job.m_stream, quality, resolution);
        case kLCGImageSaveJPEG: return writer.SaveImageRefToJPEGStream(image.Get(), job.m_stream, quality, resolution);
        case kLCGImageSaveJPEG2000:
            return writer.SaveImageRefToJPEG2000Stream(image.Get(), job.m_stream, quality, resolution);
        case kLCGImageSavePNG: return writer.SaveImageRefToPNGStream(image.Get(), job.m_stream, resolution);
        case kLCGImageSaveTIFF: return writer.SaveImageRefToTIFFStream(image.Get(), job.m_stream, resolution);
        // Any unlisted format value fails the save.
        default: return false;
    }
}

// The interface is unused, so nothing sets a status or checks for a stop.
template <class Stream>
LProcessResult Process(LProcessInterface&, LProcessCGImageSave<Stream>& job) {
    const LCGImageRefStreamWriter writer;
    return LCGImageSaveWriteImage(writer, job) ? 0 : 2;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessJPEGSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "JPEG");
    LProcessCGImageSave<Stream> save(job.m_image, kLCGImageSaveJPEG, job.m_stream);
    save.SetCompressionQuality0To100(job.m_settings.GetQuality());
    return Process(process, save);
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessHEIFSave<Stream>& job) {
    process.SetStatus1("Encoding HEIF");
    LProcessCGImageSave<Stream> save(job.m_image, kLCGImageSaveHEIF, job.m_stream);
    // Compression mode 1 forces 100; otherwise the setting is clamped, so 120 gives 100 and -5
    // gives 0. JPEG quality is passed on unclamped, where a negative value means none.
    int quality = job.m_settings.GetCompressionMode() == 1 ? 100 : job.m_settings.GetQuality();
    quality = quality < 0 ? 0 : quality > 100 ? 100 : quality;
    save.SetCompressionQuality0To100(quality);
    return Process(process, save);
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNGSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "PNG");
    LProcessCGImageSave<Stream> save(job.m_image, kLCGImageSavePNG, job.m_stream);
    // No quality is set, so -1 reaches the encoder as none.
    return Process(process, save);
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTIFFSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "TIFF");
    LProcessCGImageSave<Stream> save(job.m_image, kLCGImageSaveTIFF, job.m_stream);
    return Process(process, save);
}

// Only these two output stream types are instantiated.
template bool SaveImageRefToStream(const CGImage&, LOutputStreamByteArray&, const char*, int, int);
template bool SaveImageRefToStream(const CGImage&, LOutputStreamFile&, const char*, int, int);
template bool LCGImageSaveWriteImage(const LCGImageRefStreamWriter&, LProcessCGImageSave<LOutputStreamByteArray>&);
template bool LCGImageSaveWriteImage(const LCGImageRefStreamWriter&, LProcessCGImageSave<LOutputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessCGImageSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessCGImageSave<LOutputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEGSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEGSave<LOutputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessHEIFSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessHEIFSave<LOutputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessPNGSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPNGSave<LOutputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessTIFFSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessTIFFSave<LOutputStreamFile>&);
