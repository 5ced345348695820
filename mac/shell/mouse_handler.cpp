/*
 * Translates native mouse events into the handler's pixel callbacks for one view. In the usual
 * mode MouseHandlerInit installs the handler on the view, and the view calls the event entry
 * points, which compute view pixels with MousePositionGet and pick the virtual callback. In direct
 * mode, chosen by data associated with the window's view under kHandleMouseEventsDirectly, the
 * handler instead adds an application-wide event monitor filtered to its window.
 * MouseHandlerDestroy undoes either mode and runs from the destructor.
 */
#include "mac/shell/mouse_handler.h"

#include <cmath>

#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/key_codes.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/thread_check.h"

// Only its address is used, as the key for associated data on a view.
const unsigned char kHandleMouseEventsDirectly = 0;

int LMouseWheelDelta(double delta, bool precise) {
    // Away from zero: 0.2 becomes 1 and -0.2 becomes -1, so a small scroll still moves; a line
    // wheel's 1.0 becomes 8.
    const int rounded = delta > 0 ? int(std::ceil(delta)) : int(std::floor(delta));
    return precise ? rounded : rounded * 8;
}

void LMouseHandler::SetView(LCocoaViewBase* view) {
    zephon::ui::AssertMainThread();
    view_ = view;
    // The weak reference lets GetView report null after the view is destroyed, though view_ still
    // holds the old address.
    viewRef_ = view != nullptr ? view->weak_from_this() : std::weak_ptr<LNativeView>();
}

void LMouseHandler::MouseHandlerInit(LWindow& window, LCocoaViewBase* view) {
    zephon::ui::AssertMainThread();
    // A null view leaves the handler unbound; window_ is not set either.
    if (view == nullptr) return;
    window_ = &window;
    SetView(view);
    view->setMouseHandler(this);
}

void LMouseHandler::MouseHandlerInit(LWindow& window) {
    zephon::ui::AssertMainThread();
    auto* view = dynamic_cast<LCocoaViewBase*>(window.GetWindowHandle());
    if (view == nullptr) return;
    // Direct mode does not give the handler to the view; it watches events through its own monitor
    // instead.
    if (LAssociatedData::GetDataForObject(view, &kHandleMouseEventsDirectly) != 0) {
        window_ = &window;
        SetView(view);
        CreateMouseEventsHandler();
        return;
    }
    MouseHandlerInit(window, view);
}

void LMouseHandler::MouseHandlerDestroy() {
    zephon::ui::AssertMainThread();
    if (eventMonitor_ != 0) zephon::ui::RemoveEventMonitor(eventMonitor_);
    eventMonitor_ = 0;
    // Nothing bound, so there is nothing to detach.
    if (window_ == nullptr && view_ == nullptr) return;
    LCocoaViewBase* view = GetView();
    // Detached only if the view still points at this handler, so a later handler installed on the
    // same view is kept.
    if (view != nullptr && view->mouseHandler() == this) view->setMouseHandler(nullptr);
    window_ = nullptr;
    SetView(nullptr);
}

bool LMouseHandler::MousePositionGet(const LNativeEvent* event, int& x, int& y) const {
    zephon::ui::AssertMainThread();
    if (window_ == nullptr || GetView() == nullptr || event == nullptr) return false;
    // The toolkit gives exact root positions of the pixel under the pointer,
    // also for events of other windows (a capture delivers those); into the
    // view they are moved by the view's own origin. The document of a scroll
    // view counts from the visible area, not from the scrolled document.
    const LNativeWindow* platform = view_->window();
    // Only the content view is shifted below the toolbar; any other view counts from its own
    // origin or its scroll view's visible area.
    const bool content = platform != nullptr && platform->contentView() == view_;
    LNativeView* space = view_;
    if (!content && dynamic_cast<LCustomCocoaScrollView*>(view_->superview()) != nullptr) space = view_->superview();
    const LNativePoint p = space->convertRootPoint(event->root);
    // The int cast truncates toward zero, so a converted 21.4 becomes 21 and -0.6 becomes 0.
    x = int(window_->GetPixelsFromLogicalPointsFloat(p.x));
    y = int(window_->GetPixelsFromLogicalPointsFloat(p.y));
    if (!content) return true;
    // Below the toolbar; a point above the content (the title bar) is none.
    y += window_->GetToolbarHeightPixels();
    // x and y are filled in even when false is returned.
    return p.y >= 0;
}

bool LMouseHandler::EvMouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    int x = 0, y = 0;
    if (!MousePositionGet(&event, x, y)) return false;
    // Control-click counts as a right press before the double-click check, matching the mouse-up
    // path so down and up stay paired.
    if (LCocoaModifierFlagsFromNative(event.modifiers) & kCocoaControl) {
        EvRButtonDown(x, y);
    } else if (event.clickCount == 2) {
        // Only a click count of exactly 2 is a double click; a third click of a series reports as
        // an ordinary press.
        EvDoubleClick(x, y);
    } else {
        EvLButtonDown(x, y);
    }
    return false;
}

bool LMouseHandler::EvMouseUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    int x = 0, y = 0;
    if (!MousePositionGet(&event, x, y)) return false;
    if (LCocoaModifierFlagsFromNative(event.modifiers) & kCocoaControl) {
        EvRButtonUp(x, y);
    } else {
        EvLButtonUp(x, y);
    }
    return false;
}

bool LMouseHandler::EvRightMouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    int x = 0, y = 0;
    if (MousePositionGet(&event, x, y)) EvRButtonDown(x, y);
    return false;
}

bool LMouseHandler::EvRightMouseUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    int x = 0, y = 0;
    if (MousePositionGet(&event, x, y)) EvRButtonUp(x, y);
    return false;
}

bool LMouseHandler::EvMouseMoved(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    int x = 0, y = 0;
    if (MousePositionGet(&event, x, y)) EvMouseMove(x, y);
    return false;
}

bool LMouseHandler::EvMouseWheel(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    int x = 0, y = 0;
    if (!MousePositionGet(&event, x, y)) return false;
    // Vertical motion wins: a diagonal scroll reports only its y part.
    if (event.deltaY != 0) {
        EvMouseWheel(x, y, LMouseWheelDelta(event.deltaY, event.precise));
    } else if (event.deltaX != 0) {
        EvMouseHWheel(x, y, LMouseWheelDelta(event.deltaX, event.precise));
    }
    return false;
}

bool LMouseHandler::EvMouseEntered(const LNativeEvent*) {
    zephon::ui::AssertMainThread();
    EvMouseIn();
    return false;
}

bool LMouseHandler::EvMouseExited(const LNativeEvent*) {
    zephon::ui::AssertMainThread();
    EvMouseOut();
    return false;
}

void LMouseHandler::CreateMouseEventsHandler() {
    zephon::ui::AssertMainThread();
    LNativeWindow* window = view_ != nullptr ? view_->window() : nullptr;
    std::weak_ptr<LNativeWindow> held = window != nullptr ? window->weak_from_this() : std::weak_ptr<LNativeWindow>();
    // The monitor captures this as a raw pointer; MouseHandlerDestroy, run by the destructor,
    // removes it before the handler goes away.
    eventMonitor_ = zephon::ui::AddEventMonitor([this, held](const zephon::ui::Event& event) {
        using zephon::ui::EventType;
        // The window is held weakly; once it is gone the monitor ignores every event.
        const std::shared_ptr<LNativeWindow> captured = held.lock();
        if (!zephon::ui::IsMouseEvent(event.type) || captured == nullptr) return false;
        LNativeApplication& app = LNativeApplication::Shared();
        LNativeWindow* own = LNativeWindow::FromPlatform(event.window);
        // An event counts when it is for the captured window itself, or, while that window is the
        // application's main window, for another key window that is not the modal one, such as a
        // child panel.
        const bool counts = own == captured.get() || (captured.get() == app.mainWindow() && own != nullptr &&
                                                      own != app.modalWindow() && own->isKeyWindow());
        // Events for a disabled window, or for the captured window while it is not key, are left
        // alone.
        if (!counts || !captured->enabled() || (own == captured.get() && !captured->isKeyWindow())) return false;
        if (window_ == nullptr || !window_->IsWindowValid()) return false;
        int x = 0, y = 0;
        // View pixels, as every other handler gets them, for every event the
        // monitor sees (also those above the view or in a child panel).
        MousePositionGet(&event, x, y);
        switch (event.type) {
            case EventType::kLeftMouseDown: EvLButtonDown(x, y); break;
            case EventType::kLeftMouseUp: EvLButtonUp(x, y); break;
            case EventType::kRightMouseDown: EvRButtonDown(x, y); break;
            case EventType::kRightMouseUp: EvRButtonUp(x, y); break;
            case EventType::kMouseMoved: EvMouseMove(x, y); break;
            case EventType::kMouseEntered: EvMouseIn(); break;
            case EventType::kMouseExited: EvMouseOut(); break;
            case EventType::kScrollWheel: {
                const int scale = event.precise ? 1 : 8;
                if (event.deltaY != 0) {
                    // Rounded to nearest, unlike LMouseWheelDelta: a precise delta of 0.4 reports
                    // 0 and 2.5 reports 3.
                    EvMouseWheel(x, y, int(std::lround(event.deltaY)) * scale);
                } else if (event.deltaX != 0) {
                    EvMouseHWheel(x, y, int(std::lround(event.deltaX)) * scale);
                }
                break;
            }
            default: break;
        }
        // Returning false leaves every event to its normal delivery as well.
        return false;
    });
}
