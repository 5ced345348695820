/*
 * Maps pointer positions to per-control rectangles and turns them into window commands. Init binds
 * the handler to the window's view and resets hover state; each added control takes its pixel
 * rectangle from the window at that moment. Clicks and moves first replace the passed position
 * with the current event's position, then test the rectangles in insertion order.
 */
#include "mac/shell/mouse_click_regions.h"

#include "library/foundation/list_iterators.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/native_application.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

void LMouseClickRegions::MouseClickRegionsInit(LWindow& w) {
    zephon::ui::AssertMainThread();
    MouseHandlerInit(w);
    window = &w;
    inside = false;
    currentRegion = 0;
}

void LMouseClickRegions::AddMouseClickControl(int controlId, int clickCommand, int hoverCommand) {
    zephon::ui::AssertMainThread();
    auto* region = new LMouseRegion;
    region->controlId = controlId;
    region->clickCommand = clickCommand;
    region->hoverCommand = hoverCommand;
    // The rectangle is read once here; without a window it stays 0,0,0,0 and matches no point,
    // since with width 0 the test x < r.x + 0 fails.
    if (window != nullptr) window->GetControlPixels(controlId, region->x, region->y, region->width, region->height);
    regions.Add(region);
}

void LMouseClickRegions::PositionFromCurrentEvent(int& x, int& y) const {
    zephon::ui::AssertMainThread();
    // Otherwise x and y keep the values the caller passed.
    if (window == nullptr || !window->IsRealWindow()) return;
    const LNativeEvent* event = LNativeApplication::Shared().currentEvent();
    if (event != nullptr) MousePositionGet(event, x, y);
}

void LMouseClickRegions::EvLButtonDown(int x, int y) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return;
    PositionFromCurrentEvent(x, y);
    for (LListConstIterator<LMouseRegion> it(regions); it.IsValid(); it.Next()) {
        const LMouseRegion& r = it.Get();
        // Half-open bounds: a region at x 10 with width 20 holds 10 through 29, not 30. With
        // overlapping regions the first added one wins.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
            window->PostCommand(r.clickCommand);
            return;
        }
    }
}

void LMouseClickRegions::EvMouseMove(int x, int y) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return;
    PositionFromCurrentEvent(x, y);
    const bool wasInside = inside;
    // Recomputed on every move; wasInside lets the step out of all regions be handled once.
    inside = false;
    for (LListConstIterator<LMouseRegion> it(regions); it.IsValid(); it.Next()) {
        const LMouseRegion& r = it.Get();
        const bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        if (!in) {
            // Leaving the hovered region hides the tip; currentRegion is cleared only when no
            // region holds the pointer.
            if (currentRegion == r.controlId) LMacWindow::TrackableTipHide(tip);
            continue;
        }
        SetCursorHand(true);
        inside = true;
        if (currentRegion != r.controlId) {
            // A hover command of 0 posts nothing, but the region still becomes current.
            if (r.hoverCommand != 0) window->PostCommand(r.hoverCommand);
            currentRegion = r.controlId;
        }
    }
    if (wasInside && !inside) {
        SetCursorHand(false);
        currentRegion = 0;
    }
}

void LMouseClickRegions::SetCursorHand(bool hand) {
    zephon::ui::AssertMainThread();
    if (GetView() != nullptr) GetView()->widget().SetCursor(hand ? zephon::ui::CursorKind::kHand : zephon::ui::CursorKind::kArrow);
}
