#include "mac/controls/control_placement.h"

#include <cmath>

#include "mac/shell/mac_window.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/thread_check.h"

// Metrics are derived from the window's character width and height in pixels.
LControlMetricsPixels LControlMetrics(const LMacWindow& window) {
    return LControlMetricsFor(window.GetCharWidthPixels(), window.GetCharHeightPixels());
}

void LControlPlacePixels(LMacWindow& window, LNativeView* view, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    // Only a top-level window subtracts its toolbar height.
    if (window.IsRealWindow()) y -= window.GetToolbarHeightPixels();
    view->setFrame(window.ConvertToCocoaRect(view, x, y, width, height));
    view->setNeedsDisplay(true);
}

LNativeRect LControlAlignToBacking(const LNativeRect& points, double scale) {
    // A scale that is zero, negative or NaN falls back to 1.
    if (!(scale > 0)) scale = 1;
    // The edges are rounded rather than the size. Example: x 10.3 and width 5.4 at scale 2 give
    // left 21/2 = 10.5 and right round(31.4)/2 = 15.5, so the width becomes 5.0.
    const double left = std::round(points.origin.x * scale) / scale;
    const double top = std::round(points.origin.y * scale) / scale;
    const double right = std::round((points.origin.x + points.size.width) * scale) / scale;
    const double bottom = std::round((points.origin.y + points.size.height) * scale) / scale;
    return LMakeRect(left, top, right - left, bottom - top);
}

int LControlTextWidthPixels(const LMacWindow& window, const char* text) {
    if (text == nullptr || *text == 0) return 0;
    // The label width in points times the backing scale, rounded up.
    return int(std::ceil(zephon::ui::Button::LabelTextWidth(text) * window.GetBackingScaleFactor()));
}
