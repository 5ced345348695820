/*
 * Connects an LPaintContext to a bitmap context over an image buffer's pixel memory.
 * LImageBufferPainter copies the target into a working buffer, converts that to B8G8R8A8 and wraps
 * it in a bitmap, then later copies or converts it back. LImageBufferPainterDirect wraps the
 * target itself. Both flip the bitmap so painting coordinates start at the top-left, and both
 * detach the context before the bitmap is destroyed.
 */
#include "mac/paint/image_buffer_painter.h"

#include "library/image/convert/convert_pixel_format.h"

namespace {

std::unique_ptr<CGContext> BitmapOver(LImageBuffer& buffer) {
    // Only a valid B8G8R8A8 buffer with data gets a bitmap, and the bitmap uses the buffer's own
    // row stride.
    if (!buffer.IsValid() || buffer.GetPixelFormat() != kPixelFormatB8G8R8A8 || !buffer.IsDataValid()) return nullptr;
    return CGContext::CreateBitmap(buffer.GetData(), buffer.GetWidthPixels(), buffer.GetHeightPixels(),
                                   size_t(buffer.GetWidthBytes()));
}

// The platform's bitmaps count y upward from the bottom row: flipped, (0, 0)
// is the top-left pixel.
void FlipAndStart(LPaintContext& context, CGContext& bitmap, int height) {
    // Example: height 100 maps user y 0 to bitmap y 100 and y 100 to 0.
    bitmap.TranslateCTM(0, height);
    bitmap.ScaleCTM(1, -1);
    // This is called after the flip, so what it takes from the bitmap already includes it.
    context.SetInitialMatrixFromContext();
}

}  // namespace

LImageBufferPainter::LImageBufferPainter(LImageBuffer& targetBuffer) : target(targetBuffer) { LoadImageBuffer(); }

LImageBufferPainter::~LImageBufferPainter() {
    // The painter writes back only while the target is valid; destruction follows either way.
    if (target.IsValid()) Flush();
    DestroyImageBufferPainter();
}

void LImageBufferPainter::LoadImageBuffer() {
    if (!target.IsValid()) return;
    working.AllocateNewBuffer(LImageFormat(target.GetPixelFormat(), target.GetWidthPixels(), target.GetHeightPixels()));
    // If the copy fails, the working buffer is destroyed and no bitmap is made, so the context
    // draws nothing.
    if (!working.IsValid() || !LImageBufferCopy(working, target)) {
        working.Destroy();
        return;
    }
    // The conversion comes before the bitmap is made, since a conversion gives up any bitmap; a
    // B8G8R8A8 target needs none.
    ConvertContextImagePixelFormat(kPixelFormatB8G8R8A8);
    bitmap = BitmapOver(working);
    if (!bitmap) return;
    const int width = working.GetWidthPixels();
    const int height = working.GetHeightPixels();
    SetSizePixels(width, height);
    context.SetCGContext(bitmap.get());
    context.SetBounds(zephon::paint::MakeRect(0, 0, width, height));
    FlipAndStart(context, *bitmap, height);
}

void LImageBufferPainter::ConvertContextImagePixelFormat(pixelformat_t format) {
    if (!working.IsValid() || working.GetPixelFormat() == format) return;
    LImageBuffer converted(LImageFormat(format, working.GetWidthPixels(), working.GetHeightPixels()), true);
    // A failed conversion keeps the old working buffer and bitmap.
    if (!converted.IsValid() || !LConvertPixelFormat(converted, working)) return;
    if (bitmap) {
        // The context lets go of the bitmap before it is destroyed, so it never points at a freed
        // one.
        context.SetCGContext(nullptr);
        bitmap.reset();
    }
    working.Assign(converted);
}

void LImageBufferPainter::Flush() {
    if (!working.IsValid() || !target.IsValid()) return;
    // The bitmap is flushed first so all drawing has reached the working pixels before they are
    // copied.
    if (bitmap) bitmap->Flush();
    if (working.GetPixelFormat() == target.GetPixelFormat()) {
        LImageBufferCopy(target, working);
        return;
    }
    // Converted into a copy, so the working pixels under the bitmap stay.
    LImageBuffer converted(LImageFormat(target.GetPixelFormat(), working.GetWidthPixels(), working.GetHeightPixels()),
                           true);
    // A failed conversion leaves the target as it was.
    if (converted.IsValid() && LConvertPixelFormat(converted, working)) LImageBufferCopy(target, converted);
}

void LImageBufferPainter::DestroyImageBufferPainter() {
    // The order is the context, then the bitmap, then the working pixels the bitmap draws into.
    context.SetCGContext(nullptr);
    bitmap.reset();
    working.Destroy();
}

LImageBufferPainterDirect::LImageBufferPainterDirect(LImageBuffer& targetBuffer) : target(targetBuffer) {
    if (target.IsGPUStore()) target.StoreMoveToCPU();
    // A target of another format gets no bitmap and no size or bounds; its context draws nothing.
    if (target.GetPixelFormat() != kPixelFormatB8G8R8A8) return;
    bitmap = BitmapOver(target);
    const int width = target.GetWidthPixels();
    const int height = target.GetHeightPixels();
    SetSizePixels(width, height);
    context.SetCGContext(bitmap.get());
    context.SetBounds(zephon::paint::MakeRect(0, 0, width, height));
    // A buffer without valid data gives a null bitmap: size and bounds are set, but there is no
    // flip or line cap.
    if (!bitmap) return;
    FlipAndStart(context, *bitmap, height);
    bitmap->SetLineCap(zephon::paint::LineCap::Square);
}

LImageBufferPainterDirect::~LImageBufferPainterDirect() {
    // The context is detached and the bitmap flushed before the bitmap is destroyed.
    context.SetCGContext(nullptr);
    if (bitmap) bitmap->Flush();
    bitmap.reset();
}
