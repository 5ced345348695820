#pragma once
// TIFF through libtiff: the first directory is read, 8-bit RGB or RGBA
// written.

#include <vector>

#include "platform/imageio/data_reader.h"
#include "platform/imageio/image_io.h"

namespace platform::imageio {

CGImageResult DecodeTIFF(DataReader& reader, CGImageSink& sink, CGImageProperties& properties);
bool EncodeTIFF(const CGImage& image, const CGImageDestinationProperties& properties, std::vector<unsigned char>& bytes);

}  // namespace platform::imageio
