#pragma once
// Image buffers turned into the platform's images for drawing. A B8G8R8A8
// buffer is read as alpha-first colour that is not premultiplied, or opaque
// when its alpha is to be ignored; every other pixel format is converted and
// read as opaque. A buffer held on the GPU is read back into memory first.

#include "library/image/buffer/image_buffer.h"
#include "mac/paint/cg_types.h"

class LCGImageRefReader {
public:
    // An empty image when the buffer has no pixels or no area, or cannot be
    // read back or converted.
    CGImage CreateImageRefFromImageBuffer(const LImageBuffer& buffer, bool ignoreAlpha) const;
    CGImage CreateImageRefFromImageBufferCorrectOrientation(const LImageBuffer& buffer, bool ignoreAlpha) const;
};
