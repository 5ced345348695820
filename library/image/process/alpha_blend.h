#pragma once

#include "library/image/buffer/image_buffer.h"

// Composites a B8G8R8A8 source, centred, over a B8G8R8A8 destination at
// least as wide and as high, with the non-premultiplied alpha blend:
//   alpha  = (As x 255 + (255 - As) x Ad + 127) / 255
//   colour = (As x Cs + ((255 - As) x Ad + 127) / 255 x Cd + 127) / alpha
// Only the pixels under the source change. False, touching nothing, for
// invalid images, other formats or a destination smaller either way.
bool LAlphaBlendB8G8R8A8vImage(LImageBuffer& destination, const LImageBuffer& source);
