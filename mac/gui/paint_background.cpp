/*
 * Sizes and paints a window background surface from the window's content view. EvFrameChange marks
 * a repaint pending and resizes. UpdateSizeAndPaint sets the pixel size and calls EvSize only when
 * the size changed or a repaint is pending. EvPaint scales the context down to device pixels,
 * hands a paint context to the subclass's Paint, and then clears the pending flag.
 */
#include "mac/gui/paint_background.h"

#include <memory>

#include "mac/paint/paint_context.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

void LPaintBackground::EvFrameChange() {
    repaintPending = true;
    UpdateSizeAndPaint();
}

void LPaintBackground::UpdateSizeAndPaint() {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return;
    LNativeView* content = window->GetWindowHandle();
    if (content == nullptr) return;
    const LNativeRect frame = content->frame();
    const int width = window->GetPixelsFromLogicalPoints(frame.size.width);
    const int height = window->GetPixelsFromLogicalPoints(frame.size.height);
    // The flag stays set until the next EvPaint, so every size update before that draw calls
    // EvSize again.
    if (!repaintPending && width == GetWidthPixels() && height == GetHeightPixels()) return;
    SetSizePixels(width, height);
    EvSize(width, height);
}

void LPaintBackground::EvPaint(zephon::ui::DrawContext& context, const LNativeRect& bounds) {
    zephon::ui::AssertMainThread();
    if (window == nullptr || !window->IsWindowValid()) return;
    LNativeView* content = window->GetWindowHandle();
    if (content == nullptr) return;
    // Pixels of the backing store, y downward like the view.
    const double s = window->GetBackingScaleFactor();
    CGRect rect = zephon::paint::MakeRect(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    // At scale 2 a 10x10-point dirty rect at (5, 5) becomes 20x20 pixels at (10, 10).
    if (s > 1) rect = zephon::paint::MakeRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
    const std::unique_ptr<CGContext> graphics = CGContext::CreateForCairo(context.native(), content->bounds().size.height);
    if (!graphics) return;
    const bool scaled = float(s) > 1;
    if (scaled) {
        graphics->SaveGState();
        // Drawing in pixel units under a 1/s scale lands on the point-sized context at the right
        // place.
        graphics->ScaleCTM(1 / s, 1 / s);
    }
    {
        LPaintContext paint;
        paint.SetView(content);
        paint.SetCGContext(graphics.get());
        paint.SetBounds(rect);
        Paint(paint);
    }
    // Cleared only after a completed paint; an early return above leaves the repaint pending.
    repaintPending = false;
    if (scaled) graphics->RestoreGState();
}
