#pragma once
// The one operation that turns an image into another pixel format of the
// same size: the destination names the target format and size before the
// call. The GPU gets the first offer, then a constant 13 x 13 table of
// converters is consulted, and pairs without an entry go through B8G8R8A8.

#include "library/image/buffer/image_buffer.h"

using LPFConvertFunction = bool (*)(LImageBuffer& dst, const LImageBuffer& src);

// Row source, column destination, both pixel formats 0..12; null where the
// table has no converter.
extern const LPFConvertFunction LPFConvertFunc[169];

// True when the destination holds the source's pixels in its own format.
bool LConvertPixelFormat(LImageBuffer& dst, const LImageBuffer& src);
