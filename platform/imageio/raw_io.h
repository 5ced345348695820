#pragma once
// Camera raw through LibRaw: developed with the camera's white balance to
// 8-bit RGB. Read only.

#include "platform/imageio/data_reader.h"
#include "platform/imageio/image_io.h"

namespace platform::imageio {

// TIFF data that holds raw sensor data rather than a picture.
bool IsRawTIFF(const DataReader& reader);
CGImageResult DecodeRaw(DataReader& reader, CGImageSink& sink, CGImageProperties& properties);

}  // namespace platform::imageio
