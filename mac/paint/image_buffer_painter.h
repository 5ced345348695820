#pragma once
// Painting into image buffers. LImageBufferPainter paints into a B8G8R8A8
// working copy of any buffer and writes the result back in the target's own
// pixel format at Flush and at its end; LImageBufferPainterDirect paints
// straight into a B8G8R8A8 buffer's pixels. Either's context has (0, 0) at
// the top-left pixel and y downward; a painter without a bitmap (a target it
// cannot paint) has a context that draws nothing.

#include <memory>

#include "library/image/buffer/image_buffer.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"

class LImageBufferPainter : public LPaintSurface {
public:
    // The target must outlive the painter.
    explicit LImageBufferPainter(LImageBuffer& target);
    ~LImageBufferPainter() override;
    LImageBufferPainter(const LImageBufferPainter&) = delete;
    LImageBufferPainter& operator=(const LImageBufferPainter&) = delete;

    LPaintContext& GetPaintData() { return context; }
    // The painter can paint: its context has a bitmap.
    bool IsValid() const { return context.IsValid(); }
    void LoadImageBuffer();
    // Replaces the working buffer by one of the format; a bitmap over the old
    // pixels is given up, after which drawing does nothing.
    void ConvertContextImagePixelFormat(pixelformat_t format);
    // Writes what was painted into the target in its own pixel format; the
    // painter can go on painting afterwards.
    void Flush();
    void DestroyImageBufferPainter();

private:
    LImageBuffer& target;
    LImageBuffer working;
    LPaintContext context;
    std::unique_ptr<CGContext> bitmap;
};

class LImageBufferPainterDirect : public LPaintSurface {
public:
    // A target on the GPU is moved to memory first. Lines end with square caps.
    explicit LImageBufferPainterDirect(LImageBuffer& target);
    ~LImageBufferPainterDirect() override;
    LImageBufferPainterDirect(const LImageBufferPainterDirect&) = delete;
    LImageBufferPainterDirect& operator=(const LImageBufferPainterDirect&) = delete;

    LPaintContext& GetPaintData() { return context; }

private:
    LImageBuffer& target;
    LPaintContext context;
    std::unique_ptr<CGContext> bitmap;
};
