// LMacWindow: units and metrics.

#include <vector>

#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"
#include "mac/shell/window.h"
#include "mac/shell/window_units.h"
#include "platform/ui/thread_check.h"

// Uses the scale of the view's window while that window is on a screen; otherwise it uses the main
// screen's scale, or 0 when there is no main screen. Either value passes through
// LUsableBackingScale before it is returned.
double LMacWindow::GetBackingScaleFactor(LNativeView* view) {
    zephon::ui::AssertMainThread();
    double scale = 0;
    LNativeWindow* window = view != nullptr ? view->window() : nullptr;
    if (window != nullptr && window->screenIndex() >= 0) {
        scale = window->backingScaleFactor();
    } else {
        const std::vector<LScreenInfo> screens = LNativeScreens::Current();
        const int main = LNativeScreens::MainScreenIndex();
        if (main >= 0) scale = screens[size_t(main)].backingScaleFactor;
    }
    return LUsableBackingScale(scale);
}

// The int overload truncates and the double overload rounds; the Float variant below keeps the
// fraction.
int LMacWindow::GetPixelsFromLogicalPoints(int points) const {
    zephon::ui::AssertMainThread();
    return LPixelsFromPointsTruncated(points, GetBackingScaleFactor());
}

int LMacWindow::GetPixelsFromLogicalPoints(double points) const {
    zephon::ui::AssertMainThread();
    return LPixelsFromPointsRounded(points, GetBackingScaleFactor());
}

double LMacWindow::GetPixelsFromLogicalPointsFloat(double points) const {
    zephon::ui::AssertMainThread();
    return LPixelsFromPointsFloat(points, GetBackingScaleFactor());
}

double LMacWindow::GetLogicalPointsFromPixels(double pixels) const {
    zephon::ui::AssertMainThread();
    return LPointsFromPixels(pixels, GetBackingScaleFactor());
}

// Uses the pixel cell sizes last stored by UpdateCharacterSizes, which
// LMacWindowManager::updateCharacterSize calls.
int LMacWindow::MapCharacterUnitsToPixelsX(float units) const {
    zephon::ui::AssertMainThread();
    return LPixelsFromCharacterUnits(units, fCharWidthPixels);
}

int LMacWindow::MapCharacterUnitsToPixelsY(float units) const {
    zephon::ui::AssertMainThread();
    return LPixelsFromCharacterUnits(units, fCharHeightPixels);
}

void LMacWindow::UpdateCharacterSizes(float widthPixels, float heightPixels, float widthPoints, float heightPoints) {
    zephon::ui::AssertMainThread();
    fCharWidthPixels = widthPixels;
    fCharHeightPixels = heightPixels;
    fCharWidthPoints = widthPoints;
    fCharHeightPoints = heightPoints;
}

// The conversion uses this window's backing scale rather than any scale derived from the view
// argument.
LNativeRect LMacWindow::ConvertToCocoaRect(LNativeView*, int x, int y, int width, int height) const {
    zephon::ui::AssertMainThread();
    return LPointsRectFromPixels(x, y, width, height, GetBackingScaleFactor());
}

void LMacWindow::ConvertFromCocoaRect(LNativeView*, const LNativeRect& r, int& x, int& y, int& width, int& height) const {
    zephon::ui::AssertMainThread();
    LPixelsFromPointsRect(r, GetBackingScaleFactor(), x, y, width, height);
}

void LMacWindow::ConvertFromCocoaPoint(LNativeView*, LNativePoint p, int& x, int& y) const {
    zephon::ui::AssertMainThread();
    LPixelsFromPointsPoint(p, GetBackingScaleFactor(), x, y);
}

