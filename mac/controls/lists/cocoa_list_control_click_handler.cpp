/*
 * Installs an application-wide monitor for left and right mouse presses and keeps only the presses
 * inside one list's visible area, posting the matching command to the list view. The control is
 * held weakly, so a control that goes away simply stops producing commands. invalidate removes the
 * monitor, and the destructor calls it.
 */
#include "mac/controls/lists/cocoa_list_control_click_handler.h"

#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/thread_check.h"

LCocoaListControlClickHandler::LCocoaListControlClickHandler(int controlId, LMacWindow* window) : pWindow(window) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return;
    LNativeView* control = window->GetControlHandle(controlId);
    // Anything other than the custom scroll view leaves the handler without a monitor, so
    // isWatching is false.
    if (dynamic_cast<LCustomCocoaScrollView*>(control) == nullptr) return;
    hControl = control->weak_from_this();
    createEventMonitor();
}

LCocoaListControlClickHandler::~LCocoaListControlClickHandler() { invalidate(); }

void LCocoaListControlClickHandler::invalidate() {
    zephon::ui::AssertMainThread();
    // Returns early once the monitor is removed, so the destructor does nothing after an explicit
    // invalidate.
    if (clickEventMonitor == 0) return;
    pWindow = nullptr;
    zephon::ui::RemoveEventMonitor(clickEventMonitor);
    clickEventMonitor = 0;
}

void LCocoaListControlClickHandler::createEventMonitor() {
    // The callback captures this; invalidate, which the destructor runs, removes the callback
    // before the object is gone.
    clickEventMonitor = zephon::ui::AddEventMonitor([this](const zephon::ui::Event& event) {
        if (event.type == zephon::ui::EventType::kLeftMouseDown || event.type == zephon::ui::EventType::kRightMouseDown) {
            handlePress(event);
        }
        return false;  // the event goes on unchanged
    });
}

void LCocoaListControlClickHandler::handlePress(const zephon::ui::Event& event) {
    const std::shared_ptr<LNativeView> held = hControl.lock();
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(held.get());
    if (scroll == nullptr || pWindow == nullptr) return;
    LNativeWindow* window = scroll->window();
    // The monitor sees presses in every window; those belonging to another window are ignored
    // here.
    if (window == nullptr || !window->isKeyWindow() || event.window != &window->platform()) return;
    // Inside the visible area of the list (the clip view).
    const LNativePoint at = scroll->convertRootPoint(event.root);
    const LNativeSize visible = scroll->contentSize();
    // The root point is converted into the scroll view's coordinates. For example, a point whose y
    // equals the visible height lies just outside and is ignored.
    if (at.x < 0 || at.y < 0 || at.x >= visible.width || at.y >= visible.height) return;
    if (!pWindow->IsWindowValid() || !pWindow->IsWindowVisible()) return;
    if (!scroll->isEnabled() || scroll->isHiddenOrHasHiddenAncestor()) return;
    LNativeView* list = scroll->documentView();
    if (list == nullptr) return;
    int command = -1;
    if (event.type == zephon::ui::EventType::kRightMouseDown) {
        command = _rightClickCommand;
    } else if (event.clickCount == 1) {
        command = _clickCommand;
    } else if (event.clickCount == 2) {
        command = _doubleClickCommand;
    } else {
        return;
    }
    list->postCommand(command, pWindow);
}
