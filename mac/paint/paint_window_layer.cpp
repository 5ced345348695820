/*
 * Keeps one process-wide pointer to the window layer's table of functions and answers painting's
 * questions through it. The pointer is stored with release and loaded with acquire, so a thread
 * that sees a layer also sees the members written before it was set. Each query checks the view,
 * the layer and its function for null, and otherwise falls back to size 0 by 0 with false, a scale
 * of 1, or an unchanged font.
 */
#include "mac/paint/paint_window_layer.h"

#include <atomic>

namespace {

std::atomic<const LPaintWindowLayer*> gLayer{nullptr};

}  // namespace

void LPaintSetWindowLayer(const LPaintWindowLayer* layer) { gLayer.store(layer, std::memory_order_release); }

const LPaintWindowLayer* LPaintGetWindowLayer() { return gLayer.load(std::memory_order_acquire); }

bool LPaintGetViewBoundsSize(LNativeView* view, double& width, double& height) {
    width = 0;
    height = 0;
    const LPaintWindowLayer* layer = LPaintGetWindowLayer();
    if (view == nullptr || layer == nullptr || layer->GetViewBoundsSize == nullptr) return false;
    return layer->GetViewBoundsSize(view, width, height);
}

double LPaintGetBackingScaleFactor(LNativeView* view) {
    const LPaintWindowLayer* layer = LPaintGetWindowLayer();
    if (view == nullptr || layer == nullptr || layer->GetBackingScaleFactor == nullptr) return 1.0;
    return layer->GetBackingScaleFactor(view);
}

void LPaintGetControlFont(LNativeView* view, LGuiFont& font) {
    const LPaintWindowLayer* layer = LPaintGetWindowLayer();
    if (view == nullptr || layer == nullptr || layer->GetControlFont == nullptr) return;
    layer->GetControlFont(view, font);
}
