/*
 * Turns a button's draw request into a call to the container's EvCoolButtonPaint. It finds the
 * control by id in the window, converts the point rectangle to backing pixels and scales the CG
 * context back by the backing factor. It then paints through a paint context that holds the
 * control's font.
 */
#include "mac/controls/buttons/cool_button_container.h"

#include "mac/paint/gui_font.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

bool LCoolButtonContainer::EvCoolButtonCustomDraw(int id, CGContext& context, const CGRect& rect) {
    zephon::ui::AssertMainThread();
    if (!IsValid()) return false;
    LNativeView* view = pWindow->GetControlHandle(id);
    if (view == nullptr) return false;
    const double s = LMacWindow::GetBackingScaleFactor(view);
    // Backing pixels; every view here is flipped, so y is mirrored.
    CGRect pixels = zephon::paint::MakeRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s,
                                            rect.size.height * s);
    // For example, s=2 with y=10 and height 20 gives pixel y=20 and height 40, so origin.y becomes
    // -(20+40) = -60.
    pixels.origin.y = -(pixels.origin.y + pixels.size.height);
    const bool scaled = float(s) > 1.0f;
    // At scale 1 the state is neither saved nor scaled, so the restore below is tied to the same
    // condition.
    if (scaled) {
        context.SaveGState();
        context.ScaleCTM(1 / s, 1 / s);
    }
    {
        LPaintContext paint;
        paint.SetCGContext(&context);
        paint.SetView(view);
        paint.SetBounds(pixels);
        LGuiFont font;
        LMacWindow::GetControlFont(view, font);
        LFontRestoreScope fontScope(paint, font);
        EvCoolButtonPaint(paint, id);
    }
    if (scaled) context.RestoreGState();
    return true;
}
