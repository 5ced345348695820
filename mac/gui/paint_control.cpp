/*
 * LPaintControl binds a drawing object to a window's paint view, either the view itself or the
 * document view of a scroll view, and LPaintControlMouseHandler passes mouse events on to it. Init
 * finds the view by id, records the window and backing scale, registers with the view and mouse
 * handling, sizes the surface and observes backing-scale changes. DestroyPaintControl undoes these
 * steps and runs from Init and from the destructor. Painting works in device pixels, with optional
 * rounded-corner and polygon clips before the subclass's Paint. Most methods do nothing until Init
 * has bound a view.
 */
#include "mac/gui/paint_control.h"

#include <algorithm>

#include "library/system/cf/associated_data.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_cursor.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "mac/shell/timer_handler.h"
#include "mac/shell/window.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"

// Only its address matters: it is the key of the polygon clip attached to a view.
const unsigned char kPolygonPointsArrayKey = 0;

namespace paint_control_detail {

// The paint view of a view: itself, or the document view of a scroll view.
LCocoaPaintControlImpl* PaintViewOf(LNativeView* view) {
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(view))
        return dynamic_cast<LCocoaPaintControlImpl*>(scroll->documentView());
    return dynamic_cast<LCocoaPaintControlImpl*>(view);
}

// Rounds half up: 1.5 and 2.4 both give 2, and 1.0 gives 1.
int RoundedScale(double scale) { return int(scale + 0.5); }

}  // namespace paint_control_detail

using namespace paint_control_detail;

void LPaintControlMouseHandler::EvMouseIn() { control_.EvMouseIn(); }
void LPaintControlMouseHandler::EvMouseOut() { control_.EvMouseOut(); }
void LPaintControlMouseHandler::EvLButtonDown(int x, int y) { control_.EvLButtonDown(x, y); }
void LPaintControlMouseHandler::EvDoubleClick(int x, int y) { control_.EvDoubleClick(x, y); }
void LPaintControlMouseHandler::EvLButtonUp(int x, int y) { control_.EvLButtonUp(x, y); }
void LPaintControlMouseHandler::EvRButtonUp(int x, int y) { control_.EvRButtonUp(x, y); }
void LPaintControlMouseHandler::EvRButtonDown(int x, int y) { control_.EvRButtonDown(x, y); }
void LPaintControlMouseHandler::EvMouseHover(int x, int y) { control_.EvMouseHover(x, y); }
void LPaintControlMouseHandler::EvMouseWheel(int x, int y, int delta) { control_.EvMouseWheel(x, y, delta); }
void LPaintControlMouseHandler::EvMouseHWheel(int x, int y, int delta) { control_.EvMouseHWheel(x, y, delta); }

void LPaintControlMouseHandler::EvMouseMove(int x, int y) {
    // Moves outside the surface reach the control only while it holds the mouse capture, so a drag
    // can continue past the edges.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() != this) {
        if (x < 0 || y < 0 || x >= control_.GetWidthPixels() || y >= control_.GetHeightPixels()) return;
    }
    control_.EvMouseMove(x, y);
}

LPaintControl::~LPaintControl() { DestroyPaintControl(); }

void LPaintControl::Init(LWindow& window, int id) {
    zephon::ui::AssertMainThread();
    // Calling Init again first removes the previous binding, observer and capture.
    DestroyPaintControl();
    LNativeView* found = window.GetControlHandle(id);
    LCocoaPaintControlImpl* paintView = nullptr;
    // Which view is accepted depends on SetScrollable having been called before Init.
    if (scrollable) {
        if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(found))
            paintView = dynamic_cast<LCocoaPaintControlImpl*>(scroll->documentView());
    } else {
        paintView = dynamic_cast<LCocoaPaintControlImpl*>(found);
    }
    // No matching paint view leaves the control unbound, with the window pointer still unset.
    if (paintView == nullptr) return;
    parentWindow = &window;
    // Holding a shared reference keeps the view alive while the control is bound.
    view = found->shared_from_this();
    const LNativeWindow* platform = LMacWindow::GetCocoaWindow(paintView);
    // The scale is never below 1; with no platform window it is 1.
    backingScale = platform != nullptr ? std::max(platform->backingScaleFactor(), 1.0) : 1.0;
    paintView->setPaintControl(this);
    if (!paintView->ignoresMouseEvents()) mouseHandler.MouseHandlerInit(window, paintView);
    UpdateSize();
    // The window's backing scale: repaint when its whole part changes.
    observedWindow = platform;
    if (platform != nullptr) {
        backingObserver = LNotificationCenter::Default().addObserver(
            kWindowDidChangeBackingPropertiesNotification, platform,
            [this](const void*) { BackingPropertiesChanged(LNotificationCenter::Default().postedValue()); });
    }
}

void LPaintControl::BackingPropertiesChanged(double oldScale) {
    if (!view) return;
    const LNativeWindow* platform = LMacWindow::GetCocoaWindow(view.get());
    if (platform == nullptr) return;
    const double now = platform->backingScaleFactor();
    // Only a change of the rounded scale counts: 1.0 to 2.0 repaints, 2.0 to 2.2 does not.
    if (RoundedScale(oldScale) == RoundedScale(now)) return;
    const double scale = std::max(now, 1.0);
    EvDisplayScaleFactorChanged(scale);
    Update();
    // Stored last, so during EvDisplayScaleFactorChanged backingScale still holds the old value.
    backingScale = scale;
}

void LPaintControl::DestroyPaintControl() {
    // Unbound means nothing to undo, which also makes repeated calls harmless.
    if (!view) return;
    zephon::ui::AssertMainThread();
    if (backingObserver != 0) {
        LNotificationCenter::Default().removeObserver(backingObserver);
        backingObserver = 0;
        observedWindow = nullptr;
    }
    LNativeView* v = view.get();
    // Timers registered on the view under kTimerHandlerKey are destroyed with the binding.
    if (const uint64_t timers = LAssociatedData::GetDataForObject(v, &kTimerHandlerKey); timers != 0)
        reinterpret_cast<LTimerHandlerNonWindow*>(uintptr_t(timers))->TimerDestroy(v);
    if (IsCaptured()) ReleaseCapture();
    mouseHandler.MouseHandlerDestroy();
    // Clearing the view's pointer stops all forwarding to this control.
    if (LCocoaPaintControlImpl* paintView = PaintViewOf(v)) paintView->setPaintControl(nullptr);
    view.reset();
    parentWindow = nullptr;
}

bool LPaintControl::IsEnabled() const { return view && view->isEnabled(); }

LNativeView* LPaintControl::GetControlHandle() const { return view.get(); }

LCocoaPaintControlImpl* LPaintControl::GetPaintView() const { return view ? PaintViewOf(view.get()) : nullptr; }

LNativeView* LPaintControl::GetControlParent() const {
    return parentWindow != nullptr ? parentWindow->GetRealWindowHandle() : nullptr;
}

void LPaintControl::Update() {
    if (view) view->setNeedsDisplay(true);
}

void LPaintControl::Update(int x, int y, int width, int height) {
    if (!view || parentWindow == nullptr) return;
    const double s = parentWindow->GetBackingScaleFactor();
    // Pixels to points by the window's backing scale: at 2, pixel rect (10, 20, 40, 40) becomes
    // points (5, 10, 20, 20).
    view->setNeedsDisplayInRect(LMakeRect(x / s, y / s, width / s, height / s));
}

void LPaintControl::UpdateSize() {
    // An unbound control has a zero-sized surface.
    if (!view) {
        SetSizePixels(0, 0);
        return;
    }
    if (parentWindow == nullptr) return;
    const LNativeRect bounds = view->bounds();
    // Fractional pixel sizes are truncated toward zero.
    SetSizePixels(int(parentWindow->GetPixelsFromLogicalPointsFloat(bounds.size.width)),
                  int(parentWindow->GetPixelsFromLogicalPointsFloat(bounds.size.height)));
}

void LPaintControl::SetCapture() {
    // An existing capture is left as it is rather than set again.
    if (IsCaptured()) return;
    LCocoaMouseCaptureImpl::sharedMouseCapture().setCapture(&mouseHandler, GetPaintView());
}

void LPaintControl::ReleaseCapture() { LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture(); }

bool LPaintControl::IsCaptured() const {
    return LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler;
}

bool LPaintControl::IsMouseButtonPressed(unsigned button) {
    const unsigned mask = zephon::ui::PressedMouseButtons();
    switch (button) {
        // Button 1 tests bit 0 of the mask, button 2 bit 2, and button 3 bit 1; other numbers are
        // never pressed.
        case 1: return (mask & 1u) != 0;
        case 2: return (mask & 4u) != 0;
        case 3: return (mask & 2u) != 0;
        default: return false;
    }
}

void LPaintControl::SetCursorTypeArrow() { LGuiCursor::SetArrow(); }
void LPaintControl::SetCursorTypeHand() { LGuiCursor::SetHand(); }
void LPaintControl::SetCursorTypeHandOpen() { LGuiCursor::SetHandOpen(); }
void LPaintControl::SetCursorTypeHandClosed() { LGuiCursor::SetHandClosed(); }
void LPaintControl::SetCursorTypeIBeam() { LGuiCursor::SetIBeam(); }

int LPaintControl::MapCharacterUnitsToPixelsX(float units) const {
    return parentWindow != nullptr ? parentWindow->MapCharacterUnitsToPixelsX(units) : 0;
}

int LPaintControl::MapCharacterUnitsToPixelsY(float units) const {
    return parentWindow != nullptr ? parentWindow->MapCharacterUnitsToPixelsY(units) : 0;
}

void LPaintControl::GetPositionAbsolutePixels(int& x, int& y) const {
    // When unbound, x and y are left untouched.
    if (view && parentWindow != nullptr) parentWindow->_GetControlAbsoluteScreenPositionPixels(view.get(), x, y);
}

void LPaintControl::GetPositionAbsoluteScreenPixels(int& x, int& y) const { GetPositionAbsolutePixels(x, y); }

void LPaintControl::SendParentInterWinMessage(int id, long a, long b) {
    if (view && parentWindow != nullptr) parentWindow->SendInterWinMessage(id, a, b);
}

void LPaintControl::SetFocus() {
    if (view && parentWindow != nullptr) parentWindow->_SetFocus(GetPaintView());
}

void LPaintControl::SetScrollable() {
    // Only later Init calls look for the scroll view's document view; the surface is re-sized now.
    scrollable = true;
    UpdateSize();
}

void LPaintControl::EvPaint(CGContext& context, const CGRect& dirty) {
    if (parentWindow == nullptr || !parentWindow->IsWindowValid() || !view) return;
    // Everything below works in device pixels.
    const double s = parentWindow->GetBackingScaleFactor();
    CGRect rect = dirty;
    // Scaling the context by 1/s lets everything below use device pixels; the dirty rect is scaled
    // up to match.
    if (s > 1) {
        context.SaveGState();
        context.ScaleCTM(1 / s, 1 / s);
        rect = zephon::paint::MakeRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
    }
    {
        LPaintContext paint;
        paint.SetView(view.get());
        paint.SetCGContext(&context);
        // The scroll offset moves the bounds into the content's coordinates.
        rect.origin.x -= GetScrollOffsetX();
        rect.origin.y -= GetScrollOffsetY();
        paint.SetBounds(rect);
        paint.SetInitialMatrixFromContext();
        // Disabled controls that ask for it are painted at half alpha.
        if (greyWhenDisabled && !IsEnabled()) paint.SetAlpha(0.5f);
        if (cornerRadius != 0) {
            const LNativeRect b = view->bounds();
            const float r = float(cornerRadius);
            // At scale 2 a 50x30-point view gives w = 98 and h = 58, so the path runs from (1, 1)
            // to (99, 59).
            const float w = float(b.size.width * s - 2), h = float(b.size.height * s - 2);
            // A rectangle one pixel inside the view with quarter circles of radius r.
            context.BeginPath();
            context.MoveToPoint(1 + r, 1);
            context.AddArcToPoint(1 + w, 1, 1 + w, 1 + r, r);
            context.AddArcToPoint(1 + w, 1 + h, 1 + w - r, 1 + h, r);
            context.AddArcToPoint(1, 1 + h, 1, 1 + h - r, r);
            context.AddArcToPoint(1, 1, 1 + r, 1, r);
            context.ClosePath();
            context.Clip(zephon::paint::FillRule::Winding);
        }
        // Polygon points are taken in the scaled, device-pixel space, and this clip intersects any
        // rounded-corner clip.
        if (auto* polygon =
                dynamic_cast<LPolygonPointsArray*>(LAssociatedData::GetDataDirect(view.get(), &kPolygonPointsArrayKey));
            polygon != nullptr && !polygon->points.empty()) {
            context.BeginPath();
            context.MoveToPoint(polygon->points.front().x, polygon->points.front().y);
            for (size_t i = 1; i < polygon->points.size(); ++i)
                context.AddLineToPoint(polygon->points[i].x, polygon->points[i].y);
            context.ClosePath();
            context.Clip(zephon::paint::FillRule::Winding);
        }
        Paint(paint);
    }
    if (s > 1) context.RestoreGState();
}

LPaintControl* LPaintControl::GetThisProperty(LNativeView* view) {
    LCocoaPaintControlImpl* paintView = PaintViewOf(view);
    // Null when the view is not a paint view or no control is bound to it.
    return paintView != nullptr ? paintView->paintControl() : nullptr;
}
