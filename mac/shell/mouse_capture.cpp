/*
 * Implements the application's single mouse capture as a main-thread singleton. setCapture
 * replaces any earlier capture, then installs an event monitor that forwards every press, release,
 * move and drag to the capturing view and holds it back from normal delivery; releaseCapture
 * removes the monitor and forgets the handler.
 */
#include "mac/shell/mouse_capture.h"

#include "platform/ui/event_monitor.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaMouseCaptureImpl& LCocoaMouseCaptureImpl::sharedMouseCapture() {
    zephon::ui::AssertMainThread();
    static LCocoaMouseCaptureImpl capture;
    return capture;
}

void LCocoaMouseCaptureImpl::setCapture(LMouseHandler* handler, LNativeView* view) {
    zephon::ui::AssertMainThread();
    releaseCapture();
    pMouseHandler = handler;
    // A null view records the handler without any monitor, so no events are redirected.
    if (view == nullptr) return;
    // Held weakly: once the view is destroyed the monitor passes every event on.
    std::weak_ptr<LNativeView> target = view->weak_from_this();
    lclEvMonitor = zephon::ui::AddEventMonitor([target](const zephon::ui::Event& event) {
        using zephon::ui::EventType;
        const std::shared_ptr<LNativeView> v = target.lock();
        if (!v) return false;
        switch (event.type) {
            case EventType::kLeftMouseDown:
            case EventType::kLeftMouseUp:
            case EventType::kRightMouseDown:
            case EventType::kRightMouseUp:
            case EventType::kMouseMoved:
            case EventType::kLeftMouseDragged:
            case EventType::kRightMouseDragged:
                v->dispatchMouse(event);
                return true;
            case EventType::kMouseEntered:
            case EventType::kMouseExited:
                // Enter and exit events of the capturing view's own widgets pass through; those of
                // any other view are held back.
                return zephon::ui::Widget::OwnerOfAncestor(event.widget) != v.get();
            default:
                return false;
        }
    });
}

void LCocoaMouseCaptureImpl::releaseCapture() {
    zephon::ui::AssertMainThread();
    if (lclEvMonitor != 0) zephon::ui::RemoveEventMonitor(lclEvMonitor);
    lclEvMonitor = 0;
    pMouseHandler = nullptr;
}
