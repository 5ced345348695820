#pragma once
// What painting asks of the window layer, which lies above it: the size of a
// view and the backing scale factor of its window (for a paint context's
// client area), and the font of a control (for fonts derived from controls).
// The window layer installs its answers at start; until then a view has no
// size, every scale factor is 1 and no control has a font.

class LGuiFont;
class LNativeView;

struct LPaintWindowLayer {
    // The view's bounds in points; false when the view cannot say.
    bool (*GetViewBoundsSize)(LNativeView* view, double& width, double& height) = nullptr;
    // The backing scale factor of the view's window.
    double (*GetBackingScaleFactor)(LNativeView* view) = nullptr;
    // The control's font, as the window layer reads it (LMacWindow::GetControlFont).
    void (*GetControlFont)(LNativeView* view, LGuiFont& font) = nullptr;
};

// The layer is not copied: it must outlive all painting.
void LPaintSetWindowLayer(const LPaintWindowLayer* layer);
const LPaintWindowLayer* LPaintGetWindowLayer();

bool LPaintGetViewBoundsSize(LNativeView* view, double& width, double& height);
double LPaintGetBackingScaleFactor(LNativeView* view);
// Leaves the font as it is when the layer cannot read it.
void LPaintGetControlFont(LNativeView* view, LGuiFont& font);
