#pragma once
// HEIF through libheif: the primary image is read; HEVC is written, with
// alpha as its auxiliary image.

#include <vector>

#include "platform/imageio/data_reader.h"
#include "platform/imageio/image_io.h"

namespace platform::imageio {

bool IsHEIF(const unsigned char* head, size_t size);
CGImageResult DecodeHEIF(DataReader& reader, CGImageSink& sink, CGImageProperties& properties);
bool EncodeHEIF(const CGImage& image, const CGImageDestinationProperties& properties, std::vector<unsigned char>& bytes);

}  // namespace platform::imageio
