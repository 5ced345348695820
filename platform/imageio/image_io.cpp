/*
 * Chooses a decoder by the data's first bytes and hands it one DataReader over the provider, and
 * chooses an encoder by comparing the type string. Properties are reset before sniffing, so every
 * decoder starts from 0 dots per inch and only sets what its file names. Signatures are tried in
 * the order PNG, JPEG, TIFF, HEIF; data matching none of them goes to the camera-raw decoder,
 * which answers kNoImage when LibRaw cannot open it.
 */
#include "platform/imageio/image_io.h"

#include <cstring>
#include <memory>

#include "platform/imageio/data_reader.h"
#include "platform/imageio/heif_io.h"
#include "platform/imageio/jpeg_io.h"
#include "platform/imageio/png_io.h"
#include "platform/imageio/raw_io.h"
#include "platform/imageio/tiff_io.h"

namespace platform::imageio {

CGImageResult CGImageSourceDecodeFirstImage(const CGDataProvider& data, CGImageSink& sink,
                                            CGImageProperties& properties) {
    properties = CGImageProperties();
    if (data.size == 0 || data.getBytesAtOffset == nullptr) return CGImageResult::kNoImage;
    auto reader = std::make_unique<DataReader>(data);
    unsigned char head[64] = {};
    const size_t got = reader->ReadAt(0, head, sizeof head);
    static const unsigned char kPNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= 8 && memcmp(head, kPNG, 8) == 0) return DecodePNG(*reader, sink, properties);
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return DecodeJPEG(*reader, sink, properties);
    const bool tiff = got >= 4 && ((memcmp(head, "II*\0", 4) == 0) || (memcmp(head, "MM\0*", 4) == 0));
    // TIFF-headed data that IsRawTIFF marks as sensor data skips the TIFF decoder, fails the HEIF
    // test, and reaches DecodeRaw.
    if (tiff && !IsRawTIFF(*reader)) return DecodeTIFF(*reader, sink, properties);
    if (got >= 12 && IsHEIF(head, got)) return DecodeHEIF(*reader, sink, properties);
    return DecodeRaw(*reader, sink, properties);
}

bool CGImageDestinationEncode(const char* type, const CGImage& image, const CGImageDestinationProperties& properties,
                              std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (type == nullptr || image.data == nullptr || image.width < 1 || image.height < 1) return false;
    // strcmp compares text, so any string equal to a kUTType constant selects its encoder, not
    // only the constant's own pointer.
    if (strcmp(type, kUTTypePNG) == 0) return EncodePNG(image, properties, bytes);
    if (strcmp(type, kUTTypeJPEG) == 0) return EncodeJPEG(image, properties, bytes);
    if (strcmp(type, kUTTypeTIFF) == 0) return EncodeTIFF(image, properties, bytes);
    if (strcmp(type, kUTTypeHEIC) == 0) return EncodeHEIF(image, properties, bytes);
    return false;
}

}  // namespace platform::imageio
