/*
 * Declares the PNG decoder and encoder that CGImageSourceDecodeFirstImage and
 * CGImageDestinationEncode dispatch to.
 */
#pragma once
// PNG through libpng.

#include <vector>

#include "platform/imageio/data_reader.h"
#include "platform/imageio/image_io.h"

namespace platform::imageio {

CGImageResult DecodePNG(DataReader& reader, CGImageSink& sink, CGImageProperties& properties);
bool EncodePNG(const CGImage& image, const CGImageDestinationProperties& properties, std::vector<unsigned char>& bytes);

}  // namespace platform::imageio
