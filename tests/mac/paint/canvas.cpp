/*
 * Holds the painting tests' canvas: a B8G8R8A8 buffer is cleared to transparent black and drawn
 * into through a direct painter. Before pixels are read, the painter's CG context is flushed so
 * that drawing still pending becomes visible. The destructor releases the painter before the
 * picture is saved. ScopedWindowLayer fills window-layer hooks that read size, scale and font back
 * from the FakeView behind each view handle.
 */
#include "tests/mac/paint/canvas.h"

namespace paint_test {

Canvas::Canvas(int width, int height) : buffer(LImageFormat(kPixelFormatB8G8R8A8, width, height), true) {
    buffer.ClearBlackTransparent();
    painter = std::make_unique<LImageBufferPainterDirect>(buffer);
}

Canvas::~Canvas() {
    // Released first, so the painter is gone before the buffer's pixels are handed to the save.
    painter.reset();
    zephon::test::SavePictureIfFailed(buffer.GetData(), buffer.GetWidthPixels(), buffer.GetHeightPixels(),
                                      size_t(buffer.GetWidthBytes()));
}

Pixel Canvas::At(int x, int y) {
    if (CGContext* cg = ctx().GetCGContext()) cg->Flush();
    return zephon::test::PixelAt(buffer.GetData(), size_t(buffer.GetWidthBytes()), x, y);
}

void Canvas::InkBounds(int& left, int& top, int& right, int& bottom, int threshold) {
    if (CGContext* cg = ctx().GetCGContext()) cg->Flush();
    zephon::test::InkBounds(buffer.GetData(), buffer.GetWidthPixels(), buffer.GetHeightPixels(),
                            size_t(buffer.GetWidthBytes()), left, top, right, bottom, threshold);
}

// Every pixel goes through At, which flushes each time; a pixel counts when its alpha exceeds
// threshold, so the default of 0 counts any nonzero alpha.
int Canvas::InkCount(int threshold) {
    int count = 0;
    for (int y = 0; y < buffer.GetHeightPixels(); ++y) {
        for (int x = 0; x < buffer.GetWidthPixels(); ++x) count += At(x, y).a > threshold ? 1 : 0;
    }
    return count;
}

bool Canvas::RowInked(int y, int from, int to, int threshold) {
    for (int x = from; x < to; ++x) {
        // Returns false at the first pixel whose alpha is at or under threshold; an empty range
        // (from >= to) gives true.
        if (At(x, y).a <= threshold) return false;
    }
    return true;
}

namespace {

// Handles are FakeView addresses made by ScopedWindowLayer::Handle, and this cast turns them back.
FakeView& ViewOf(LNativeView* view) { return *reinterpret_cast<FakeView*>(view); }

}  // namespace

ScopedWindowLayer::ScopedWindowLayer() {
    layer.GetViewBoundsSize = [](LNativeView* view, double& width, double& height) {
        width = ViewOf(view).width;
        height = ViewOf(view).height;
        return true;
    };
    layer.GetBackingScaleFactor = [](LNativeView* view) { return ViewOf(view).scale; };
    layer.GetControlFont = [](LNativeView* view, LGuiFont& font) { font = ViewOf(view).font; };
    LPaintSetWindowLayer(&layer);
}

ScopedWindowLayer::~ScopedWindowLayer() { LPaintSetWindowLayer(nullptr); }

}  // namespace paint_test
