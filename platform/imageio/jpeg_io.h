/*
 * Declares the JPEG decoder and encoder that CGImageSourceDecodeFirstImage and
 * CGImageDestinationEncode dispatch to.
 */
#pragma once
// JPEG through libjpeg-turbo.

#include <vector>

#include "platform/imageio/data_reader.h"
#include "platform/imageio/image_io.h"

namespace platform::imageio {

CGImageResult DecodeJPEG(DataReader& reader, CGImageSink& sink, CGImageProperties& properties);
bool EncodeJPEG(const CGImage& image, const CGImageDestinationProperties& properties, std::vector<unsigned char>& bytes);

}  // namespace platform::imageio
