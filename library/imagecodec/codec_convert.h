#pragma once
// Writers that take one pixel format write the source itself when it has
// that format, else a converted copy.

#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/convert_pixel_format.h"

// The image to write: the source, or the copy in format; null when the copy
// cannot be made.
inline const LImageBuffer* LCodecImageInFormat(const LImageBuffer& source, pixelformat_t format,
                                               LImageBuffer& copy) {
    if (source.GetPixelFormat() == format) return &source;
    copy.AllocateNewBuffer(LImageFormat(format, source.GetWidthPixels(), source.GetHeightPixels()));
    if (!copy.IsValid() || !LConvertPixelFormat(copy, source)) return nullptr;
    return &copy;
}
