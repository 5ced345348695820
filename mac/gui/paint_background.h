#pragma once
// LPaintBackground: paints a window's background through a paint surface in
// place of the content view's plain fill. It is attached to the window's
// content view under kPaintBackgroundKey; the content view calls it when its
// frame changes and when it draws.

#include "mac/paint/paint_surface.h"
#include "mac/shell/cocoa_window_content_view.h"

class LMacWindow;
class LPaintContext;

class LPaintBackground : public LPaintSurface, public LPaintBackgroundHook {
public:
    explicit LPaintBackground(LMacWindow* window) : window(window) {}

    // The background's new size in pixels.
    virtual void EvSize(int, int) {}
    virtual void Paint(LPaintContext& context) = 0;

    // A repaint is due: the size is taken again even when it is the same.
    void EvFrameChange() override;
    void UpdateSizeAndPaint();
    // The content view's draw: bounds in points.
    void EvPaint(zephon::ui::DrawContext& context, const LNativeRect& bounds) override;

protected:
    LMacWindow* window;
    bool repaintPending = false;
};
