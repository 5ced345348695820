#pragma once
// Image buffers turned into the platform's images for drawing, and the
// platform's images (as the decoders make them, in any raw layout) read into
// B8G8R8A8 buffers. A B8G8R8A8 buffer is read as alpha-first colour that is
// not premultiplied, or opaque when its alpha is to be ignored; B8G8R8 is
// expanded to opaque 32-bit pixels; every other pixel format is converted
// and read as opaque. A buffer held on the GPU is read back first. Any
// thread.

#include <cstddef>

#include "library/image/buffer/image_buffer.h"
#include "library/system/threads/process_interface.h"
#include "mac/paint/cg_types.h"

class LCGImageRefReader {
public:
    // An empty image when the buffer has no pixels or no area, or cannot be
    // read back or converted.
    CGImage CreateImageRefFromImageBuffer(const LImageBuffer& buffer, bool ignoreAlpha) const;
    CGImage CreateImageRefFromImageBufferCorrectOrientation(const LImageBuffer& buffer, bool ignoreAlpha) const;

    // 0 when the destination holds the image as B8G8R8A8, 1 when stopped
    // (the destination may be partly written), 2 when the image cannot be read.
    LProcessResult GetImageBufferFromImageRef(LProcessInterface& progress, LImageBuffer& destination,
                                              const CGImage& image) const;
    // Draws the image at (0, 0) at its size into a B8G8R8A8 buffer.
    void PaintImageToBGRAImageBuffer(LImageBuffer& destination, const CGImage& image) const;
};

// The steps of the reader and of the buffer-to-image path; each false (or 2)
// when it does not apply to the image's layout.
CGImage CreateImageRefFromImageBufferUsingvImage(const LImageBuffer& buffer, bool ignoreAlpha);
// CMYK into a new B8G8R8A8 destination (premultiplied, opaque).
bool GetImageBufferFromImageRefUsingvImageConverter(LImageBuffer& destination, const CGImage& image);
// 8-bit RGB of 24 or 32 bits per pixel, in any channel order.
bool GetImageBufferFromRGBImageRefUsingvImage(LImageBuffer& destination, const CGImage& image);
// 32-bit pixels already B, G, R, A in memory, copied as they are.
bool LImageBufferCopyFromImageRef(LImageBuffer& destination, const CGImage& image);
LProcessResult CopyRGBAImageToBGRAImageBuffer(LProcessInterface& progress, LImageBuffer& destination,
                                              const CGImage& image);
