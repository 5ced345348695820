/*
 * Connects libheif to the reader and sink types. Decoding feeds the whole HEIF through a
 * DataReader via libheif's reader callbacks. It then copies the primary image, reordered to B, G,
 * R, A, into rows the sink hands out. Encoding copies a B, G, R, A image into an interleaved RGB
 * or RGBA plane and encodes it with libheif's HEVC encoder. The file is gathered into a ByteBlock
 * through a writer callback. HeifObjects frees whatever libheif handed out on every return.
 */
#include "platform/imageio/heif_io.h"

#include <libheif/heif.h>

#include <cstring>

namespace platform::imageio {
namespace {

int64_t GetPosition(void* user) { return int64_t(static_cast<DataReader*>(user)->Position()); }

// libheif expects 0 for success, so a short read at the end of the data is an error.
int Read(void* data, size_t size, void* user) {
    return static_cast<DataReader*>(user)->Read(data, size) == size ? 0 : 1;
}

int Seek(int64_t position, void* user) {
    auto* reader = static_cast<DataReader*>(user);
    // Seeking exactly to the end is allowed; a negative position or one beyond the end fails.
    if (position < 0 || uint64_t(position) > reader->Size()) return 1;
    reader->Seek(uint64_t(position));
    return 0;
}

heif_reader_grow_status WaitForFileSize(int64_t size, void* user) {
    // All the data is already present, so any size within it counts as reached at once.
    return size >= 0 && uint64_t(size) <= static_cast<DataReader*>(user)->Size() ? heif_reader_grow_status_size_reached
                                                                                 : heif_reader_grow_status_size_beyond_eof;
}

heif_error Write(heif_context*, const void* data, size_t size, void* user) {
    const bool ok = static_cast<ByteBlock*>(user)->Append(data, size);
    // The message is empty on success.
    return heif_error{ok ? heif_error_Ok : heif_error_Memory_allocation_error, heif_suberror_Unspecified, ok ? "" : "out of memory"};
}

// Frees what libheif handed out, in every path.
struct HeifObjects {
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    heif_encoder* encoder = nullptr;
    // Image, handle and encoder are released before the context they came from.
    ~HeifObjects() {
        if (image != nullptr) heif_image_release(image);
        if (handle != nullptr) heif_image_handle_release(handle);
        if (encoder != nullptr) heif_encoder_release(encoder);
        if (context != nullptr) heif_context_free(context);
    }
};

}  // namespace

bool IsHEIF(const unsigned char* head, size_t size) {
    // Counts both a supported HEIF and one libheif recognises but cannot decode.
    const heif_filetype_result type = heif_check_filetype(head, int(size));
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

CGImageResult DecodeHEIF(DataReader& reader, CGImageSink& sink, CGImageProperties&) {
    // Rewinds so libheif reads from the start, whatever position the reader was left at.
    reader.Seek(0);
    static const heif_reader kReader = {1, GetPosition, Read, Seek, WaitForFileSize};
    HeifObjects h;
    h.context = heif_context_alloc();
    if (h.context == nullptr) return CGImageResult::kNoImage;
    if (heif_context_read_from_reader(h.context, &kReader, &reader, nullptr).code != heif_error_Ok) {
        return CGImageResult::kNoImage;
    }
    if (heif_context_get_primary_image_handle(h.context, &h.handle).code != heif_error_Ok) {
        return CGImageResult::kNoImage;
    }
    const bool alpha = heif_image_handle_has_alpha_channel(h.handle) != 0;
    const int width = heif_image_handle_get_width(h.handle);
    const int height = heif_image_handle_get_height(h.handle);
    const int depth = heif_image_handle_get_luma_bits_per_pixel(h.handle);
    if (width < 1 || height < 1) return CGImageResult::kNoImage;
    size_t stride = 0;
    // Bits per pixel for the sink are the luma depth (8 when libheif gives none) times the
    // samples; 8-bit with alpha gives 32. A null row block means the sink refused.
    unsigned char* rows = sink.Begin(width, height, (depth > 0 ? depth : 8) * (alpha ? 4 : 3), stride);
    if (rows == nullptr) return CGImageResult::kRefused;
    if (heif_decode_image(h.handle, &h.image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok) {
        return CGImageResult::kNoImage;
    }
    int planeStride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(h.image, heif_channel_interleaved, &planeStride);
    if (plane == nullptr || heif_image_get_width(h.image, heif_channel_interleaved) < width ||
        heif_image_get_height(h.image, heif_channel_interleaved) < height) {
        return CGImageResult::kNoImage;
    }
    // libheif gives R, G, B and optionally A. The sink rows take four bytes per pixel in B, G, R,
    // A order, with alpha 255 when the image has none.
    const int samples = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = plane + size_t(y) * size_t(planeStride);
        unsigned char* out = rows + size_t(y) * stride;
        for (int x = 0; x < width; ++x, in += samples, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = alpha ? in[3] : 255;
        }
    }
    return CGImageResult::kDecoded;
}

bool EncodeHEIF(const CGImage& image, const CGImageDestinationProperties& properties,
                std::vector<unsigned char>& bytes) {
    HeifObjects h;
    h.context = heif_context_alloc();
    if (h.context == nullptr) return false;
    if (heif_context_get_encoder_for_format(h.context, heif_compression_HEVC, &h.encoder).code != heif_error_Ok) {
        return false;
    }
    // A negative quality means 0.9 and anything above 1 is clamped; 0.75 becomes libheif quality
    // 75 after rounding.
    const double quality = properties.quality < 0 ? 0.9 : properties.quality > 1 ? 1 : properties.quality;
    heif_encoder_set_lossy_quality(h.encoder, int(quality * 100 + 0.5));
    // ignoreAlpha gives a three-sample RGB plane.
    const bool alpha = !image.ignoreAlpha;
    if (heif_image_create(image.width, image.height, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &h.image)
            .code != heif_error_Ok) {
        return false;
    }
    if (heif_image_add_plane(h.image, heif_channel_interleaved, image.width, image.height, 8).code != heif_error_Ok) {
        return false;
    }
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(h.image, heif_channel_interleaved, &stride);
    if (plane == nullptr) return false;
    const int samples = alpha ? 4 : 3;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* in = image.data + size_t(y) * image.stride;
        uint8_t* out = plane + size_t(y) * size_t(stride);
        // Source pixels are four bytes in B, G, R, A order whether or not alpha is kept.
        for (int x = 0; x < image.width; ++x, in += 4, out += samples) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (alpha) out[3] = in[3];
        }
    }
    if (heif_context_encode_image(h.context, h.image, h.encoder, nullptr, nullptr).code != heif_error_Ok) return false;
    ByteBlock out;
    heif_writer writer = {1, Write};
    // Bytes are copied out only on success; the block is freed either way.
    const bool ok = heif_context_write(h.context, &writer, &out).code == heif_error_Ok;
    if (ok) bytes.assign(out.data, out.data + out.size);
    out.Free();
    return ok;
}

}  // namespace platform::imageio
