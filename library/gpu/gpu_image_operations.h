#pragma once
// The image operations the image buffers ask of the GPU: clearing a GPU image
// to a colour, copying onto the GPU and back into memory, and converting
// between B8G8R8A8, YUV420P and NV12 (BT.601 studio range both ways, the
// clear included). Every one answers false when it did nothing, and the
// caller then works in memory.

#include "library/foundation/rectangle.h"
#include "library/gpu/function_parameters.h"
#include "library/image/format/pixel_colour.h"

class LImageBuffer;

bool LGPUClearImage(LImageBuffer& image, const LPixelColour& colour);
// The target becomes a GPU copy of the source (same pixel format and size).
bool LGPUCopyImageBuffer(LImageBuffer& target, const LImageBuffer& source);
// The target gets a memory copy of a GPU-stored source.
bool LGPUCopyToSystemBuffer(LImageBuffer& target, const LImageBuffer& source);
// Takes the work when the source is on the GPU and the target is too (or
// has no valid format), or when either is NV12.
bool LGPUConvertPixelFormat(LImageBuffer& target, const LImageBuffer& source);
// Always of the source's size.
bool LGPUConvertNV12ToBGRA(LImageBuffer& target, const LImageBuffer& source);
bool LGPUConvertYUV420PToBGRA(LImageBuffer& target, const LImageBuffer& source);
bool LGPUConvertBGRXToNV12(LImageBuffer& target, const LImageBuffer& source);
// The offsets and the R, G and B rows of the conversion to B8G8R8A8.
void LGPUAddYUVToBGRAParameters(LGPUFunctionParameters& parameters, const LImageBuffer& source);
// The source's aspect kept, centred, touching two opposite edges of the
// target; the whole rectangle for equal aspects or any size below 1.
LRectangleD LGPUGetLetterBoxRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
