#pragma once
// The one path under every GPU image operation: a pixel function runs from
// source images into a target image. The target is put on the GPU in the
// run's format, sources still in memory are uploaded for the run, one pass
// per target plane draws the function's program for that plane, and what
// the run made for itself is released. Everything answers false when
// nothing was done; the image buffers then take their memory paths.

#include "library/foundation/matrix.h"
#include "library/foundation/rectangle.h"
#include "library/foundation/sized_array.h"
#include "library/gpu/function_parameters.h"
#include "library/gpu/pixel_function.h"
#include "library/image/format/image_format.h"

class LImageBuffer;

// One corner of the drawn rectangle: position x, y, z (0), w (1) and texture
// coordinate u, v.
struct LGPUVertexDefault {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
    float u = 0;
    float v = 0;
};

// Positions in normalised device units: the whole target is (-1, 1, 1, -1)
// as left, top, right, bottom; texture coordinates run 0 to 1 over a source.
// vertices: four corners (left top, left bottom, right top, right bottom) of
// which the first and the last are read, or null for the whole rectangle;
// transform: null for none. With textureArray the sources' units are one
// sampler array.
bool LGLExecuteFunction(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                        const LSizedArray<const LImageBuffer*>& sources, bool textureArray,
                        const LImageFormat& format, const LGPUVertexDefault* vertices,
                        const LMatrix<float>* transform);

void LGPUInitProjectionVertices(LGPUVertexDefault* four, const LRectangleD& texture, const LRectangleD& position);
LGPUPixelFunctionGL& LGPUSelectDefaultPixelFunction(pixelformat_t format);

bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source, const LImageFormat& format);
bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source, const LGPUVertexDefault* vertices, const LImageFormat& format);
bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source, const LRectangleD& texture, const LRectangleD& position,
                 const LImageFormat& format);
// The default function of the source's pixel format.
bool LGPUExecute(LImageBuffer& target, const LImageBuffer& source, const LGPUVertexDefault* vertices,
                 const LImageFormat& format);
bool LGPUExecute(LImageBuffer& target, const LImageBuffer& source, const LRectangleD& texture,
                 const LRectangleD& position, const LImageFormat& format);
// The target's format when it is valid, else the source's.
bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source);
bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target, const LImageBuffer& source,
                 const LImageFormat& format);
bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target, const LImageBuffer& source);
// In place: the target is the source, and takes the rendered store only
// when the run succeeds.
bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageFormat& format);
bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target, const LImageFormat& format);
bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target);
