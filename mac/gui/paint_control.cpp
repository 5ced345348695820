#include "mac/gui/paint_control.h"

#include <algorithm>

#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

LPaintControl::~LPaintControl() { DestroyPaintControl(); }

void LPaintControl::Init(LWindow& window, int id) {
    zephon::ui::AssertMainThread();
    DestroyPaintControl();
    LNativeView* found = window.GetControlHandle(id);
    auto* paintView = dynamic_cast<LCocoaPaintControlImpl*>(found);
    if (paintView == nullptr) return;
    parentWindow = &window;
    view = paintView->shared_from_this();
    const LNativeWindow* platform = LMacWindow::GetCocoaWindow(paintView);
    backingScale = platform != nullptr ? std::max(platform->backingScaleFactor(), 1.0) : 1.0;
    paintView->setPaintControl(this);
    UpdateSize();
}

void LPaintControl::DestroyPaintControl() {
    if (!view) return;
    zephon::ui::AssertMainThread();
    if (auto* paintView = dynamic_cast<LCocoaPaintControlImpl*>(view.get())) paintView->setPaintControl(nullptr);
    view.reset();
    parentWindow = nullptr;
}

bool LPaintControl::IsEnabled() const { return view && view->isEnabled(); }

LNativeView* LPaintControl::GetControlHandle() const { return view.get(); }

LNativeView* LPaintControl::GetControlParent() const {
    return parentWindow != nullptr ? parentWindow->GetRealWindowHandle() : nullptr;
}

void LPaintControl::Update() {
    if (view) view->setNeedsDisplay(true);
}

void LPaintControl::Update(int x, int y, int width, int height) {
    if (!view || parentWindow == nullptr) return;
    const double s = parentWindow->GetBackingScaleFactor();
    view->setNeedsDisplayInRect(LMakeRect(x / s, y / s, width / s, height / s));
}

void LPaintControl::UpdateSize() {
    if (!view) {
        SetSizePixels(0, 0);
        return;
    }
    if (parentWindow == nullptr) return;
    const LNativeRect bounds = view->bounds();
    SetSizePixels(int(parentWindow->GetPixelsFromLogicalPointsFloat(bounds.size.width)),
                  int(parentWindow->GetPixelsFromLogicalPointsFloat(bounds.size.height)));
}

void LPaintControl::EvPaint(CGContext& context, const CGRect& dirty) {
    if (parentWindow == nullptr || !parentWindow->IsWindowValid() || !view) return;
    // Everything below works in device pixels.
    const double s = parentWindow->GetBackingScaleFactor();
    CGRect rect = dirty;
    if (s > 1) {
        context.SaveGState();
        context.ScaleCTM(1 / s, 1 / s);
        rect = zephon::paint::MakeRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
    }
    {
        LPaintContext paint;
        paint.SetView(view.get());
        paint.SetCGContext(&context);
        rect.origin.x -= GetScrollOffsetX();
        rect.origin.y -= GetScrollOffsetY();
        paint.SetBounds(rect);
        paint.SetInitialMatrixFromContext();
        if (greyWhenDisabled && !IsEnabled()) paint.SetAlpha(0.5f);
        Paint(paint);
    }
    if (s > 1) context.RestoreGState();
}

LPaintControl* LPaintControl::GetThisProperty(LNativeView* view) {
    auto* paintView = dynamic_cast<LCocoaPaintControlImpl*>(view);
    return paintView != nullptr ? paintView->paintControl() : nullptr;
}
