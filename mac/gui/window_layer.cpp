/*
 * Supplies the painting layer's callbacks as one constant table built from file-local functions.
 * Each function asks a native view for one thing: its bounds size, its window's backing scale, or
 * its widget's font.
 */
#include "mac/gui/window_layer.h"

#include "mac/paint/gui_font.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_view.h"
#include "platform/ui/widget.h"

namespace {

bool ViewBoundsSize(LNativeView* view, double& width, double& height) {
    const LNativeRect bounds = view->bounds();
    width = bounds.size.width;
    height = bounds.size.height;
    // Always reports success; the size is the view's bounds.
    return true;
}

double ViewBackingScaleFactor(LNativeView* view) { return LMacWindow::GetBackingScaleFactor(view); }

// The font the control's widget shows.
void ControlFont(LNativeView* view, LGuiFont& font) {
    zephon::ui::WidgetFont shown;
    // A widget that reports no font leaves the font untouched. A weight of 700 or more counts as
    // bold.
    if (!view->widget().GetFont(shown)) return;
    font.CocoaFontCreate(shown.family.c_str(), float(shown.size), shown.weight >= 700, shown.italic, 0);
}

const LPaintWindowLayer kLayer{ViewBoundsSize, ViewBackingScaleFactor, ControlFont};

}  // namespace

const LPaintWindowLayer& LGuiWindowLayer() { return kLayer; }
